/*
 * Lays out a grid above two buttons and a hint, once, in the constructor, and turns what the user
 * does there into signals. The first button and the delete key both end in Modify, told apart by
 * the EditRequest value, while the second button raises Report directly. No project is loaded,
 * added or removed here: the grid gets just its columns, and rows and answers come from outside
 * through the accessors and signals.
 */
#include "projects/frmProjects.h"

#include "app/common/basMain.h"
#include "data/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidthTwips = 11220;
constexpr int kHeightTwips = 6870;
constexpr short kDeleteKey = 46;

// A fixed border with a minimise box, no maximise box.
constexpr Qt::WindowFlags kFrameHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

}

frmProjects::frmProjects() : MdiChild(QStringLiteral("frmProjects"), tr("Projects"))
{
    m_grdProjects = basMain::Named(new DataGrid(this), QStringLiteral("grdProjects"), tr("Projects"));
    // The first string of a column is marked for translation and the second is not. They differ in
    // one entry, End against Complete, so the two cannot be swapped.
    m_grdProjects->SetColumns({{QStringLiteral("ID"), QStringLiteral("ID"), QString(), false},
                               {QStringLiteral(QT_TRANSLATE_NOOP("GridColumn", "Name")), QStringLiteral("Name"), QString(), true, 2400},
                               {QStringLiteral(QT_TRANSLATE_NOOP("GridColumn", "Start")), QStringLiteral("Start"), QString(), true, 1300},
                               {QStringLiteral(QT_TRANSLATE_NOOP("GridColumn", "End")), QStringLiteral("Complete"), QString(), true, 1300},
                               {QStringLiteral(QT_TRANSLATE_NOOP("GridColumn", "Manager")), QStringLiteral("Manager"), QString(), true, 1800},
                               {QStringLiteral(QT_TRANSLATE_NOOP("GridColumn", "Description")), QStringLiteral("Description"), QString(), true, 3800}});
    connect(m_grdProjects, &DataGrid::KeyDown, this, &frmProjects::grdProjects_KeyDown);

    const QString vActions[2] = {tr("Add Project"), tr("Report")};
    // The buttons, like the label below, start without a parent. They get this window as parent,
    // and so an owner, when pButtons is added to pLayout.
    for (int i = 0; i < 2; ++i)
        m_cmdAction[i] = basMain::Named(new QPushButton(vActions[i]), QStringLiteral("cmdAction(%1)").arg(i), vActions[i]);
    connect(m_cmdAction[0], &QPushButton::clicked, this, [this] { Q_EMIT Modify(EditRequest::Add); });
    connect(m_cmdAction[1], &QPushButton::clicked, this, &frmProjects::Report);
    const QString sHint = tr("Select a row and press DEL to remove a project and all associated tasks.");
    m_lblStatic = basMain::Named(new QLabel(sHint), QStringLiteral("lblStatic"), sHint);

    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_cmdAction[0]);
    pButtons->addWidget(m_cmdAction[1]);
    pButtons->addSpacing(12);
    pButtons->addWidget(m_lblStatic, 1);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_grdProjects, 1);
    pLayout->addLayout(pButtons);

    Place(kWidthTwips, kHeightTwips, kFrameHints);
    // Freezes whatever size the window has by now, so this has to stay after Place. Without a
    // frame the widget itself is fixed.
    QWidget* pFrame = Frame() ? static_cast<QWidget*>(Frame()) : this;
    pFrame->setFixedSize(pFrame->size());
}

// Null for an index other than 0 or 1, so callers with a computed index must check.
QPushButton* frmProjects::cmdAction(int iIndex) const
{
    return iIndex >= 0 && iIndex < 2 ? m_cmdAction[iIndex] : nullptr;
}

void frmProjects::grdProjects_KeyDown(short iKeyCode, short iShift)
{
    Q_UNUSED(iShift);
    if (iKeyCode == kDeleteKey)
        Q_EMIT Modify(EditRequest::Delete);
}

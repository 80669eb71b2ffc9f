/*
 * Builds the contacts window: one grid filling a frame of fixed size, with its columns set from a
 * table. It reads no data itself; its owner binds the grid, and a click on a column head goes out
 * as the Sort signal with that column's field name.
 */
#include "contacts/frmContacts.h"

#include "data/DataGrid.h"

#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {

// A twip is 1/1440 inch, so the window is 8.125 by 3.75 inches.
constexpr int kWidthTwips = 11700;
constexpr int kHeightTwips = 5400;
// CustomizeWindowHint turns off the default title bar buttons, so only those named here appear;
// minimise and maximise are left out.
constexpr Qt::WindowFlags kFrameHints =
    Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}

frmContacts::frmContacts() : MdiChild(QStringLiteral("frmContacts"), tr("Contacts"))
{
    m_grdContacts = new DataGrid(this);
    m_grdContacts->setObjectName(QStringLiteral("grdContacts"));
    m_grdContacts->setAccessibleName(tr("Contacts"));
    struct Column
    {
        const char* szCaption;
        const char* szField;
        int iWidthTwips;
    };
    // QT_TRANSLATE_NOOP only marks the captions for the translators; the grid is given the source
    // text.
    static constexpr Column kColumns[] = {
        {"", "ID", 0},
        {QT_TRANSLATE_NOOP("GridColumn", "Last Name"), "LastName", 1400},
        {QT_TRANSLATE_NOOP("GridColumn", "First Name"), "FirstName", 1200},
        {QT_TRANSLATE_NOOP("GridColumn", "Phone 1"), "Phone1", 1750},
        {QT_TRANSLATE_NOOP("GridColumn", "Phone 2"), "Phone2", 1750},
        {QT_TRANSLATE_NOOP("GridColumn", "Phone 3"), "Phone3", 1750},
        {QT_TRANSLATE_NOOP("GridColumn", "Address"), "Address", 2900},
        {QT_TRANSLATE_NOOP("GridColumn", "City"), "City", 1300},
        {QT_TRANSLATE_NOOP("GridColumn", "State"), "State", 700},
        {QT_TRANSLATE_NOOP("GridColumn", "Email 1"), "Email1", 3300},
        {QT_TRANSLATE_NOOP("GridColumn", "Email 2"), "Email2", 3100},
        {QT_TRANSLATE_NOOP("GridColumn", "Notes"), "Notes", 5000},
    };
    QList<GridColumn> vColumns;
    // The flag is true for a width above 0: Last Name passes true and 1400, ID false and 0.
    for (const Column& o : kColumns)
        vColumns << GridColumn{QString::fromLatin1(o.szCaption), QString::fromLatin1(o.szField), QString(),
                               o.iWidthTwips > 0, o.iWidthTwips};
    m_grdContacts->SetColumns(vColumns);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_grdContacts);
    connect(m_grdContacts, &DataGrid::HeadClick, this, &frmContacts::grdContacts_HeadClick);

    Place(kWidthTwips, kHeightTwips, kFrameHints);
    // A fixed border: the size it was placed with stays.
    QWidget* pFrame = Frame() ? static_cast<QWidget*>(Frame()) : this;
    // This must follow Place, as it freezes the size found at this moment. Without a frame the
    // form itself is fixed.
    pFrame->setFixedSize(pFrame->size());
}

void frmContacts::grdContacts_HeadClick(short iColIndex)
{
    Q_EMIT Sort(m_grdContacts->ColumnDataField(iColIndex));
}

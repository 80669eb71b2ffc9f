#include "tasks/frmTasks.h"

#include "app/common/Twips.h"
#include "app/common/basMain.h"
#include "data/DataGrid.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr int kWidthTwips = 11595;
constexpr int kHeightTwips = 9855;
constexpr int kGridBottomTwips = 500;
constexpr int kGridRightTwips = 150;
constexpr short kDeleteKey = 46;

// The field a column shows and how; caption and field are the same text.
struct TaskColumn
{
    const char* szField;
    bool bDate;
    int iWidthTwips;
};

constexpr TaskColumn kColumns[frmTasks::GridColumns] = {
    {QT_TRANSLATE_NOOP("GridColumn", "Status"), false, 1200},     {QT_TRANSLATE_NOOP("GridColumn", "Assigned"), false, 1600}, {QT_TRANSLATE_NOOP("GridColumn", "Project"), false, 1600}, {QT_TRANSLATE_NOOP("GridColumn", "ID"), false, 600},
    {QT_TRANSLATE_NOOP("GridColumn", "Description"), false, 4200}, {QT_TRANSLATE_NOOP("GridColumn", "Scope"), false, 1500},   {QT_TRANSLATE_NOOP("GridColumn", "Start"), true, 1000},    {QT_TRANSLATE_NOOP("GridColumn", "Complete"), true, 1000},
    {QT_TRANSLATE_NOOP("GridColumn", "Status"), false, 1200},     {QT_TRANSLATE_NOOP("GridColumn", "Priority"), false, 900},  {QT_TRANSLATE_NOOP("GridColumn", "Source"), false, 1100},
};

QRadioButton* NewOption(const QString& sName, const QString& sCaption, QButtonGroup* pGroup, int iId)
{
    auto* opt = basMain::Named(new QRadioButton(sCaption), sName, sCaption);
    pGroup->addButton(opt, iId);
    return opt;
}

QGroupBox* NewFrame(const QString& sName, const QString& sCaption)
{
    return basMain::Named(new QGroupBox(sCaption), sName, sCaption);
}

}

frmTasks::frmTasks() : MdiChild(QStringLiteral("frmTasks"), tr("Tasks"))
{
    BuildPanel();
    BuildGrid();
    m_mnuPop = new PopupMenu(tr("Task"), QStringLiteral("mnuTaskEdit"),
                             {tr("Terminate"), tr("Edit"), tr("Delete"),
                              QStringLiteral("-"), tr("Cancel Menu")},
                             this);
    connect(m_mnuPop->Entry(0), &QAction::triggered, this, &frmTasks::TerminateTask);
    connect(m_mnuPop->Entry(1), &QAction::triggered, this, [this] { Q_EMIT Modify(EditRequest::Edit); });
    connect(m_mnuPop->Entry(2), &QAction::triggered, this, [this] { Q_EMIT Modify(EditRequest::Delete); });
    // "Cancel Menu" only closes the menu.
    connect(m_mnuPop->Entry(4), &QAction::triggered, m_mnuPop, &QMenu::hide);
    Place(kWidthTwips, kHeightTwips, AllButtonHints);
}

void frmTasks::BuildPanel()
{
    m_picControl = basMain::Named(new QWidget(this), QStringLiteral("picControl"), tr("Task list controls"));
    BuildFilter();
    BuildMasterFrame();
    BuildAssignmentFrame();

    auto* pButtons = new QVBoxLayout;
    const QString vActions[2] = {tr("Add Task"), tr("Archive")};
    for (int i = 0; i < 2; ++i) {
        m_cmdAction[i] = basMain::Named(new QPushButton(vActions[i]), QStringLiteral("cmdAction(%1)").arg(i), vActions[i]);
        m_cmdAction[i]->setMinimumWidth(Twips::ToPixels(1400, logicalDpiX()));
        pButtons->addWidget(m_cmdAction[i]);
    }
    connect(m_cmdAction[0], &QPushButton::clicked, this, [this] { Q_EMIT Modify(EditRequest::Add); });
    connect(m_cmdAction[1], &QPushButton::clicked, this, [this] { Q_EMIT Modify(EditRequest::Archive); });
    const QString sExport = tr("Export iCalendar...");
    m_cmdExport = basMain::Named(new QPushButton(sExport), QStringLiteral("cmdExport"), sExport);
    m_cmdExport->setMinimumWidth(Twips::ToPixels(1400, logicalDpiX()));
    connect(m_cmdExport, &QPushButton::clicked, this, &frmTasks::ExportTasks);
    pButtons->addWidget(m_cmdExport);
    pButtons->addStretch();

    // The two report frames share one place; one of them is visible.
    auto* pReports = new QGridLayout;
    pReports->setContentsMargins(0, 0, 0, 0);
    pReports->addWidget(m_fraMaster, 0, 0);
    pReports->addWidget(m_fraRptType, 0, 0);

    auto* pLayout = new QHBoxLayout(m_picControl);
    pLayout->addWidget(m_fraFilter, 0, Qt::AlignTop);
    pLayout->addLayout(pButtons);
    pLayout->addLayout(pReports);
    pLayout->addStretch();
    SetReportFrame(true);
}

void frmTasks::BuildFilter()
{
    m_fraFilter = NewFrame(QStringLiteral("fraFilter"), tr("Show Task for..."));
    m_ChkNoFilter = basMain::Named(new QCheckBox(tr("All")), QStringLiteral("ChkNoFilter"), tr("All"));
    m_ChkNoFilter->setChecked(true);
    connect(m_ChkNoFilter, &QCheckBox::clicked, this, &frmTasks::ChkNoFilter_Click);
    m_cboResource = basMain::Named(new QComboBox, QStringLiteral("cboResource"), tr("Resource"));
    m_cboResource->setEditable(false);
    m_cboResource->setEnabled(false);
    m_cboResource->setMinimumWidth(Twips::ToPixels(2200, logicalDpiX()));
    connect(m_cboResource, &QComboBox::currentIndexChanged, this, &frmTasks::cboResource_Click);
    auto* pLayout = new QVBoxLayout(m_fraFilter);
    pLayout->addWidget(m_ChkNoFilter);
    pLayout->addWidget(m_cboResource);
}

QPushButton* frmTasks::NewReportButton(int iIndex, const QString& sCaption, QWidget* pFrame)
{
    auto* cmd = basMain::Named(new QPushButton(sCaption, pFrame), QStringLiteral("cmdReport(%1)").arg(iIndex), sCaption);
    m_cmdReport[iIndex] = cmd;
    return cmd;
}

void frmTasks::BuildMasterFrame()
{
    m_fraMaster = NewFrame(QStringLiteral("fraMaster"), tr("Master Task List Report"));
    auto* pGroup = new QButtonGroup(m_fraMaster);
    const QString vTypes[3] = {tr("By Assigned"), tr("By Project && Status"),
                               tr("By Project && Assigned")};
    auto* pOptions = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_optMasterRptType[i] = NewOption(QStringLiteral("optMasterRptType(%1)").arg(i), vTypes[i], pGroup, i);
        pOptions->addWidget(m_optMasterRptType[i]);
    }
    m_optMasterRptType[0]->setChecked(true);
    auto* pButtons = new QVBoxLayout;
    pButtons->addWidget(NewReportButton(2, tr("View"), m_fraMaster));
    pButtons->addWidget(NewReportButton(3, tr("Print"), m_fraMaster));
    connect(m_cmdReport[2], &QPushButton::clicked, this, [this] { RequestMasterReport(rmView); });
    connect(m_cmdReport[3], &QPushButton::clicked, this, [this] { RequestMasterReport(rmPrint); });
    pButtons->addStretch();
    auto* pLayout = new QHBoxLayout(m_fraMaster);
    pLayout->addLayout(pOptions);
    pLayout->addLayout(pButtons);
}

void frmTasks::BuildAssignmentFrame()
{
    m_fraRptType = NewFrame(QStringLiteral("fraRptType"), tr("Assignment Reports"));
    auto* pTypes = new QButtonGroup(m_fraRptType);
    m_optRptType[0] = NewOption(QStringLiteral("optRptType(0)"), tr("Projects"), pTypes, 0);
    m_optRptType[1] = NewOption(QStringLiteral("optRptType(1)"), tr("Deliverables"), pTypes, 1);
    m_optRptType[0]->setChecked(true);

    m_fraExp = NewFrame(QStringLiteral("fraExp"), tr("Export Type"));
    auto* pExports = new QButtonGroup(m_fraExp);
    m_optExp[0] = NewOption(QStringLiteral("optExp(0)"), tr("Word"), pExports, 0);
    m_optExp[1] = NewOption(QStringLiteral("optExp(1)"), tr("Excel"), pExports, 1);
    m_optExp[0]->setChecked(true);
    auto* pExpLayout = new QVBoxLayout(m_fraExp);
    pExpLayout->addWidget(m_optExp[0]);
    pExpLayout->addWidget(m_optExp[1]);

    m_chkTerminated = basMain::Named(new QCheckBox(tr("Include Tasks Terminated")),
                                     QStringLiteral("chkTerminated"), tr("Include Tasks Terminated"));

    auto* pOptions = new QVBoxLayout;
    pOptions->addWidget(m_optRptType[0]);
    pOptions->addWidget(m_optRptType[1]);
    pOptions->addWidget(m_chkTerminated);
    auto* pButtons = new QVBoxLayout;
    pButtons->addWidget(NewReportButton(0, tr("View"), m_fraRptType));
    pButtons->addWidget(NewReportButton(1, tr("Export"), m_fraRptType));
    connect(m_cmdReport[0], &QPushButton::clicked, this, [this] { RequestAssgnReport(rmView); });
    connect(m_cmdReport[1], &QPushButton::clicked, this, [this] { RequestAssgnReport(rmExport); });
    pButtons->addStretch();
    auto* pLayout = new QHBoxLayout(m_fraRptType);
    pLayout->addLayout(pOptions);
    pLayout->addWidget(m_fraExp);
    pLayout->addLayout(pButtons);
}

void frmTasks::BuildGrid()
{
    m_grdTasks = basMain::Named(new DataGrid(this), QStringLiteral("grdTasks"), tr("Tasks"));
    QList<GridColumn> vColumns;
    for (const TaskColumn& oColumn : kColumns) {
        const QString sField = QLatin1String(oColumn.szField);
        vColumns << GridColumn{sField, sField, oColumn.bDate ? QStringLiteral("M/dd/yy") : QString(), true,
                               oColumn.iWidthTwips};
    }
    m_grdTasks->SetColumns(vColumns);
    m_grdTasks->SetCaption(tr("Tasks sorted by Assigned"));
    connect(m_grdTasks, &DataGrid::DblClick, this, &frmTasks::grdTasks_DblClick);
    connect(m_grdTasks, &DataGrid::HeadClick, this, &frmTasks::grdTasks_HeadClick);
    connect(m_grdTasks, &DataGrid::KeyDown, this, &frmTasks::grdTasks_KeyDown);
    connect(m_grdTasks, &DataGrid::MouseDown, this, &frmTasks::grdTasks_MouseDown);
}

QPushButton* frmTasks::cmdAction(int iIndex) const
{
    return iIndex >= 0 && iIndex < 2 ? m_cmdAction[iIndex] : nullptr;
}

QRadioButton* frmTasks::optMasterRptType(int iIndex) const
{
    return iIndex >= 0 && iIndex < 3 ? m_optMasterRptType[iIndex] : nullptr;
}

QPushButton* frmTasks::cmdReport(int iIndex) const
{
    return iIndex >= 0 && iIndex < 4 ? m_cmdReport[iIndex] : nullptr;
}

QRadioButton* frmTasks::optRptType(int iIndex) const
{
    return iIndex >= 0 && iIndex < 2 ? m_optRptType[iIndex] : nullptr;
}

QRadioButton* frmTasks::optExp(int iIndex) const
{
    return iIndex >= 0 && iIndex < 2 ? m_optExp[iIndex] : nullptr;
}

void frmTasks::Configure(const QString& sResource)
{
    if (!sResource.isEmpty()) {
        SetReportFrame(false);
        m_ChkNoFilter->setChecked(false);
        basMain::SelectComboItem(m_cboResource, sResource);
        m_ChkNoFilter->setEnabled(false);
        m_cboResource->setEnabled(false);
        SetCaption(sResource + tr("'s Tasks"));
        m_grdTasks->SetColumnVisible(1, false);
        m_grdTasks->SetColumnVisible(8, false);
        m_grdTasks->SetCaption(tr("Tasks sorted by Status"));
        return;
    }
    m_cboResource->setCurrentIndex(-1);
    SetCaption(tr("Master Task List"));
    m_grdTasks->SetColumnVisible(0, false);
    m_grdTasks->SetCaption(tr("Tasks sorted by Assigned"));
    SetReportFrame(true);
}

void frmTasks::SetReportFrame(bool bMaster)
{
    (bMaster ? m_fraMaster : m_fraRptType)->raise();
    m_fraRptType->setVisible(!bMaster);
    m_fraMaster->setVisible(bMaster);
    m_cboResource->setEnabled(!bMaster);
    m_cboResource->setCurrentIndex(bMaster || m_cboResource->count() == 0 ? -1 : 0);
}

void frmTasks::resizeEvent(QResizeEvent* pEvent)
{
    MdiChild::resizeEvent(pEvent);
    const int iPanel = m_picControl->sizeHint().height();
    m_picControl->setGeometry(0, 0, width(), iPanel);
    const int iDpi = logicalDpiY();
    const double dPanel = Twips::FromPixels(iPanel, iDpi);
    const QSize oOuter = OuterSize();
    const double dHeight = Twips::FromPixels(oOuter.height(), iDpi) - dPanel - kGridBottomTwips;
    const double dWidth = Twips::FromPixels(oOuter.width(), logicalDpiX()) - kGridRightTwips;
    // Too small a window (minimised, say) leaves the grid where it was.
    if (dHeight > 0 && dWidth > 0)
        m_grdTasks->MoveTwips(0, dPanel, dWidth, dHeight);
}

void frmTasks::ChkNoFilter_Click()
{
    SetReportFrame(m_ChkNoFilter->isChecked());
}

void frmTasks::cboResource_Click()
{
    Q_EMIT ResourceLoaded(m_cboResource->currentIndex() < 0 ? QString() : m_cboResource->currentText());
}

void frmTasks::RequestMasterReport(tRptMode eRptMode)
{
    static constexpr tRptType kMasterKeys[3] = {rtTaskMaster, rtProjectMasterStatus, rtProjectMasterAssigned};
    tRptType eRptType = kMasterKeys[0];
    for (int i = 0; i < 3; ++i)
        if (m_optMasterRptType[i]->isChecked()) {
            eRptType = kMasterKeys[i];
            break;
        }
    Q_EMIT MasterReport(eRptMode, eRptType);
}

void frmTasks::RequestAssgnReport(tRptMode eRptMode)
{
    const long tRptSubType = m_optRptType[0]->isChecked() ? 0 : 1;
    // Only an export has a file type.
    const tExpType eExpType = eRptMode == rmExport ? (m_optExp[0]->isChecked() ? etWord : etExcel) : etNone;
    Q_EMIT AssgnReport(tRptSubType, eRptMode, eExpType, m_cboResource->currentText(), m_chkTerminated->isChecked());
}

void frmTasks::grdTasks_DblClick()
{
    Q_EMIT Modify(EditRequest::Edit);
}

void frmTasks::grdTasks_HeadClick(short iColIndex)
{
    Q_EMIT SortGrid(m_grdTasks->ColumnDataField(iColIndex));
    m_grdTasks->SetCaption(tr("Tasks sorted by ") + m_grdTasks->ColumnCaption(iColIndex));
}

void frmTasks::grdTasks_KeyDown(short iKeyCode, short iShift)
{
    Q_UNUSED(iShift);
    if (iKeyCode == kDeleteKey)
        Q_EMIT Modify(EditRequest::Delete);
}

void frmTasks::grdTasks_MouseDown(short iButton, short iShift, const QPoint& ptPosition)
{
    Q_UNUSED(iShift);
    if (iButton == 2)
        m_mnuPop->popup(m_grdTasks->mapToGlobal(ptPosition));
}

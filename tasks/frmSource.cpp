/*
 * Shows the tasks of one source and passes the user's actions on to a clsTasks that the window
 * owns. Display must run first: it creates that controller, binds it to the grid and loads the
 * rows, and until then the buttons and grid events that need it do nothing. Grid and controller
 * share the rows, so ReleaseTaskList takes them apart in a fixed order whenever the source
 * changes, the window unloads or the object is destroyed.
 */
#include "tasks/frmSource.h"

#include "app/common/MsgBox.h"
#include "app/common/Twips.h"
#include "app/common/basMain.h"
#include "data/DataGrid.h"
#include "reports/clsReports.h"
#include "tasks/StatusFilterRow.h"
#include "tasks/clsTasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {

constexpr int kWidthTwips = 11010;
constexpr int kHeightTwips = 9120;
constexpr int kFrameLeftTwips = 50;

}

frmSource::frmSource() : MdiChild(QStringLiteral("frmSource"), tr("Source:  "))
{
    m_fraTasks = basMain::Named(new QGroupBox(tr("Tasks for Source"), this), QStringLiteral("fraTasks"),
                                tr("Tasks for Source"));
    auto* pRow = new QHBoxLayout;
    m_StatusFilter = std::make_unique<StatusFilterRow>(pRow);
    pRow->addStretch();
    const QString vActions[3] = {tr("Add Task"), tr("Report"), tr("Refresh")};
    // Added from last to first after the stretch, so the row reads Refresh, Report, Add Task from
    // left to right while the indexes keep 0 for Add Task.
    for (int i = 2; i >= 0; --i) {
        m_cmdAction[i] = basMain::Named(new QPushButton(vActions[i]), QStringLiteral("cmdAction(%1)").arg(i), vActions[i]);
        pRow->addWidget(m_cmdAction[i]);
    }
    connect(m_cmdAction[0], &QPushButton::clicked, this, &frmSource::AddTask);
    connect(m_cmdAction[1], &QPushButton::clicked, this, &frmSource::ShowReport);
    connect(m_cmdAction[2], &QPushButton::clicked, this, &frmSource::RefreshStatusFilter);
    auto* pFrameLayout = new QVBoxLayout(m_fraTasks);
    pFrameLayout->addLayout(pRow);
    // The stretch holds the button row at the top of the frame. The grid is in no layout;
    // resizeEvent places it through FitInFrame.
    pFrameLayout->addStretch();

    m_grdTasks = basMain::Named(new DataGrid(m_fraTasks), QStringLiteral("grdTasks"), tr("Source tasks"));
    QList<GridColumn> vColumns;
    const std::pair<const char*, int> vFields[] = {{QT_TRANSLATE_NOOP("GridColumn", "ID"), 0},           {QT_TRANSLATE_NOOP("GridColumn", "Project"), 1800},     {QT_TRANSLATE_NOOP("GridColumn", "Status"), 1200},
                                                   {QT_TRANSLATE_NOOP("GridColumn", "Assigned"), 1800}, {QT_TRANSLATE_NOOP("GridColumn", "Description"), 4800}, {QT_TRANSLATE_NOOP("GridColumn", "Complete"), 1400}};
    for (const auto& [szField, iWidthTwips] : vFields) {
        const QString sField = QLatin1String(szField);
        vColumns << GridColumn{sField, sField, QString(), sField != QLatin1String("ID"), iWidthTwips};
    }
    m_grdTasks->SetColumns(vColumns);
    connect(m_grdTasks, &DataGrid::DblClick, this, &frmSource::grdTasks_DblClick);
    connect(m_grdTasks, &DataGrid::HeadClick, this, &frmSource::grdTasks_HeadClick);

    Place(kWidthTwips, kHeightTwips, AllButtonHints);
}

frmSource::~frmSource()
{
    // Members are destroyed before the QWidget base deletes the child grid, so without this call
    // the grid would outlive the controller while still bound to its rows.
    ReleaseTaskList();
}

QLabel* frmSource::lblStatic(int iIndex) const
{
    return iIndex == 1 ? m_StatusFilter->Label() : nullptr;
}

QCheckBox* frmSource::chkExclude(int iIndex) const
{
    return m_StatusFilter->Box(iIndex);
}

QPushButton* frmSource::cmdAction(int iIndex) const
{
    return iIndex >= 0 && iIndex < 3 ? m_cmdAction[iIndex] : nullptr;
}

void frmSource::ReleaseTaskList()
{
    // The grid lets go of the rows before their provider goes.
    m_grdTasks->SetDataSource(nullptr, QString());
    mo_Tasks.reset();
}

void frmSource::Display(std::shared_ptr<clsDataService> oDataService, std::shared_ptr<clsProgConfig> oProgConfig,
                        std::shared_ptr<clsPickList> oPickList, const QString& sSource)
{
    // The window can be given another source while it is open, so the old rows are unbound before
    // mo_Tasks is replaced.
    ReleaseTaskList();
    m_Source = sSource;
    SetCaption(tr("Source:  ") + sSource);
    m_DataService = std::move(oDataService);
    m_ProgConfig = std::move(oProgConfig);
    m_PickList = std::move(oPickList);
    mo_Tasks = std::make_unique<clsTasks>();
    // Init hands over the grid and the services, so it has to come before the load.
    mo_Tasks->Init(m_DataService, m_ProgConfig, m_PickList, m_grdTasks);
    mo_Tasks->DisplaySourceTasks(sSource);
    m_SortCaption = QStringLiteral("Project");
    ShowSortCaption();
    BringForward();
}

void frmSource::RefreshTasks()
{
    if (mo_Tasks)
        mo_Tasks->RefreshProvider();
}

void frmSource::ShowSortCaption()
{
    m_fraTasks->setTitle(tr("Source Tasks sorted by ") + m_SortCaption);
    m_fraTasks->setAccessibleName(m_fraTasks->title());
}

void frmSource::Unload()
{
    ReleaseTaskList();
    m_DataService.reset();
    m_ProgConfig.reset();
    m_PickList.reset();
    // Deletion waits for the event loop because this window's own code is still running. Listeners
    // to Unloaded therefore still get a live window, but TaskList() is already null.
    deleteLater();
    Q_EMIT Unloaded(m_Source);
}

void frmSource::resizeEvent(QResizeEvent* pEvent)
{
    MdiChild::resizeEvent(pEvent);
    const int iDpiX = logicalDpiX();
    const int iDpiY = logicalDpiY();
    // A twip is 1/1440 inch. At 96 dpi a width of 734 pixels is 11010 twips, so the frame gets
    // 10910 and, starting at 50, leaves 50 free on the right as well.
    const double dFrameWidth = Twips::FromPixels(width(), iDpiX) - 100;
    const double dFrameHeight = Twips::FromPixels(OuterSize().height(), iDpiY) - 500;
    // Too small a window (minimised, say) keeps the last placement.
    if (dFrameWidth <= 0 || dFrameHeight <= 0)
        return;
    m_fraTasks->setGeometry(Twips::ToPixels(kFrameLeftTwips, iDpiX), 0, Twips::ToPixels(dFrameWidth, iDpiX),
                            Twips::ToPixels(dFrameHeight, iDpiY));
    // The grid is fitted to the frame, so the frame must have its new size first.
    m_grdTasks->FitInFrame();
}

void frmSource::AddTask()
{
    if (mo_Tasks)
        mo_Tasks->ModifyTask(EditRequest::Add, 0);
}

void frmSource::ShowReport()
{
    // TaskData carries the grid's filter and sort, so the report follows what is on screen. It is
    // null before the first load, and then no report is made.
    if (mo_Tasks && mo_Tasks->TaskData())
        clsReports().DoReport(*mo_Tasks->TaskData(), rtSource, rmView, QString(), -1, etNone, QString());
}

void frmSource::RefreshStatusFilter()
{
    // The status boxes do not filter yet.
    MsgBox::Show(tr("To Do: Hook up Status Filter"));
}

void frmSource::grdTasks_DblClick()
{
    if (mo_Tasks)
        mo_Tasks->ModifyTask(EditRequest::Edit, 0);
}

void frmSource::grdTasks_HeadClick(short iColIndex)
{
    // The frame title shows the heading text, while the sort below needs the name of the data
    // field.
    m_SortCaption = m_grdTasks->ColumnCaption(iColIndex);
    ShowSortCaption();
    if (mo_Tasks)
        mo_Tasks->SortTaskGrid(m_grdTasks->ColumnDataField(iColIndex));
}

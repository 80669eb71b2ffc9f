/*
 * Shows one project's summary fields above a grid of its tasks. The form never writes the project
 * itself: it emits Save, and the listener stores the fields and reports success before the signal
 * returns. Work on tasks goes to a clsTasks object that LoadTasks creates, so the task commands do
 * nothing until a project has been loaded or first saved. The name box is the link between the
 * halves, as its text selects which tasks are listed. Closing detaches the grid, drops the shared
 * services and deletes the form later.
 */
#include "projects/frmProject.h"

#include "data/DateBox.h"
#include "app/common/MsgBox.h"
#include "app/common/Twips.h"
#include "app/common/basMain.h"
#include "data/ColumnWidth.h"
#include "data/DataGrid.h"
#include "data/NullValue.h"
#include "data/RecordSet.h"
#include "reports/clsReports.h"
#include "tasks/StatusFilterRow.h"
#include "tasks/clsTasks.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// Window size in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so 11010 by 9120 twips is
// 734 by 608 pixels.
constexpr int kWidthTwips = 11010;
constexpr int kHeightTwips = 9120;
constexpr short kDeleteKey = 46;

// The index becomes part of the object name: index 3 gives "lblStatic(3)". The caption also serves
// as the accessible name.
QLabel* NewLabel(int iIndex, const QString& sCaption)
{
    return basMain::Named(new QLabel(sCaption), QStringLiteral("lblStatic(%1)").arg(iIndex), sCaption);
}

}

frmProject::frmProject() : MdiChild(QStringLiteral("frmProject"), tr("New Project"))
{
    BuildSummary();
    BuildTasks();
    // Entry numbers below follow this list and count the separator: it is number 3, so "Cancel
    // Menu" is 4.
    m_mnuPop = new PopupMenu(tr("Tasks"), QStringLiteral("mnuTaskEdit"),
                             {tr("Terminate"), tr("Edit"), tr("Delete"),
                              QStringLiteral("-"), tr("Cancel Menu")},
                             this);
    // Before the first save there is no task list to act on.
    connect(m_mnuPop->Entry(0), &QAction::triggered, this, [this] { if (mo_Tasks) mo_Tasks->TerminateTask(); });
    // The lambdas capture the form, not the ID, so Edit uses the m_ID in force when it is chosen,
    // including one assigned by a first save.
    connect(m_mnuPop->Entry(1), &QAction::triggered, this,
            [this] { if (mo_Tasks) mo_Tasks->ModifyTask(EditRequest::Edit, m_ID); });
    connect(m_mnuPop->Entry(2), &QAction::triggered, this, [this] { if (mo_Tasks) mo_Tasks->DeleteTask(); });
    // "Cancel Menu" only closes the menu.
    connect(m_mnuPop->Entry(4), &QAction::triggered, m_mnuPop, &QMenu::hide);
    // Placed last, because resizing lays out both frames and the grid, which must exist by then.
    Place(kWidthTwips, kHeightTwips, AllButtonHints);
}

// Needed although the grid is a child widget: children are destroyed after this class's members,
// so the grid would outlast the task list it shows. After Unload this repeats harmlessly, with
// nothing left to release.
frmProject::~frmProject()
{
    ReleaseTaskList();
}

void frmProject::BuildSummary()
{
    m_fraProject = basMain::Named(new QGroupBox(tr("Project Summary"), this), QStringLiteral("fraProject"),
                                  tr("Project Summary"));
    m_txtName = basMain::Named(new QLineEdit, QStringLiteral("txtName"), tr("Name"));
    // The length limits keep typed text within what the column holds.
    m_txtName->setMaxLength(ColumnWidth::ProjectName);
    // Lets eventFilter see the box lose its focus, which updates the caption of a new project.
    m_txtName->installEventFilter(this);
    m_txtDescription = basMain::Named(new QLineEdit, QStringLiteral("txtDescription"), tr("Description"));
    m_txtDescription->setMaxLength(ColumnWidth::ProjectDescription);
    m_datStart = std::make_unique<DateBox>(m_fraProject, QStringLiteral("datStart"));
    m_datStart->Control()->setAccessibleName(tr("Start"));
    m_datComplete = std::make_unique<DateBox>(m_fraProject, QStringLiteral("datComplete"));
    m_datComplete->Control()->setAccessibleName(tr("Complete"));
    m_cmdAction = basMain::Named(new QPushButton(tr("Save")), QStringLiteral("cmdAction"),
                                 tr("Save"));
    connect(m_cmdAction, &QPushButton::clicked, this, &frmProject::cmdAction_Click);

    // The number is the label's index in m_lblStatic, while the position in the list is its grid
    // column. Description, for example, is label 5 but stands in column 1. Label 1 is missing here
    // because BuildTasks takes it from the status filter. vBoxes must keep the same order.
    const std::pair<int, const char*> vLabels[] = {{0, "Name"}, {5, "Description"}, {3, "Start"}, {4, "Complete"}};
    QWidget* const vBoxes[] = {m_txtName, m_txtDescription, m_datStart->Control(), m_datComplete->Control()};
    auto* pLayout = new QGridLayout(m_fraProject);
    for (int i = 0; i < 4; ++i) {
        const auto& [iIndex, szCaption] = vLabels[i];
        m_lblStatic[iIndex] = NewLabel(iIndex, QLatin1String(szCaption));
        m_lblStatic[iIndex]->setBuddy(vBoxes[i]);
        pLayout->addWidget(m_lblStatic[iIndex], 0, i);
        pLayout->addWidget(vBoxes[i], 1, i);
    }
    // Of the spare width the name takes two parts and the description four; the other columns get
    // none.
    pLayout->setColumnStretch(0, 2);
    pLayout->setColumnStretch(1, 4);
    pLayout->addWidget(m_cmdAction, 1, 4);
}

void frmProject::BuildTasks()
{
    m_fraTasks = basMain::Named(new QGroupBox(tr("Project Tasks"), this), QStringLiteral("fraTasks"),
                                tr("Project Tasks"));
    auto* pRow = new QHBoxLayout;
    m_StatusFilter = std::make_unique<StatusFilterRow>(pRow);
    m_lblStatic[1] = m_StatusFilter->Label();
    pRow->addStretch();
    m_cmdRefresh = basMain::Named(new QPushButton(tr("Refresh")), QStringLiteral("cmdRefresh"),
                                  tr("Refresh"));
    m_cmdReport = basMain::Named(new QPushButton(tr("Report")), QStringLiteral("cmdReport"),
                                 tr("Report"));
    m_cmdTasks = basMain::Named(new QPushButton(tr("Add Task")), QStringLiteral("cmdTasks(0)"),
                                tr("Add Task"));
    // Stays disabled until SetTaskState(true), since a task needs a saved project to belong to.
    m_cmdTasks->setEnabled(false);
    for (QPushButton* cmd : {m_cmdRefresh, m_cmdReport, m_cmdTasks})
        pRow->addWidget(cmd);
    connect(m_cmdRefresh, &QPushButton::clicked, this, &frmProject::cmdRefresh_Click);
    connect(m_cmdReport, &QPushButton::clicked, this, &frmProject::cmdReport_Click);
    connect(m_cmdTasks, &QPushButton::clicked, this, &frmProject::cmdTasks_Click);
    auto* pLayout = new QVBoxLayout(m_fraTasks);
    pLayout->addLayout(pRow);
    // The grid is not part of this layout. The stretch holds the button row at the top, and
    // FitInFrame, called on each resize, places the grid.
    pLayout->addStretch();

    m_grdTasks = basMain::Named(new DataGrid(m_fraTasks), QStringLiteral("grdTasks"), tr("Project tasks"));
    // Field names with column widths in twips. QT_TRANSLATE_NOOP only marks the names for
    // translation; the strings stay as written and can still serve as field names.
    const std::pair<const char*, int> vFields[] = {{QT_TRANSLATE_NOOP("GridColumn", "Status"), 1100},  {QT_TRANSLATE_NOOP("GridColumn", "Complete"), 1200},   {QT_TRANSLATE_NOOP("GridColumn", "Assigned"), 1500},
                                                   {QT_TRANSLATE_NOOP("GridColumn", "ID"), 600},       {QT_TRANSLATE_NOOP("GridColumn", "Description"), 3600}, {QT_TRANSLATE_NOOP("GridColumn", "Scope"), 1300},
                                                   {QT_TRANSLATE_NOOP("GridColumn", "Priority"), 900}, {QT_TRANSLATE_NOOP("GridColumn", "Source"), 1000},      {QT_TRANSLATE_NOOP("GridColumn", "Start"), 1000}};
    QList<GridColumn> vColumns;
    for (const auto& [szField, iWidthTwips] : vFields) {
        const QString sField = QLatin1String(szField);
        // Only Start gets a display format; the other columns pass an empty one.
        const QString sFormat = sField == QLatin1String("Start") ? QStringLiteral("MM/dd/yy") : QString();
        vColumns << GridColumn{sField, sField, sFormat, true, iWidthTwips};
    }
    m_grdTasks->SetColumns(vColumns);
    connect(m_grdTasks, &DataGrid::DblClick, this, &frmProject::grdTasks_DblClick);
    connect(m_grdTasks, &DataGrid::HeadClick, this, &frmProject::grdTasks_HeadClick);
    connect(m_grdTasks, &DataGrid::KeyDown, this, &frmProject::grdTasks_KeyDown);
    connect(m_grdTasks, &DataGrid::MouseDown, this, &frmProject::grdTasks_MouseDown);
}

QWidget* frmProject::datStart() const
{
    return m_datStart->Control();
}

QWidget* frmProject::datComplete() const
{
    return m_datComplete->Control();
}

QCheckBox* frmProject::chkExclude(int iIndex) const
{
    return m_StatusFilter->Box(iIndex);
}

// ---- properties -------------------------------------------------------------------------

QVariant frmProject::Complete() const
{
    return m_datComplete->Read();
}

// An empty value is ignored and does not clear the box, so a date already shown stays. SetStart
// does the same.
void frmProject::SetComplete(const QVariant& vData)
{
    if (!DateBox::IsEmpty(vData))
        m_datComplete->Write(vData);
}

QVariant frmProject::Start() const
{
    return m_datStart->Read();
}

void frmProject::SetStart(const QVariant& vData)
{
    if (!DateBox::IsEmpty(vData))
        m_datStart->Write(vData);
}

QString frmProject::Description() const
{
    return m_txtDescription->text();
}

void frmProject::SetDescription(const QString& sData)
{
    m_txtDescription->setText(sData);
}

QString frmProject::ProjName() const
{
    return m_txtName->text();
}

void frmProject::SetProjName(const QString& sData)
{
    m_txtName->setText(sData);
}

// Mode 0 is a new project, any other value an existing one. The listener to Save reads it to
// choose between adding a row and updating one.
void frmProject::SetMode(long tData)
{
    m_Mode = tData;
    SetCaption(tData != 0 ? tr("Edit Project") : tr("New Project"));
}

// Covers adding and reporting only; the Refresh button stays enabled and checks for a task list
// itself.
void frmProject::SetTaskState(bool bState)
{
    m_cmdTasks->setEnabled(bState);
    m_cmdReport->setEnabled(bState);
}

QString frmProject::StatusCriterion() const
{
    return m_StatusFilter->Criterion();
}

// ---- the task list ----------------------------------------------------------------------

void frmProject::ReleaseTaskList()
{
    // The grid lets go of the rows before their provider goes.
    m_grdTasks->SetDataSource(nullptr, QString());
    // From here on the task commands are inert, as each tests mo_Tasks, until LoadTasks makes a
    // new one.
    mo_Tasks.reset();
}

// May be called again for a form that already shows tasks: the old list is released first. The
// name box must be filled beforehand, because its text selects the tasks.
void frmProject::LoadTasks(std::shared_ptr<clsDataService> oData, std::shared_ptr<clsProgConfig> oProgConfig,
                           std::shared_ptr<clsPickList> oPickList)
{
    ReleaseTaskList();
    m_DataService = std::move(oData);
    m_ProgConfig = std::move(oProgConfig);
    m_PickList = std::move(oPickList);
    mo_Tasks = std::make_unique<clsTasks>();
    // Connected before Init, so that no update raised while the list is being set up is missed.
    connect(mo_Tasks.get(), &clsTasks::TaskUpdated, this, &frmProject::mo_Tasks_TaskUpdated);
    mo_Tasks->Init(m_DataService, m_ProgConfig, m_PickList, m_grdTasks);
    mo_Tasks->DisplayProjectTasks(ProjName());
    // A freshly loaded list is described as sorted by Status; a click on a column heading changes
    // this.
    m_SortCaption = QStringLiteral("Status");
    ShowSortCaption();
}

void frmProject::RefreshTasks()
{
    if (mo_Tasks)
        mo_Tasks->RefreshProvider();
}

// The accessible name follows the title, so a screen reader also hears the current sort order.
void frmProject::ShowSortCaption()
{
    m_fraTasks->setTitle(tr("Project Tasks sorted by ") + m_SortCaption);
    m_fraTasks->setAccessibleName(m_fraTasks->title());
}

void frmProject::mo_Tasks_TaskUpdated()
{
    Q_EMIT ProjectTaskUpdate();
}

// ---- window events ----------------------------------------------------------------------

void frmProject::Unload()
{
    ReleaseTaskList();
    m_DataService.reset();
    m_ProgConfig.reset();
    m_PickList.reset();
    // Deletion is deferred so that the form survives the signal below and the slots it runs. The
    // signal comes last, when the task list and the shared services have been let go.
    deleteLater();
    Q_EMIT Unloaded();
}

void frmProject::resizeEvent(QResizeEvent* pEvent)
{
    MdiChild::resizeEvent(pEvent);
    const int iDpiX = logicalDpiX();
    const int iDpiY = logicalDpiY();
    // Sizes that would not fit are skipped, one by one.
    const double dWidth = Twips::FromPixels(width(), iDpiX) - 50;
    if (dWidth <= 0)
        return;
    const int iInner = Twips::ToPixels(dWidth, iDpiX);
    const int iSummary = m_fraProject->sizeHint().height();
    m_fraProject->setGeometry(0, 0, iInner, iSummary);
    // What remains below the summary, in twips. At 96 dpi, with an outer height of 608 pixels and
    // a summary of 70, that is 9120 - 500 - 1050 = 7570 twips, about 504 pixels. If nothing
    // remains, the task frame keeps its old geometry.
    const double dTasks = Twips::FromPixels(OuterSize().height(), iDpiY) - 500 - Twips::FromPixels(iSummary, iDpiY);
    if (dTasks > 0)
        m_fraTasks->setGeometry(0, iSummary, iInner, Twips::ToPixels(dTasks, iDpiY));
    m_grdTasks->FitInFrame();
}

// While "Add Task" is disabled, as before the first save, Enter goes on to the base class like
// other keys.
void frmProject::keyPressEvent(QKeyEvent* pEvent)
{
    // "Add Task" is the window's default button.
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) && m_cmdTasks->isEnabled()) {
        m_cmdTasks->click();
        return;
    }
    MdiChild::keyPressEvent(pEvent);
}

bool frmProject::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_txtName && pEvent->type() == QEvent::FocusOut)
        txtName_LostFocus();
    // The event is passed on in either case, so the line edit still handles its own loss of focus.
    return MdiChild::eventFilter(pWatched, pEvent);
}

void frmProject::txtName_LostFocus()
{
    // Only an unsaved project is named in the caption: the first save disables the box,
    // which takes its focus away, and the caption must stay "Edit Project".
    if (m_Mode == 0)
        SetCaption(tr("Project: ") + m_txtName->text());
}

// Tells the user itself when the name is missing, so callers simply return.
bool frmProject::HasName() const
{
    if (!m_txtName->text().isEmpty())
        return true;
    MsgBox::Show(tr("A project must have a name."), MsgBox::Icon::Error, QMessageBox::Ok,
                 tr("Project"));
    return false;
}

// Works because the slot runs inside the emit. The flag is cleared first, so a failed save, or one
// that nobody handles, gives false and not the result of an earlier save.
bool frmProject::RaiseSave()
{
    m_bSaved = false;
    Q_EMIT Save();
    return m_bSaved;
}

void frmProject::cmdAction_Click()
{
    // A project whose row could not be saved keeps its state: a new one stays new.
    if (!HasName() || !RaiseSave())
        return;
    SetTaskState(true);
    // The tasks are listed by project name, so the name may not change once the project is saved.
    m_txtName->setEnabled(false);
}

void frmProject::cmdRefresh_Click()
{
    if (!mo_Tasks)
        return;
    const QString sCriterion = StatusCriterion();
    if (!sCriterion.isEmpty()) {
        // The list is loaded again before the filter is applied, so the new filter works on all
        // the project's tasks and not on an earlier selection.
        mo_Tasks->DisplayProjectTasks(ProjName());
        mo_Tasks->FilterTaskStatus(sCriterion);
    } else {
        MsgBox::Show(tr("You must include at least one status field or you will see no data."),
                     MsgBox::Icon::Information);
    }
    // Reached in both cases: with no status chosen, the rows stay as they were and are only sorted
    // again by the last chosen column.
    mo_Tasks->SortTaskGrid(m_SortCaption);
    ShowSortCaption();
}

void frmProject::cmdReport_Click()
{
    // A project saved without a name would list, and report, the tasks of every project.
    if (!HasName())
        return;
    // Once saved, the name is that of the project's tasks and stays.
    if (RaiseSave())
        m_txtName->setEnabled(false);
    // Fetched only after RaiseSave, because the first save of a new project is what creates the
    // task list. If that save failed there is no list and no report; for a project already loaded,
    // the report goes ahead even when the save fails.
    RecordSet* pTasks = mo_Tasks ? mo_Tasks->TaskData() : nullptr;
    if (!pTasks)
        return;
    const QString sCriterion = StatusCriterion();
    if (sCriterion.isEmpty()) {
        MsgBox::Show(tr("Inadequate report filter"), MsgBox::Icon::Information);
        return;
    }
    // The filter stays on the task list: the grid then shows the reported tasks.
    pTasks->SetFilter(sCriterion);
    clsReports().DoReport(*pTasks, rtProject, rmView, QString(), -1, etNone, QString());
}

// m_ID ties the new task to this project.
void frmProject::cmdTasks_Click()
{
    if (mo_Tasks)
        mo_Tasks->ModifyTask(EditRequest::Add, m_ID);
}

void frmProject::grdTasks_DblClick()
{
    if (mo_Tasks)
        mo_Tasks->ModifyTask(EditRequest::Edit, m_ID);
}

void frmProject::grdTasks_HeadClick(short iColIndex)
{
    // Before the first save there are no tasks to sort.
    if (!mo_Tasks)
        return;
    // The caption is kept for the frame title and for the next Refresh, while the sort below uses
    // the column's data field.
    m_SortCaption = m_grdTasks->ColumnCaption(iColIndex);
    ShowSortCaption();
    mo_Tasks->SortTaskGrid(m_grdTasks->ColumnDataField(iColIndex));
}

// Deletes through the same call as the menu's "Delete" entry.
void frmProject::grdTasks_KeyDown(short iKeyCode, short iShift)
{
    Q_UNUSED(iShift);
    if (iKeyCode == kDeleteKey && mo_Tasks)
        mo_Tasks->DeleteTask();
}

void frmProject::grdTasks_MouseDown(short iButton, short iShift, const QPoint& ptPosition)
{
    Q_UNUSED(iShift);
    // The position is relative to the grid, but a popup is placed in screen coordinates, hence the
    // mapping.
    if (iButton == 2)
        m_mnuPop->popup(m_grdTasks->mapToGlobal(ptPosition));
}

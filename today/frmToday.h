#pragma once

#include "app/common/EditRequest.h"
#include "app/common/MdiChild.h"
#include "reports/ReportKinds.h"

#include <QDate>
#include <functional>

class DataGrid;
class PopupMenu;
class QAction;
class QCalendarWidget;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;

// The agenda window: a month calendar, the appointment filters and grid, the two task grids
// with their time filters, the report buttons and two popup menus. It holds no data logic;
// every user action becomes one of its events, answered by its controller.
class frmToday : public MdiChild
{
    Q_OBJECT

public:
    // Today's date; the program's clock unless a test gives another.
    using Clock = std::function<QDate()>;

    static constexpr int AptFilterCount = 4;
    static constexpr int CategoryCount = 6;
    static constexpr int MngFilterCount = 14;
    static constexpr int TaskMenuCount = 5;
    static constexpr int AptMenuCount = 4;
    static constexpr int CalendarMenuCount = 4;
    static constexpr int DayCheckInterval = 60000;

    explicit frmToday(Clock fnToday = {});
    ~frmToday() override;

    // The calendar date last double-clicked: the date of a new appointment.
    QDate AddAptDate() const { return m_AddAptDate; }
    // The calendar date last clicked: the day of the "Selected" filter.
    QDate SelectedDate() const { return m_SelectedDate; }
    // The day the calendar has selected: today until another is chosen.
    QDate CalendarDate() const;

    QGroupBox* fraToday() const { return m_fraToday; }
    QCalendarWidget* calAppointments() const { return m_calAppointments; }
    QGroupBox* fraAptFilter() const { return m_fraAptFilter; }
    QRadioButton* optAptFilter(int iIndex) const;
    QGroupBox* fraCategory() const { return m_fraCategory; }
    QRadioButton* optCategory(int iIndex) const;
    DataGrid* grdAppointments() const { return m_grdAppointments; }
    QGroupBox* fraTasks() const { return m_fraTasks; }
    DataGrid* grdMngTasks() const { return m_grdMngTasks; }
    DataGrid* grdAsgTasks() const { return m_grdAsgTasks; }
    QGroupBox* fraTaskFilter(int iIndex) const;
    QRadioButton* optMngFilter(int iIndex) const;
    QPushButton* cmdReport(int iIndex) const;
    QPushButton* cmdAction(int iIndex) const;
    QTimer* timApt() const { return m_timApt; }
    PopupMenu* mnuPop() const { return m_mnuPop; }
    PopupMenu* mnuApt() const { return m_mnuApt; }
    QAction* mnuTaskEdit(int iIndex) const;
    QAction* mnuAptItem(int iIndex) const;
    QPushButton* cmdCalendar() const { return m_cmdCalendar; }
    PopupMenu* mnuCalendar() const { return m_mnuCalendar; }
    QAction* mnuCalendarItem(int iIndex) const;

    // The days an appointment export covers.
    enum class AptRange : int { Day, Week, Chosen };
    // The codes the events carry, with the numbers of the controller's tables.
    enum class TaskGrid : int { Manager = 0, Assigned = 1 };
    enum class AptMode : int { Today = 0, AllDays = 1, Week = 2, Selected = 3 };
    enum class PopMode : int { Terminate = 0 };

Q_SIGNALS:
    void Unloaded();
    void ModifyAppointment(EditRequest tMode);
    void FilterTasks(frmToday::TaskGrid tType, long tValue);
    void ModifyTask(frmToday::TaskGrid tType, EditRequest tMode);
    void AptFiltered(frmToday::AptMode tAptMode, long tAptCat);
    void Report(tRptType tRptType);
    void SortGrid(frmToday::TaskGrid eType, const QString& sCriteria);
    void PopUpMenu(frmToday::PopMode ePopMode, frmToday::TaskGrid eGridType);
    // 0 the calendar's day, 1 its week, 2 a range to ask for.
    void ExportAppointments(frmToday::AptRange eRange);
    void ImportCalendar();

protected:
    void Unload() override { Q_EMIT Unloaded(); }
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private Q_SLOTS:
    void calAppointments_Click(QDate dDate);
    void calAppointments_DblClick(QDate dDate);
    void optAptFilter_Click(int iIndex);
    void optCategory_Click(int iIndex);
    void optMngFilter_Click(int iIndex);
    void cmdReport_Click(int iIndex);
    void grdAppointments_KeyDown(short iKeyCode, short iShift);
    void grdAppointments_MouseDown(short iButton, short iShift, const QPoint& ptPosition);
    void grdMngTasks_HeadClick(short iColIndex);
    void grdAsgTasks_HeadClick(short iColIndex);
    void grdTasks_KeyDown(frmToday::TaskGrid tType, short iKeyCode);
    void grdTasks_MouseDown(frmToday::TaskGrid eGrid, short iButton, const QPoint& ptPosition);
    void timApt_Timer();

private:
    void BuildControls();
    void BuildLayout();
    DataGrid* TaskGridControl(TaskGrid eGrid) const;
    void FitFrame();
    void PrepareDay();
    QDate Today() const;
    static void SetCaptionOf(QRadioButton* opt, const QString& sCaption);

    Clock m_fnToday;

    QScrollArea* m_scrContent = nullptr;
    QGroupBox* m_fraToday = nullptr;
    QCalendarWidget* m_calAppointments = nullptr;
    QGroupBox* m_fraAptFilter = nullptr;
    QRadioButton* m_optAptFilter[AptFilterCount] = {};
    QGroupBox* m_fraCategory = nullptr;
    QRadioButton* m_optCategory[CategoryCount] = {};
    DataGrid* m_grdAppointments = nullptr;
    QGroupBox* m_fraTasks = nullptr;
    DataGrid* m_grdMngTasks = nullptr;
    DataGrid* m_grdAsgTasks = nullptr;
    QGroupBox* m_fraTaskFilter[2] = {};
    QRadioButton* m_optMngFilter[MngFilterCount] = {};
    QPushButton* m_cmdReport[3] = {};
    QPushButton* m_cmdAction[2] = {};
    QTimer* m_timApt = nullptr;
    PopupMenu* m_mnuPop = nullptr;
    PopupMenu* m_mnuApt = nullptr;
    QPushButton* m_cmdCalendar = nullptr;
    PopupMenu* m_mnuCalendar = nullptr;

    // The zero date value until a date is chosen on the calendar.
    QDate m_AddAptDate{1899, 12, 30};
    QDate m_SelectedDate{1899, 12, 30};
    QDate m_CurrentDay;
    AptMode m_AptMode = AptMode::Today;
    long m_AptCategory = 0;
    TaskGrid m_PopupGrid = TaskGrid::Manager;
};

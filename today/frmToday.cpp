/*
 * Shows appointments and two task grids, and turns clicks, keys and menu choices into signals that
 * other code answers. The constructor creates the controls, lays them out, dates the captions and
 * fits the window to the main window's area. Handlers that keep a choice (day, filter, category,
 * grid) store it before they emit, so that a receiver reading the accessors sees the new state. An
 * event filter refits the window when the area or the content changes, and a timer compares the
 * date with the stored day and resets captions and filters when it has changed.
 */
#include "today/frmToday.h"

#include "app/common/PopupMenu.h"
#include "app/common/ProgramClock.h"
#include "app/common/basMain.h"
#include "app/common/Twips.h"
#include "data/DataGrid.h"
#include "data/DisplayFormat.h"

#include <QAction>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// At 1440 twips to the inch and 96 dpi this is 840 by 700 pixels. FitFrame starts from it,
// enlarges it if the content needs more and then limits it to the main window's area.
constexpr int kWidthTwips = 12600;
constexpr int kHeightTwips = 10500;
constexpr short kDeleteKey = 46;
constexpr short kRightButton = 2;

// A fixed border: minimise and close, but no maximise box.
constexpr Qt::WindowFlags kHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

const QString kTaskDate = QStringLiteral("ddd d mmm yy");
// Only marked for translation here and translated by tr() at use. The trailing space matters,
// since a column caption is appended directly.
const char* const kMngSorted = QT_TRANSLATE_NOOP("frmToday", "Manager's Tasks sorted by ");
const char* const kAsgSorted = QT_TRANSLATE_NOOP("frmToday", "Assigned Tasks sorted by ");

QGroupBox* NewFrame(const QString& sName, const QString& sCaption, QWidget* pParent)
{
    auto* fra = new QGroupBox(sCaption, pParent);
    fra->setObjectName(sName);
    fra->setAccessibleName(sCaption);
    return fra;
}

QPushButton* NewButton(const QString& sName, const QString& sCaption, QWidget* pParent)
{
    auto* cmd = new QPushButton(sCaption, pParent);
    cmd->setObjectName(sName);
    cmd->setAccessibleName(sCaption);
    cmd->setAutoDefault(false);
    return cmd;
}

GridColumn Column(const char* szCaption, const char* szField, int iWidthTwips, const QString& sFormat = QString(),
                  bool bVisible = true)
{
    return GridColumn{QLatin1String(szCaption), QLatin1String(szField), sFormat, bVisible, iWidthTwips};
}

// Gives the grid a field, such as the ID, without showing it; the field name fills in as the
// caption.
GridColumn Hidden(const char* szField)
{
    return Column(szField, szField, 0, QString(), false);
}

}

// The order is fixed: BuildLayout arranges what BuildControls made, PrepareDay writes captions on
// the options, and FitFrame measures the finished content. The timer starts last, when
// m_CurrentDay is set; otherwise a tick could take the start for a new day.
frmToday::frmToday(Clock fnToday)
    : MdiChild(QStringLiteral("frmToday"), tr("Today")), m_fnToday(std::move(fnToday))
{
    BuildControls();
    BuildLayout();
    // Load: the day's captions and dates, then into the main window, centred.
    PrepareDay();
    Place(kWidthTwips, kHeightTwips, kHints);
    FitFrame();
    basMain::CenterForm(this);
    // When the main window's area shrinks (a side panel widened), the window shrinks with it;
    // when the controls need more (bound grids, longer captions), it grows within the area.
    if (Frame() && Frame()->mdiArea())
        Frame()->mdiArea()->viewport()->installEventFilter(this);
    m_scrContent->widget()->installEventFilter(this);
    m_timApt->start();
}

frmToday::~frmToday() = default;

// Creates the controls and connects them; their positions come later from BuildLayout. The options
// are connected to clicked, which setChecked does not emit, so the initial choices below raise no
// filter events.
void frmToday::BuildControls()
{
    m_fraToday = NewFrame(QStringLiteral("fraToday"), tr("Appointments"), this);
    m_calAppointments = new QCalendarWidget(m_fraToday);
    m_calAppointments->setObjectName(QStringLiteral("calAppointments"));
    m_calAppointments->setAccessibleName(tr("Calendar"));
    m_calAppointments->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calAppointments->setGridVisible(true);
    connect(m_calAppointments, &QCalendarWidget::clicked, this, &frmToday::calAppointments_Click);
    // activated comes on a double-click and also on Enter in the calendar, so either starts a new
    // appointment.
    connect(m_calAppointments, &QCalendarWidget::activated, this, &frmToday::calAppointments_DblClick);

    m_fraAptFilter = NewFrame(QStringLiteral("fraAptFilter"), tr("Time Filter"), m_fraToday);
    // The order must match AptMode, because optAptFilter_Click casts the index: 2 is Week in both.
    const QString vAptFilters[AptFilterCount] = {tr("Today"), tr("All Days"),
                                                 tr("Week"), tr("Selected")};
    auto* pAptGroup = new QButtonGroup(this);
    for (int i = 0; i < AptFilterCount; ++i) {
        m_optAptFilter[i] = new QRadioButton(vAptFilters[i], m_fraAptFilter);
        m_optAptFilter[i]->setObjectName(QStringLiteral("optAptFilter(%1)").arg(i));
        m_optAptFilter[i]->setAccessibleName(vAptFilters[i]);
        pAptGroup->addButton(m_optAptFilter[i], i);
        connect(m_optAptFilter[i], &QRadioButton::clicked, this, [this, i] { optAptFilter_Click(i); });
    }
    m_optAptFilter[0]->setChecked(true);

    m_fraCategory = NewFrame(QStringLiteral("fraCategory"), tr("Appointment Category"), m_fraToday);
    // The position is the number that AptFiltered carries as the category, so All is sent as 0 and
    // Meetings as 2.
    const QString vCategories[CategoryCount] = {tr("All"),      tr("Conf Calls"),
                                                tr("Meetings"), tr("Personal"),
                                                tr("Holidays"), tr("Misc")};
    auto* pCategoryGroup = new QButtonGroup(this);
    for (int i = 0; i < CategoryCount; ++i) {
        m_optCategory[i] = new QRadioButton(vCategories[i], m_fraCategory);
        m_optCategory[i]->setObjectName(QStringLiteral("optCategory(%1)").arg(i));
        m_optCategory[i]->setAccessibleName(vCategories[i]);
        pCategoryGroup->addButton(m_optCategory[i], i);
        connect(m_optCategory[i], &QRadioButton::clicked, this, [this, i] { optCategory_Click(i); });
    }
    m_optCategory[0]->setChecked(true);

    m_grdAppointments = new DataGrid(m_fraToday);
    m_grdAppointments->setObjectName(QStringLiteral("grdAppointments"));
    // Room for the descriptions; the dates and short texts take what they need.
    m_grdAppointments->SetColumns({Hidden("ID"), Column(QT_TRANSLATE_NOOP("GridColumn", "Date"), "AptDate", 1400, kTaskDate), Column(QT_TRANSLATE_NOOP("GridColumn", "Time"), "AptTime", 1300),
                                   Column(QT_TRANSLATE_NOOP("GridColumn", "Appointment"), "Appointment", 0)});
    m_grdAppointments->setAccessibleName(tr("Appointments"));
    m_grdAppointments->View()->setAccessibleName(tr("Appointments"));
    connect(m_grdAppointments, &DataGrid::DblClick, this, [this] { Q_EMIT ModifyAppointment(EditRequest::Edit); });
    connect(m_grdAppointments, &DataGrid::KeyDown, this, &frmToday::grdAppointments_KeyDown);
    connect(m_grdAppointments, &DataGrid::MouseDown, this, &frmToday::grdAppointments_MouseDown);

    m_fraTasks = NewFrame(QStringLiteral("fraTasks"), tr("Tasks"), this);
    m_grdMngTasks = new DataGrid(m_fraTasks);
    m_grdMngTasks->setObjectName(QStringLiteral("grdMngTasks"));
    m_grdMngTasks->SetColumns({Hidden("ID"), Hidden("Assigned"), Column(QT_TRANSLATE_NOOP("GridColumn", "Complete"), "Complete", 1500, kTaskDate),
                               Column(QT_TRANSLATE_NOOP("GridColumn", "Priority"), "Priority", 900), Column(QT_TRANSLATE_NOOP("GridColumn", "Description"), "Description", 3200),
                               Column(QT_TRANSLATE_NOOP("GridColumn", "Project"), "Project", 1700), Column(QT_TRANSLATE_NOOP("GridColumn", "Source"), "Source", 1200)});
    m_grdMngTasks->SetCaption(tr(kMngSorted) + tr("Complete"));
    m_grdAsgTasks = new DataGrid(m_fraTasks);
    m_grdAsgTasks->setObjectName(QStringLiteral("grdAsgTasks"));
    m_grdAsgTasks->SetColumns({Hidden("ID"), Column(QT_TRANSLATE_NOOP("GridColumn", "Assigned"), "Assigned", 1400),
                               Column(QT_TRANSLATE_NOOP("GridColumn", "Complete"), "Complete", 1500, kTaskDate), Column(QT_TRANSLATE_NOOP("GridColumn", "Description"), "Description", 2400),
                               Column(QT_TRANSLATE_NOOP("GridColumn", "Project"), "Project", 1500), Column(QT_TRANSLATE_NOOP("GridColumn", "Source"), "Source", 1000),
                               Column(QT_TRANSLATE_NOOP("GridColumn", "Priority"), "Priority", 900)});
    m_grdAsgTasks->SetCaption(tr(kAsgSorted) + tr("Complete"));
    connect(m_grdMngTasks, &DataGrid::HeadClick, this, &frmToday::grdMngTasks_HeadClick);
    connect(m_grdAsgTasks, &DataGrid::HeadClick, this, &frmToday::grdAsgTasks_HeadClick);
    for (const TaskGrid eGrid : {TaskGrid::Manager, TaskGrid::Assigned}) {
        DataGrid* pGrid = TaskGridControl(eGrid);
        connect(pGrid, &DataGrid::DblClick, this, [this, eGrid] { Q_EMIT ModifyTask(eGrid, EditRequest::Edit); });
        connect(pGrid, &DataGrid::KeyDown, this,
                [this, eGrid](short iKeyCode, short) { grdTasks_KeyDown(eGrid, iKeyCode); });
        connect(pGrid, &DataGrid::MouseDown, this,
                [this, eGrid](short iButton, short, const QPoint& pt) { grdTasks_MouseDown(eGrid, iButton, pt); });
    }

    // One control array over both frames: 0-6 the manager's, 7-13 the assigned options.
    const QString vFrames[2] = {tr("Manager's Task Time Filter"),
                                tr("Assigned Task Time Filter")};
    for (int g = 0; g < 2; ++g) {
        m_fraTaskFilter[g] = NewFrame(QStringLiteral("fraTaskFilter(%1)").arg(g), vFrames[g], m_fraTasks);
        // One group for each frame, so that choosing a manager's option leaves the assigned choice
        // as it is.
        auto* pGroup = new QButtonGroup(this);
        for (int n = 0; n < 7; ++n) {
            // The second frame starts at 7, so g = 1 and n = 3 give option 10. Where n is 1 to 5
            // the caption is left blank here, as it depends on the day and comes from PrepareDay.
            const int i = g * 7 + n;
            const QString sCaption = n == 0 ? tr("<= Today") : n == 6 ? tr("All") : QString();
            m_optMngFilter[i] = new QRadioButton(sCaption, m_fraTaskFilter[g]);
            m_optMngFilter[i]->setObjectName(QStringLiteral("optMngFilter(%1)").arg(i));
            m_optMngFilter[i]->setAccessibleName(sCaption);
            pGroup->addButton(m_optMngFilter[i], i);
            connect(m_optMngFilter[i], &QRadioButton::clicked, this, [this, i] { optMngFilter_Click(i); });
        }
        m_optMngFilter[g * 7]->setChecked(true);
    }

    const QString vReports[3] = {tr("Priority Report"), tr("Assigned Report"),
                                 tr("Appt Report")};
    for (int i = 0; i < 3; ++i) {
        m_cmdReport[i] = NewButton(QStringLiteral("cmdReport(%1)").arg(i), vReports[i], i == 2 ? m_fraToday : m_fraTasks);
        connect(m_cmdReport[i], &QPushButton::clicked, this, [this, i] { cmdReport_Click(i); });
    }
    const QString vActions[2] = {tr("Add Mng Task"), tr("Add Asg Task")};
    for (const TaskGrid eGrid : {TaskGrid::Manager, TaskGrid::Assigned}) {
        // The enum value is also the index of the button and its caption, so Manager must stay 0
        // and Assigned 1.
        const int i = static_cast<int>(eGrid);
        m_cmdAction[i] = NewButton(QStringLiteral("cmdAction(%1)").arg(i), vActions[i], m_fraTasks);
        connect(m_cmdAction[i], &QPushButton::clicked, this,
                [this, eGrid] { Q_EMIT ModifyTask(eGrid, EditRequest::Add); });
    }
    // The window's default button: Enter adds a manager's task (see keyPressEvent).
    m_cmdAction[0]->setDefault(true);

    m_timApt = new QTimer(this);
    m_timApt->setObjectName(QStringLiteral("timApt"));
    // 60000 milliseconds, so a change of date is normally noticed within a minute. The constructor
    // starts the timer, not this method.
    m_timApt->setInterval(DayCheckInterval);
    connect(m_timApt, &QTimer::timeout, this, &frmToday::timApt_Timer);

    // Entry numbers count the dash, so Cancel Menu is 4 and not 3. The actions read m_PopupGrid
    // when they are triggered, not when they are connected, so they act on the grid last pressed.
    m_mnuPop = new PopupMenu(tr("Task"), QStringLiteral("mnuTaskEdit"),
                             {tr("Terminate"), tr("Edit"), tr("Delete"),
                              QStringLiteral("-"), tr("Cancel Menu")},
                             this);
    connect(m_mnuPop->Entry(0), &QAction::triggered, this,
            [this] { Q_EMIT PopUpMenu(PopMode::Terminate, m_PopupGrid); });
    connect(m_mnuPop->Entry(1), &QAction::triggered, this,
            [this] { Q_EMIT ModifyTask(m_PopupGrid, EditRequest::Edit); });
    connect(m_mnuPop->Entry(2), &QAction::triggered, this,
            [this] { Q_EMIT ModifyTask(m_PopupGrid, EditRequest::Delete); });
    // "Cancel Menu" only closes the menu.
    connect(m_mnuPop->Entry(4), &QAction::triggered, m_mnuPop, &QMenu::hide);
    m_mnuApt = new PopupMenu(tr("Appointment"), QStringLiteral("mnuAptItem"),
                             {tr("Edit"), tr("Delete"), QStringLiteral("-"),
                              tr("Cancel Menu")},
                             this);
    m_mnuApt->setObjectName(QStringLiteral("mnuApt"));
    connect(m_mnuApt->Entry(0), &QAction::triggered, this, [this] { Q_EMIT ModifyAppointment(EditRequest::Edit); });
    connect(m_mnuApt->Entry(1), &QAction::triggered, this, [this] { Q_EMIT ModifyAppointment(EditRequest::Delete); });
    connect(m_mnuApt->Entry(3), &QAction::triggered, m_mnuApt, &QMenu::hide);

    // The exchange with other calendar programs, beside the appointments' report.
    m_cmdCalendar = NewButton(QStringLiteral("cmdCalendar"), QStringLiteral("iCalendar"), m_fraToday);
    m_mnuCalendar = new PopupMenu(QStringLiteral("iCalendar"), QStringLiteral("mnuCalendarItem"),
                                  {tr("Export Day..."), tr("Export Week..."),
                                   tr("Export Range..."), tr("Import...")},
                                  this);
    m_mnuCalendar->setObjectName(QStringLiteral("mnuCalendar"));
    // With a menu set, pressing the button opens it, so the button's own clicked signal needs no
    // handler.
    m_cmdCalendar->setMenu(m_mnuCalendar);
    // AptRange values double as entry numbers 0 to 2, and Import follows as 3. A new range added
    // to the enum and the menu would move Import on by one.
    for (const AptRange eRange : {AptRange::Day, AptRange::Week, AptRange::Chosen})
        connect(m_mnuCalendar->Entry(static_cast<int>(eRange)), &QAction::triggered, this,
                [this, eRange] { Q_EMIT ExportAppointments(eRange); });
    connect(m_mnuCalendar->Entry(3), &QAction::triggered, this, &frmToday::ImportCalendar);
}

// Arranges the controls that BuildControls created, so it must run after it. Adding a control to a
// layout can give it a new parent: the two outer frames move from the window to the scrolled
// content widget.
void frmToday::BuildLayout()
{
    const int iDpi = logicalDpiX();
    auto fnPixels = [iDpi](int iTwips) { return Twips::ToPixels(iTwips, iDpi); };
    const int iButtonWidth = fnPixels(1500);

    // Appointments: calendar over its time filter on the left; categories, grid and report right.
    auto* pAptFilter = new QGridLayout(m_fraAptFilter);
    for (int i = 0; i < AptFilterCount; ++i)
        pAptFilter->addWidget(m_optAptFilter[i], i / 2, i % 2);
    // Two rows of three, so that the calendar and the grid share the width.
    auto* pCategory = new QGridLayout(m_fraCategory);
    for (int i = 0; i < CategoryCount; ++i)
        pCategory->addWidget(m_optCategory[i], i / 3, i % 3);
    pCategory->setColumnStretch(3, 1);

    m_calAppointments->setFixedSize(fnPixels(3900), fnPixels(2700));
    auto* pLeft = new QVBoxLayout;
    pLeft->addWidget(m_calAppointments);
    pLeft->addWidget(m_fraAptFilter);
    pLeft->addStretch();

    auto* pAptButtons = new QHBoxLayout;
    pAptButtons->addStretch();
    m_cmdCalendar->setMinimumWidth(iButtonWidth);
    pAptButtons->addWidget(m_cmdCalendar);
    m_cmdReport[2]->setMinimumWidth(iButtonWidth);
    pAptButtons->addWidget(m_cmdReport[2]);
    auto* pRight = new QVBoxLayout;
    pRight->addWidget(m_fraCategory);
    pRight->addWidget(m_grdAppointments, 1);
    pRight->addLayout(pAptButtons);

    auto* pToday = new QHBoxLayout(m_fraToday);
    pToday->addLayout(pLeft);
    pToday->addLayout(pRight, 1);

    // Tasks: each grid with its time filter and, below the filter, its two buttons side by side.
    auto* pTasks = new QGridLayout(m_fraTasks);
    DataGrid* const vGrids[2] = {m_grdMngTasks, m_grdAsgTasks};
    QPushButton* const vButtons[2][2] = {{m_cmdReport[0], m_cmdAction[0]}, {m_cmdReport[1], m_cmdAction[1]}};
    for (int g = 0; g < 2; ++g) {
        auto* pFilter = new QGridLayout(m_fraTaskFilter[g]);
        pFilter->setVerticalSpacing(1);
        // Filled downwards, four to a column: options 0 to 3 stand in column 0 and 4 to 6 in
        // column 1, so n = 5 lands in row 1, column 1.
        for (int n = 0; n < 7; ++n)
            pFilter->addWidget(m_optMngFilter[g * 7 + n], n % 4, n / 4);
        auto* pButtons = new QHBoxLayout;
        for (QPushButton* cmd : vButtons[g]) {
            cmd->setMinimumWidth(iButtonWidth);
            pButtons->addWidget(cmd);
        }
        auto* pSide = new QVBoxLayout;
        pSide->addWidget(m_fraTaskFilter[g]);
        pSide->addStretch();
        pSide->addLayout(pButtons);
        pTasks->addWidget(vGrids[g], g, 0);
        pTasks->addLayout(pSide, g, 1);
    }
    pTasks->setColumnStretch(0, 1);

    // The controls scroll inside the window where the main window's area is too small.
    m_scrContent = new QScrollArea(this);
    m_scrContent->setObjectName(QStringLiteral("scrContent"));
    m_scrContent->setAccessibleName(tr("Agenda"));
    m_scrContent->setFrameShape(QFrame::NoFrame);
    m_scrContent->setWidgetResizable(true);
    auto* pContent = new QWidget;
    pContent->setObjectName(QStringLiteral("picContent"));
    pContent->setAccessibleName(tr("Agenda"));
    auto* pContentLayout = new QVBoxLayout(pContent);
    pContentLayout->addWidget(m_fraToday, 4);
    pContentLayout->addWidget(m_fraTasks, 7);
    // Set once the content has its layout, as QScrollArea requires; the scroll area then owns the
    // widget.
    m_scrContent->setWidget(pContent);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_scrContent);
}

// Called at construction and again from eventFilter. It starts from the designed size, raises it
// to the content's minimum, then cuts it to the area, so the area wins when the two conflict.
void frmToday::FitFrame()
{
    // A fixed border: the designed size, or what the controls need if more, within the main
    // window's area; beyond the area they scroll.
    QWidget* pFrame = Frame() ? static_cast<QWidget*>(Frame()) : this;
    const QMargins oBorder = Frame() ? Frame()->contentsMargins() : QMargins();
    // Measured as they will be drawn.
    m_scrContent->widget()->ensurePolished();
    // The hint covers the content only; the frame's margins are added because the fixed size set
    // at the end applies to the whole frame.
    const QSize oNeed = m_scrContent->widget()->minimumSizeHint()
                        + QSize(oBorder.left() + oBorder.right(), oBorder.top() + oBorder.bottom());
    QSize oSize = QSize(Twips::ToPixels(kWidthTwips, logicalDpiX()), Twips::ToPixels(kHeightTwips, logicalDpiY()))
                      .expandedTo(oNeed);
    if (Frame() && Frame()->mdiArea()) {
        const QSize oArea = Frame()->mdiArea()->viewport()->size();
        oSize = oSize.boundedTo(oArea);
        // And inside the area, as far as it goes.
        const QPoint ptAt = pFrame->pos();
        // In an area 1000 wide, a frame 840 wide may start at 160 at most, so one at 300 moves to
        // 160. Where the size was cut to the area the limit is 0. The size has to be cut first,
        // because these limits depend on it.
        pFrame->move(std::clamp(ptAt.x(), 0, std::max(0, oArea.width() - oSize.width())),
                     std::clamp(ptAt.y(), 0, std::max(0, oArea.height() - oSize.height())));
    }
    pFrame->setFixedSize(oSize);
}

// Watches the two objects the constructor registered: a Resize of the area's viewport, and a
// LayoutRequest of the content, which Qt posts when new captions or size hints change its layout.
// The event is only observed here; the base class decides the result.
bool frmToday::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const bool bArea = Frame() && Frame()->mdiArea() && pWatched == Frame()->mdiArea()->viewport();
    if ((bArea && pEvent->type() == QEvent::Resize)
        || (pWatched == m_scrContent->widget() && pEvent->type() == QEvent::LayoutRequest))
        FitFrame();
    return MdiChild::eventFilter(pWatched, pEvent);
}

QDate frmToday::Today() const
{
    // An empty std::function tests false, so the program's clock is the fallback; calling the
    // empty one would throw.
    return m_fnToday ? m_fnToday() : ProgramClock::Today();
}

void frmToday::SetCaptionOf(QRadioButton* opt, const QString& sCaption)
{
    opt->setText(sCaption);
    opt->setAccessibleName(sCaption);
}

// Dates the window from a single reading of Today(), so calendar, title and captions agree even if
// midnight passes meanwhile. It runs at construction and from timApt_Timer. Storing m_CurrentDay
// is what keeps the timer from resetting everything again at the next tick.
void frmToday::PrepareDay()
{
    const QDate dToday = Today();
    m_calAppointments->setSelectedDate(dToday);
    m_CurrentDay = dToday;
    SetCaption(tr("Today is ") + DisplayFormat::Format(dToday, QStringLiteral("Long Date")));
    // On a Monday, n = 1 names Tuesday and n = 5 names Saturday. Options 0 and 6 keep their fixed
    // captions, and n + 7 is the same option in the assigned frame, so 3 goes with 10.
    for (int n = 1; n <= 5; ++n) {
        const QString sCaption = QStringLiteral("<= ") + DisplayFormat::Format(dToday.addDays(n), QStringLiteral("ddd"));
        SetCaptionOf(m_optMngFilter[n], sCaption);
        SetCaptionOf(m_optMngFilter[n + 7], sCaption);
    }
}

// ---- controls ---------------------------------------------------------------------------

QRadioButton* frmToday::optAptFilter(int iIndex) const
{
    // An index outside the array gives null instead of reading past it, as in the accessors for
    // the other control arrays below; a caller with an unchecked index must expect null.
    return iIndex >= 0 && iIndex < AptFilterCount ? m_optAptFilter[iIndex] : nullptr;
}

QRadioButton* frmToday::optCategory(int iIndex) const
{
    return iIndex >= 0 && iIndex < CategoryCount ? m_optCategory[iIndex] : nullptr;
}

QGroupBox* frmToday::fraTaskFilter(int iIndex) const
{
    return iIndex >= 0 && iIndex < 2 ? m_fraTaskFilter[iIndex] : nullptr;
}

QRadioButton* frmToday::optMngFilter(int iIndex) const
{
    return iIndex >= 0 && iIndex < MngFilterCount ? m_optMngFilter[iIndex] : nullptr;
}

QPushButton* frmToday::cmdReport(int iIndex) const
{
    return iIndex >= 0 && iIndex < 3 ? m_cmdReport[iIndex] : nullptr;
}

QPushButton* frmToday::cmdAction(int iIndex) const
{
    return iIndex >= 0 && iIndex < 2 ? m_cmdAction[iIndex] : nullptr;
}

QAction* frmToday::mnuTaskEdit(int iIndex) const
{
    return m_mnuPop->Entry(iIndex);
}

QAction* frmToday::mnuAptItem(int iIndex) const
{
    return m_mnuApt->Entry(iIndex);
}

QAction* frmToday::mnuCalendarItem(int iIndex) const
{
    return m_mnuCalendar->Entry(iIndex);
}

// May differ from SelectedDate(): it also follows the return to today and moves made with the
// keyboard, while m_SelectedDate changes only in calAppointments_Click.
QDate frmToday::CalendarDate() const
{
    return m_calAppointments->selectedDate();
}

// ---- events -----------------------------------------------------------------------------

void frmToday::keyPressEvent(QKeyEvent* pEvent)
{
    // Reached when the focused control leaves the key unhandled. With a modifier held the key goes
    // to the base class. click() acts as a press of the button, so its connection emits
    // ModifyTask, and a disabled button does nothing.
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) && pEvent->modifiers() == Qt::NoModifier) {
        m_cmdAction[0]->click();
        return;
    }
    MdiChild::keyPressEvent(pEvent);
}

void frmToday::calAppointments_Click(QDate dDate)
{
    // Stored before any event, so that a receiver can read the day through SelectedDate().
    m_SelectedDate = dDate;
    // Choosing "Selected" filters on the clicked day; when it is chosen already, filter again.
    if (!m_optAptFilter[3]->isChecked()) {
        // setChecked does not emit clicked, so the handler is called by hand; it emits
        // AptFiltered, and returning here avoids a second one.
        m_optAptFilter[3]->setChecked(true);
        optAptFilter_Click(3);
        return;
    }
    Q_EMIT AptFiltered(AptMode::Selected, m_AptCategory);
}

void frmToday::calAppointments_DblClick(QDate dDate)
{
    m_AddAptDate = dDate;
    Q_EMIT ModifyAppointment(EditRequest::Add);
}

void frmToday::optAptFilter_Click(int iIndex)
{
    // The first option moves the calendar's selection back to the current day; the other filters
    // leave it alone.
    if (iIndex == 0)
        m_calAppointments->setSelectedDate(Today());
    m_AptMode = AptMode(iIndex);
    Q_EMIT AptFiltered(m_AptMode, m_AptCategory);
}

void frmToday::optCategory_Click(int iIndex)
{
    // The mode last chosen is sent along, so a receiver gets the full filter from one event:
    // Meetings under Week sends mode 2 and category 2.
    m_AptCategory = iIndex;
    Q_EMIT AptFiltered(m_AptMode, m_AptCategory);
}

void frmToday::optMngFilter_Click(int iIndex)
{
    // The full index is sent, not one counted within the frame: option 9 is the third of the
    // assigned options and goes out as Assigned with 9.
    Q_EMIT FilterTasks(iIndex > 6 ? TaskGrid::Assigned : TaskGrid::Manager, iIndex);
}

void frmToday::cmdReport_Click(int iIndex)
{
    static constexpr tRptType vKeys[3] = {rtToday, rtTodayAssigned, rtAppointmentSummary};
    Q_EMIT Report(vKeys[iIndex]);
}

void frmToday::grdAppointments_KeyDown(short iKeyCode, short iShift)
{
    Q_UNUSED(iShift);
    if (iKeyCode == kDeleteKey)
        Q_EMIT ModifyAppointment(EditRequest::Delete);
}

void frmToday::grdAppointments_MouseDown(short iButton, short iShift, const QPoint& ptPosition)
{
    Q_UNUSED(iShift);
    // The position is relative to the grid, while popup() takes screen coordinates. popup()
    // returns at once; the chosen entry emits later.
    if (iButton == kRightButton)
        m_mnuApt->popup(m_grdAppointments->mapToGlobal(ptPosition));
}

void frmToday::grdMngTasks_HeadClick(short iColIndex)
{
    // The event carries the data field, which is the same in each language, while the caption uses
    // the heading the user sees.
    Q_EMIT SortGrid(TaskGrid::Manager, m_grdMngTasks->ColumnDataField(iColIndex));
    m_grdMngTasks->SetCaption(tr(kMngSorted) + m_grdMngTasks->ColumnCaption(iColIndex));
}

void frmToday::grdAsgTasks_HeadClick(short iColIndex)
{
    Q_EMIT SortGrid(TaskGrid::Assigned, m_grdAsgTasks->ColumnDataField(iColIndex));
    m_grdAsgTasks->SetCaption(tr(kAsgSorted) + m_grdAsgTasks->ColumnCaption(iColIndex));
}

void frmToday::grdTasks_KeyDown(TaskGrid tType, short iKeyCode)
{
    if (iKeyCode == kDeleteKey)
        Q_EMIT ModifyTask(tType, EditRequest::Delete);
}

void frmToday::grdTasks_MouseDown(TaskGrid eGrid, short iButton, const QPoint& ptPosition)
{
    // Set for any button and before the menu opens, since the menu entries read it when they fire.
    m_PopupGrid = eGrid;
    if (iButton == kRightButton)
        m_mnuPop->popup(TaskGridControl(eGrid)->mapToGlobal(ptPosition));
}

DataGrid* frmToday::TaskGridControl(TaskGrid eGrid) const
{
    return eGrid == TaskGrid::Manager ? m_grdMngTasks : m_grdAsgTasks;
}

void frmToday::timApt_Timer()
{
    // Compares dates, not elapsed time, so a clock set back to an earlier day also counts as a
    // change.
    if (Today() == m_CurrentDay)
        return;
    // A new day: new captions, then every option group back to its first option.
    PrepareDay();
    // Each handler is called by hand because setChecked emits no clicked. This also makes
    // receivers filter again for the new day where the first option was already checked. The
    // category comes last: the AptFiltered event before it still carries the old category, and the
    // final one carries mode 0 with category 0.
    m_optMngFilter[0]->setChecked(true);
    optMngFilter_Click(0);
    m_optMngFilter[7]->setChecked(true);
    optMngFilter_Click(7);
    m_optAptFilter[0]->setChecked(true);
    optAptFilter_Click(0);
    m_optCategory[0]->setChecked(true);
    optCategory_Click(0);
}

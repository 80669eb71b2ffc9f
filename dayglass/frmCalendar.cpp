#include "dayglass/frmCalendar.h"

#include "dayglass/TwipScale.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

frmCalendar::frmCalendar(QWidget* pParent)
    : QDialog(pParent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(tr("Ain't no caption"));
    // The caption is never shown; a screen reader hears what the window is for.
    setAccessibleName(tr("Choose a date"));

    const TwipScale oScale(this);
    setFixedSize(oScale.ToPixelsX(2640), oScale.ToPixelsY(2340));

    calCalendar = new QCalendarWidget(this);
    calCalendar->setObjectName(QStringLiteral("calCalendar"));
    calCalendar->setAccessibleName(tr("Calendar"));
    // Seven columns must fit the narrow window: no week numbers, one letter per day name, and
    // columns allowed below the header's usual minimum width.
    calCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calCalendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    if (auto* pDays = calCalendar->findChild<QTableView*>()) {
        pDays->horizontalHeader()->setMinimumSectionSize(1);
        m_Days = pDays;
    }
    // Placed so that the month view's own border lies just outside the window.
    calCalendar->setGeometry(oScale.ToPixelsX(-30), oScale.ToPixelsY(-30),
                             oScale.ToPixelsX(2700), oScale.ToPixelsY(2370));
    connect(calCalendar, &QCalendarWidget::clicked, this, &frmCalendar::calCalendar_clicked);
    NameParts();
    // The days have the focus once the window shows, so that a screen reader follows the day.
    calCalendar->setFocus(Qt::PopupFocusReason);

    // Every key reaches the window before the month view's parts see it.
    installEventFilter(this);
    for (QWidget* pChild : findChildren<QWidget*>())
        pChild->installEventFilter(this);
}

void frmCalendar::NameParts()
{
    // The month view's own parts, known by the names the toolkit gives them; the month and
    // year buttons are read by their captions.
    const std::pair<const char*, const char*> vNames[] = {
        {"qt_calendar_navigationbar", "Month and year"},
        {"qt_calendar_prevmonth", "Previous month"},
        {"qt_calendar_nextmonth", "Next month"},
        {"qt_calendar_yearedit", "Year"},
        {"qt_calendar_calendarview", "Days"},
    };
    for (const auto& [szObject, szName] : vNames)
        if (auto* pPart = calCalendar->findChild<QWidget*>(QLatin1String(szObject)))
            pPart->setAccessibleName(QLatin1String(szName));
    if (auto* pMonth = calCalendar->findChild<QWidget*>(QStringLiteral("qt_calendar_monthbutton")))
        pMonth->setAccessibleDescription(tr("Choose the month"));
    if (auto* pYear = calCalendar->findChild<QWidget*>(QStringLiteral("qt_calendar_yearbutton")))
        pYear->setAccessibleDescription(tr("Choose the year"));
}

void frmCalendar::SetSelectedDate(const QDate& dDate)
{
    // A date beyond the month view's range selects its nearest end.
    calCalendar->setSelectedDate(dDate);
    const QDate dSelected = calCalendar->selectedDate();
    calCalendar->setCurrentPage(dSelected.year(), dSelected.month());
}

QDate frmCalendar::SelectedDate() const
{
    return calCalendar->selectedDate();
}

bool frmCalendar::IsDayKeyTarget(const QObject* pWatched) const
{
    // Not the year editor nor the month menu: their keys are their own.
    return pWatched == this || pWatched == calCalendar
           || (m_Days && (pWatched == m_Days || pWatched == m_Days->viewport()));
}

std::optional<QDate> frmCalendar::MovedDate(const QKeyEvent& oKey) const
{
    const QDate dSelected = calCalendar->selectedDate();
    const int iAcross = isRightToLeft() ? -1 : 1;
    switch (oKey.key()) {
    case Qt::Key_Left: return dSelected.addDays(-iAcross);
    case Qt::Key_Right: return dSelected.addDays(iAcross);
    case Qt::Key_Up: return dSelected.addDays(-7);
    case Qt::Key_Down: return dSelected.addDays(7);
    case Qt::Key_PageUp: return dSelected.addMonths(-1);
    case Qt::Key_PageDown: return dSelected.addMonths(1);
    default: return std::nullopt;
    }
}

bool frmCalendar::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::KeyPress)
        return QDialog::eventFilter(pWatched, pEvent);
    const auto& oKey = *static_cast<QKeyEvent*>(pEvent);
    if (oKey.key() == Qt::Key_Escape) {
        m_UserDate = QString();
        hide();
        return true;
    }
    if (!IsDayKeyTarget(pWatched))
        return QDialog::eventFilter(pWatched, pEvent);
    if (oKey.key() == Qt::Key_Return || oKey.key() == Qt::Key_Enter) {
        calCalendar_clicked(calCalendar->selectedDate());
        return true;
    }
    if (const std::optional<QDate> dMoved = MovedDate(oKey)) {
        SetSelectedDate(*dMoved);
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void frmCalendar::calCalendar_clicked(QDate dDate)
{
    m_UserDate = dDate.toString(QStringLiteral("MM/dd/yyyy"));
    hide();
}

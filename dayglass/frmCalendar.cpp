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
    setWindowTitle(QStringLiteral("Ain't no caption"));
    setAccessibleName(windowTitle());

    const TwipScale oScale(this);
    setFixedSize(oScale.ToPixelsX(2640), oScale.ToPixelsY(2340));

    calCalendar = new QCalendarWidget(this);
    calCalendar->setObjectName(QStringLiteral("calCalendar"));
    calCalendar->setAccessibleName(QStringLiteral("Calendar"));
    // Seven columns must fit the narrow window: no week numbers, one letter per day name, and
    // columns allowed below the header's usual minimum width.
    calCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calCalendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    if (auto* pDays = calCalendar->findChild<QTableView*>())
        pDays->horizontalHeader()->setMinimumSectionSize(1);
    // Placed so that the month view's own border lies just outside the window.
    calCalendar->setGeometry(oScale.ToPixelsX(-30), oScale.ToPixelsY(-30),
                             oScale.ToPixelsX(2700), oScale.ToPixelsY(2370));
    connect(calCalendar, &QCalendarWidget::clicked, this, &frmCalendar::calCalendar_clicked);

    // Every key reaches the window before the month view's parts see it.
    installEventFilter(this);
    for (QWidget* pChild : findChildren<QWidget*>())
        pChild->installEventFilter(this);
}

void frmCalendar::SetSelectedDate(const QDate& dDate)
{
    calCalendar->setSelectedDate(dDate);
    calCalendar->setCurrentPage(dDate.year(), dDate.month());
}

QDate frmCalendar::SelectedDate() const
{
    return calCalendar->selectedDate();
}

bool frmCalendar::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape) {
        m_UserDate = QString();
        hide();
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void frmCalendar::calCalendar_clicked(QDate dDate)
{
    m_UserDate = dDate.toString(QStringLiteral("MM/dd/yyyy"));
    hide();
}

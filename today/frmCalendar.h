#pragma once

#include "app/common/MdiChild.h"

#include <QDate>

class QCalendarWidget;

// Three consecutive months, this one at the top, for looking dates up. It holds no data and
// raises no events; the views are set once when the window loads and never follow the clock.
class frmCalendar : public MdiChild
{
    Q_OBJECT

public:
    // dToday stands for the day the window is opened on.
    explicit frmCalendar(const QDate& dToday = QDate::currentDate());

    QCalendarWidget* calNow() const { return m_calNow; }
    QCalendarWidget* calNow1() const { return m_calNow1; }
    QCalendarWidget* calNow2() const { return m_calNow2; }

protected:
    // Nobody keeps the window: it goes when it closes.
    void Unload() override { deleteLater(); }

private:
    QCalendarWidget* m_calNow = nullptr;
    QCalendarWidget* m_calNow1 = nullptr;
    QCalendarWidget* m_calNow2 = nullptr;
};

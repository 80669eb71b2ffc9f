#pragma once

#include "dayglass/DayglassExport.h"

#include <QDate>
#include <QDialog>
#include <QVariant>

#include <optional>

class QCalendarWidget;
class QKeyEvent;
class QTableView;

// The month calendar that drops down below a date control. Shown modally; a date click,
// Enter or Esc hides it, and UserDate tells which way it ended. The arrow keys move the
// selected day (a day left and right, a week up and down), Page Up and Page Down a month.
class DAYGLASS_EXPORT frmCalendar : public QDialog
{
    Q_OBJECT

public:
    explicit frmCalendar(QWidget* pParent = nullptr);

    // The clicked date as "mm/dd/yyyy"; the empty text after Esc; "nothing" otherwise.
    QVariant UserDate() const { return m_UserDate; }

    void SetSelectedDate(const QDate& dDate);
    QDate SelectedDate() const;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private Q_SLOTS:
    void calCalendar_clicked(QDate dDate);

private:
    void NameParts();
    bool IsDayKeyTarget(const QObject* pWatched) const;
    std::optional<QDate> MovedDate(const QKeyEvent& oKey) const;

    QCalendarWidget* calCalendar;
    QTableView* m_Days = nullptr;
    QVariant m_UserDate;
};

#pragma once

#include "dayglass/DayglassExport.h"

#include <QDate>
#include <QDialog>
#include <QVariant>

class QCalendarWidget;

// The month calendar that drops down below a date control. Shown modally; a date click or
// Esc hides it, and UserDate tells which way it ended.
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
    QCalendarWidget* calCalendar;
    QVariant m_UserDate;
};

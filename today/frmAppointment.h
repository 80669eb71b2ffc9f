#pragma once

#include "data/ColumnWidth.h"

#include <QDialog>
#include <QVariant>
#include <memory>

class DateBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The modal appointment editor. It holds no data logic: its buttons raise Save and Report
// to the controller that opened it, and its properties convert between stored field values
// and what the controls show.
class frmAppointment : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(long ID READ ID WRITE SetID)
    Q_PROPERTY(long Mode READ Mode WRITE SetMode)
    Q_PROPERTY(QVariant Apt READ Apt WRITE SetApt)
    Q_PROPERTY(QVariant AptDate READ AptDate WRITE SetAptDate)
    Q_PROPERTY(QVariant AptTime READ AptTime WRITE SetAptTime)
    Q_PROPERTY(QVariant Notes READ Notes WRITE SetNotes)
    Q_PROPERTY(short Category READ Category WRITE SetCategory)

public:
    static constexpr int AppointmentMaxLength = ColumnWidth::Appointment;

    explicit frmAppointment(QWidget* pParent = nullptr);
    ~frmAppointment() override;

    long ID() const { return m_ID; }
    void SetID(long lID) { m_ID = lID; }
    // 0 new appointment, anything else an existing one; caption and "Report" follow.
    long Mode() const { return m_Mode; }
    void SetMode(long tMode);
    // The appointment's text; Null shows as empty text.
    QVariant Apt() const;
    void SetApt(const QVariant& vApt);
    // Null for an empty box, else the date as "mm/dd/yyyy"; writing Null leaves the box as it is.
    QVariant AptDate() const;
    void SetAptDate(const QVariant& vAptDate);
    // The typed time as "Medium Time" ("09:30 AM"); text that is no time comes back as typed.
    QVariant AptTime() const;
    void SetAptTime(const QVariant& vAptTime);
    // RTF markup; writing Null leaves the box as it is.
    QVariant Notes() const;
    void SetNotes(const QVariant& vNotes);
    // The item data of the selected category; writing one that no entry has changes nothing.
    short Category() const;
    void SetCategory(short iCategory);
    // The controller's answer to Save when the appointment was stored: only then does
    // "Save && Close" close.
    void SaveSucceeded() { m_bSaved = true; }

    QWidget* datApt() const;
    QLineEdit* txtTime() const { return m_txtTime; }
    QComboBox* cboCategory() const { return m_cboCategory; }
    QLineEdit* txtAppointment() const { return m_txtAppointment; }
    QTextEdit* txtNotes() const { return m_txtNotes; }
    QLabel* lblStatic(int iIndex) const;
    QPushButton* cmdAction(int iIndex) const;

Q_SIGNALS:
    void Save();
    void Report();

private:
    void BuildLayout();
    // Raises Save; true when the controller reported the appointment stored.
    bool RaiseSave();

    std::unique_ptr<DateBox> m_datApt;
    QLineEdit* m_txtTime = nullptr;
    QComboBox* m_cboCategory = nullptr;
    QLineEdit* m_txtAppointment = nullptr;
    QTextEdit* m_txtNotes = nullptr;
    QLabel* m_lblStatic[5] = {};
    QPushButton* m_cmdAction[4] = {};

    long m_ID = 0;
    long m_Mode = 0;
    bool m_bSaved = false;
};

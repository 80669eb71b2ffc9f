#pragma once

#include <QDate>
#include <QDialog>

#include <memory>

class DateBox;
class QLabel;
class QPushButton;

// Asks for a range of days: two date controls and OK/Cancel. OK is taken only with both
// dates given, the first not after the last.
class frmDateRange : public QDialog
{
    Q_OBJECT

public:
    frmDateRange(const QString& sTitle, const QString& sPrompt, QWidget* pParent = nullptr);
    ~frmDateRange() override;

    void SetRange(const QDate& dFrom, const QDate& dTo);
    // Invalid where a box is empty.
    QDate From() const;
    QDate To() const;

    QLabel* lblPrompt() const { return m_lblPrompt; }
    QWidget* datFrom() const;
    QWidget* datTo() const;
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

private Q_SLOTS:
    void cmdOK_Click();

private:
    QLabel* m_lblPrompt = nullptr;
    std::unique_ptr<DateBox> m_datFrom;
    std::unique_ptr<DateBox> m_datTo;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

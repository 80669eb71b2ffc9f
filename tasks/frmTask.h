#pragma once

#include "data/ColumnWidth.h"
#include "reports/ReportKinds.h"

#include <QDialog>
#include <QDate>
#include <QVariant>
#include <memory>

class DateBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;

// The modal task editor: the fields of one task, the status rules, the checks and the
// buttons. It holds no data logic; its opener answers Save and Report.
class frmTask : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QVariant Created READ Created WRITE SetCreated)
    Q_PROPERTY(long Mode READ Mode WRITE SetMode)
    Q_PROPERTY(long ID READ ID WRITE SetID)
    Q_PROPERTY(QString Assigned READ Assigned WRITE SetAssigned)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QVariant Notes READ Notes WRITE SetNotes)
    Q_PROPERTY(QString Priority READ Priority WRITE SetPriority)
    Q_PROPERTY(QString Scope READ Scope WRITE SetScope)
    Q_PROPERTY(QString Source READ Source WRITE SetSource)
    Q_PROPERTY(QVariant Start READ Start WRITE SetStart)
    Q_PROPERTY(QVariant Complete READ Complete WRITE SetComplete)
    Q_PROPERTY(QString Project READ Project WRITE SetProject)
    Q_PROPERTY(QString Status READ Status WRITE SetStatus)

public:
    static constexpr int DescriptionMaxLength = ColumnWidth::TaskDescription;

    explicit frmTask(QWidget* pParent = nullptr);
    ~frmTask() override;

    // A date, shown in the system's short date form; read back as a QDate.
    QVariant Created() const;
    void SetCreated(const QVariant& vCreated);
    // 0 new task, 1 existing task; the caption follows.
    long Mode() const { return m_Mode; }
    void SetMode(long tMode);
    long ID() const { return m_ID; }
    void SetID(long lID) { m_ID = lID; }
    QString Assigned() const;
    void SetAssigned(const QString& sAssigned);
    QString Description() const;
    void SetDescription(const QString& sDescription);
    // RTF markup; writing an empty value leaves the box as it is.
    QVariant Notes() const;
    void SetNotes(const QVariant& vNotes);
    QString Priority() const;
    void SetPriority(const QString& sPriority);
    QString Scope() const;
    void SetScope(const QString& sScope);
    QString Source() const;
    void SetSource(const QString& sSource);
    // Null for an empty box, else "mm/dd/yyyy"; writing an empty value leaves the box as it is.
    QVariant Start() const;
    void SetStart(const QVariant& vStart);
    QVariant Complete() const;
    void SetComplete(const QVariant& vComplete);
    QString Project() const;
    void SetProject(const QString& sProject);
    QString Status() const;
    void SetStatus(const QString& sStatus);

    // Shows why the task cannot be saved, if it cannot.
    bool ValidateTask();
    // The opener's answer to Save when the task was stored: only then does "Save && Close" close.
    void SaveSucceeded() { m_bSaved = true; }

    QTextEdit* txtDescription() const { return m_txtDescription; }
    QLabel* lblCreated() const { return m_lblCreated; }
    QComboBox* cboProject() const { return m_cboProject; }
    QComboBox* cboResource() const { return m_cboResource; }
    QComboBox* cboSource() const { return m_cboSource; }
    QComboBox* cboStatus() const { return m_cboStatus; }
    QWidget* datStart() const;
    QWidget* datComplete() const;
    QComboBox* cboPriority() const { return m_cboPriority; }
    QComboBox* cboScope() const { return m_cboScope; }
    QTextEdit* txtNotes() const { return m_txtNotes; }
    QGroupBox* fraReport() const { return m_fraReport; }
    QRadioButton* optExpType(int iIndex) const;
    QPushButton* cmdAction(int iIndex) const;

Q_SIGNALS:
    void Save();
    void Report(long lRecID, tRptMode tRptMode, tExpType tExpType);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private Q_SLOTS:
    void cboStatus_Click();
    void txtDescription_Change();

private:
    void BuildLayout();
    // Raises Save; true when the opener reported the task stored.
    bool RaiseSave();
    // The buttons' work: each validates first.
    void SaveTask();
    void SaveAndClose();
    void ExportTask();
    void PrintTask();

    QTextEdit* m_txtDescription = nullptr;
    QLabel* m_lblCreated = nullptr;
    QDate m_dCreated;
    QComboBox* m_cboProject = nullptr;
    QComboBox* m_cboResource = nullptr;
    QComboBox* m_cboSource = nullptr;
    QComboBox* m_cboStatus = nullptr;
    std::unique_ptr<DateBox> m_datStart;
    std::unique_ptr<DateBox> m_datComplete;
    QComboBox* m_cboPriority = nullptr;
    QComboBox* m_cboScope = nullptr;
    QTextEdit* m_txtNotes = nullptr;
    QGroupBox* m_fraReport = nullptr;
    QRadioButton* m_optExpType[3] = {};
    QPushButton* m_cmdAction[5] = {};
    QLabel* m_lblLabels[11] = {};

    long m_Mode = 0;
    long m_ID = 0;
    bool m_bTrimming = false;
    bool m_bSaved = false;
};

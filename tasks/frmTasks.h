#pragma once

#include "app/common/EditRequest.h"
#include "app/common/MdiChild.h"
#include "app/common/PopupMenu.h"
#include "reports/ReportKinds.h"

class DataGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// A task list window: the master list or one resource's tasks, with the resource filter,
// the report frames and the popup menu. It holds no data; its controller answers its events.
class frmTasks : public MdiChild
{
    Q_OBJECT

public:
    static constexpr int GridColumns = 11;

    frmTasks();

    // Empty for the master list, else the list of that resource's tasks.
    void Configure(const QString& sResource);

    QWidget* picControl() const { return m_picControl; }
    QGroupBox* fraFilter() const { return m_fraFilter; }
    QCheckBox* ChkNoFilter() const { return m_ChkNoFilter; }
    QComboBox* cboResource() const { return m_cboResource; }
    QPushButton* cmdAction(int iIndex) const;
    QPushButton* cmdExport() const { return m_cmdExport; }
    QGroupBox* fraMaster() const { return m_fraMaster; }
    QRadioButton* optMasterRptType(int iIndex) const;
    QPushButton* cmdReport(int iIndex) const;
    QGroupBox* fraRptType() const { return m_fraRptType; }
    QRadioButton* optRptType(int iIndex) const;
    QGroupBox* fraExp() const { return m_fraExp; }
    QRadioButton* optExp(int iIndex) const;
    QCheckBox* chkTerminated() const { return m_chkTerminated; }
    DataGrid* grdTasks() const { return m_grdTasks; }
    PopupMenu* mnuPop() const { return m_mnuPop; }
    QAction* mnuTaskEdit(int iIndex) const { return m_mnuPop->Entry(iIndex); }

Q_SIGNALS:
    void Modify(EditRequest eRequest);
    void Unloaded();
    void SortGrid(const QString& sCriteria);
    void ResourceLoaded(const QString& sCriteria);
    void AssgnReport(long tRptSubType, tRptMode tRptMode, tExpType tExpType, const QString& sResource, bool bTerminated);
    void MasterReport(tRptMode tRptMode, tRptType tRptType);
    void TerminateTask();
    // The rows the grid shows, in its order, to an iCalendar file.
    void ExportTasks();

protected:
    void Unload() override { Q_EMIT Unloaded(); }
    void resizeEvent(QResizeEvent* pEvent) override;

private Q_SLOTS:
    void ChkNoFilter_Click();
    void cboResource_Click();
    void grdTasks_DblClick();
    void grdTasks_HeadClick(short iColIndex);
    void grdTasks_KeyDown(short iKeyCode, short iShift);
    void grdTasks_MouseDown(short iButton, short iShift, const QPoint& ptPosition);

private:
    void BuildFilter();
    void BuildMasterFrame();
    void BuildAssignmentFrame();
    void BuildGrid();
    void BuildPanel();
    void SetReportFrame(bool bMaster);
    QPushButton* NewReportButton(int iIndex, const QString& sCaption, QWidget* pFrame);
    void RequestMasterReport(tRptMode eRptMode);
    void RequestAssgnReport(tRptMode eRptMode);

    QWidget* m_picControl = nullptr;
    QGroupBox* m_fraFilter = nullptr;
    QCheckBox* m_ChkNoFilter = nullptr;
    QComboBox* m_cboResource = nullptr;
    QPushButton* m_cmdAction[2] = {};
    QPushButton* m_cmdExport = nullptr;
    QGroupBox* m_fraMaster = nullptr;
    QRadioButton* m_optMasterRptType[3] = {};
    QPushButton* m_cmdReport[4] = {};
    QGroupBox* m_fraRptType = nullptr;
    QRadioButton* m_optRptType[2] = {};
    QGroupBox* m_fraExp = nullptr;
    QRadioButton* m_optExp[2] = {};
    QCheckBox* m_chkTerminated = nullptr;
    DataGrid* m_grdTasks = nullptr;
    PopupMenu* m_mnuPop = nullptr;
};

#pragma once

#include "app/common/MdiChild.h"

#include <memory>

class DataGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class clsDataService;
class clsPickList;
class clsProgConfig;
class clsTasks;
class StatusFilterRow;

// The tasks of one source in a grid, served by a task list controller of its own: add and
// edit tasks, sort by a heading, a report of the rows shown.
class frmSource : public MdiChild
{
    Q_OBJECT

public:
    frmSource();
    ~frmSource() override;

    // Re-reads the tasks.
    void RefreshTasks();
    void Display(std::shared_ptr<clsDataService> oDataService, std::shared_ptr<clsProgConfig> oProgConfig,
                 std::shared_ptr<clsPickList> oPickList, const QString& sSource);

    QString Source() const { return m_Source; }
    clsTasks* TaskList() const { return mo_Tasks.get(); }
    QGroupBox* fraTasks() const { return m_fraTasks; }
    QLabel* lblStatic(int iIndex) const;
    QCheckBox* chkExclude(int iIndex) const;
    QPushButton* cmdAction(int iIndex) const;
    DataGrid* grdTasks() const { return m_grdTasks; }

Q_SIGNALS:
    void Unloaded(const QString& sSource);

protected:
    void Unload() override;
    void resizeEvent(QResizeEvent* pEvent) override;

private Q_SLOTS:
    void grdTasks_DblClick();
    void grdTasks_HeadClick(short iColIndex);

private:
    void AddTask();
    void ShowReport();
    void RefreshStatusFilter();
    void ShowSortCaption();
    void ReleaseTaskList();

    QGroupBox* m_fraTasks = nullptr;
    std::unique_ptr<StatusFilterRow> m_StatusFilter;
    QPushButton* m_cmdAction[3] = {};
    DataGrid* m_grdTasks = nullptr;

    QString m_Source;
    QString m_SortCaption = QStringLiteral("Project");
    std::shared_ptr<clsDataService> m_DataService;
    std::shared_ptr<clsProgConfig> m_ProgConfig;
    std::shared_ptr<clsPickList> m_PickList;
    std::unique_ptr<clsTasks> mo_Tasks;
};

#pragma once

#include <QPointer>
#include <QWidget>

class DataGrid;
class QAction;
class QMdiSubWindow;
class QMenu;

// The archive window: the archived tasks in one grid and a popup menu. It holds no data
// logic; its controller answers MenuAction, Activate and Unloaded.
class frmArchive : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TaskMenuCount = 6;

    // A child of the main window when one is open, else a window of its own.
    explicit frmArchive(QWidget* pParent = nullptr);
    ~frmArchive() override;

    QString Caption() const;
    void SetCaption(const QString& sCaption);
    // Restored to its normal size, shown and in front.
    void BringForward();

    DataGrid* grdArchive() const { return m_grdArchive; }
    QMenu* mnuPop() const { return m_mnuPop; }
    QAction* mnuTask(int iIndex) const;
    // The main window's frame around this window, or nothing for a window of its own.
    QMdiSubWindow* Frame() const;

Q_SIGNALS:
    void Unloaded();
    void Activate();
    void MenuAction(long eArchiveMode);

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private Q_SLOTS:
    void grdArchive_MouseDown(short iButton, short iShift, const QPoint& ptPosition);
    void mnuTask_Click(int iIndex);

private:
    DataGrid* m_grdArchive = nullptr;
    QMenu* m_mnuPop = nullptr;
    QAction* m_mnuTask[TaskMenuCount] = {};
    QPointer<QMdiSubWindow> m_Frame;
};

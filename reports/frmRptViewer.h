#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QTimer;
class QToolButton;
class ReportLayout;
class ReportPageView;
class frmRptProgress;

// The report viewer: a resizable child window that shows a report's pages at a zoom, with
// buttons to page through them. It keeps its report for as long as it is open and draws only
// the page it shows. A report that is still being laid out goes on from the event loop while
// the pages laid out so far can be seen.
class frmRptViewer : public QWidget
{
    Q_OBJECT

public:
    explicit frmRptViewer(QWidget* pParent = nullptr);
    ~frmRptViewer() override;

    // The viewer's report source, what it shows when told to view.
    void SetReportSource(std::shared_ptr<ReportLayout> pReport);
    std::shared_ptr<const ReportLayout> ReportSource() const { return m_Report; }
    // Shows the first page; a report not laid out to its end is laid out on from here, with
    // pProgress (if any) telling how far it got. Its Cancel closes the viewer.
    void ViewReport(std::unique_ptr<frmRptProgress> pProgress = {});
    void SetZoom(int iPercent);
    int Zoom() const;
    // The pages that can be shown: every page once the report is laid out.
    int PageCount() const;
    int CurrentPage() const;
    void ShowPage(int iPage);
    bool LayingOut() const;

    // Shows the window inside the main window when there is one, else on its own.
    void ShowWindow();

private Q_SLOTS:
    void timLayout_Timeout();

private:
    void ShowPageState();
    void CloseWindow();

    std::shared_ptr<ReportLayout> m_Report;
    std::unique_ptr<frmRptProgress> m_Progress;
    ReportPageView* cryViewer = nullptr;
    QTimer* timLayout = nullptr;
    QToolButton* cmdFirst = nullptr;
    QToolButton* cmdPrevious = nullptr;
    QToolButton* cmdNext = nullptr;
    QToolButton* cmdLast = nullptr;
    QLabel* lblPage = nullptr;
};

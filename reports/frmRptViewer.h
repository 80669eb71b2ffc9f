#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolButton;
class ReportLayout;

// The report viewer: a resizable child window that shows a report's pages at a zoom, with
// buttons to page through them. It keeps its report for as long as it is open.
class frmRptViewer : public QWidget
{
    Q_OBJECT

public:
    explicit frmRptViewer(QWidget* pParent = nullptr);
    ~frmRptViewer() override;

    // The viewer's report source, what it shows when told to view.
    void SetReportSource(std::shared_ptr<const ReportLayout> pReport);
    void ViewReport();
    void SetZoom(int iPercent);
    int Zoom() const;
    int PageCount() const;
    int CurrentPage() const;
    void ShowPage(int iPage);

    // Shows the window inside the main window when there is one, else on its own.
    void ShowWindow();

private Q_SLOTS:
    void cryViewer_PaintRequested(QPrinter* pPrinter);
    void cryViewer_PreviewChanged();

private:
    std::shared_ptr<const ReportLayout> m_Report;
    std::unique_ptr<QPrinter> m_Printer;
    QPrintPreviewWidget* cryViewer = nullptr;
    QToolButton* cmdFirst = nullptr;
    QToolButton* cmdPrevious = nullptr;
    QToolButton* cmdNext = nullptr;
    QToolButton* cmdLast = nullptr;
    QLabel* lblPage = nullptr;
};

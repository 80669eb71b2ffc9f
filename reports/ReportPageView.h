#pragma once

#include <QScrollArea>

class QLabel;
class ReportLayout;

// One page of a report on paper at a zoom, in a scrolling area. Only the page shown is drawn,
// when it is shown: a report of thousands of pages costs the picture of one.
class ReportPageView : public QScrollArea
{
    Q_OBJECT

public:
    explicit ReportPageView(QWidget* pParent = nullptr);
    ~ReportPageView() override;

    // The report whose pages are shown; it must outlive the view or be taken away first.
    void SetReport(const ReportLayout* pReport);
    // Shows page iPage (1 for the first) of the report; 0 shows none.
    void ShowPage(int iPage);
    int Page() const { return m_Page; }
    void SetZoom(double dFactor);
    double Zoom() const { return m_Zoom; }
    // Draws the page again, for what changed on it since (the page count when the report ends).
    void Redraw();
    // Lets the picture go.
    void Clear();
    // Scrolled to the sheet's top-left corner, as it lies once laid out at its present size.
    void ShowTopLeft();

    // The page whose picture the view holds; 0 for none.
    int DrawnPage() const { return m_DrawnPage; }

private:
    QImage PagePicture() const;

    const ReportLayout* m_Report = nullptr;
    QLabel* m_Paper = nullptr;
    int m_Page = 0;
    int m_DrawnPage = 0;
    double m_Zoom = 1.0;
};

#pragma once

#include "reports/ReportLayout.h"

class QPagedPaintDevice;
class QPainter;

// Draws laid-out pages with QPainter: onto QPdfWriter for files, QPrinter for paper and preview.
class ReportRenderer
{
public:
    explicit ReportRenderer(const ReportLayout& oLayout) : m_Layout(oLayout) {}

    // Sets the template's page layout on pDevice and draws every page. False when the
    // painter cannot start on the device or the progress callback cancels.
    bool Render(QPagedPaintDevice* pDevice, const ReportLayout::Progress& fnProgress = {}) const;
    // The same for the pages from iFirst up to (not including) iEnd, 0-based. The layout is
    // only read: renderers in several threads may draw parts of one finished layout at once.
    bool Render(QPagedPaintDevice* pDevice, int iFirst, int iEnd, const ReportLayout::Progress& fnProgress = {}) const;
    // One page (0-based) onto a painter already started on a page of the right size.
    void DrawPage(QPainter& oPainter, int iPage) const;

private:
    void DrawItem(QPainter& oPainter, const ReportItem& o, const QString& sPage, const QString& sPages) const;

    const ReportLayout& m_Layout;
};

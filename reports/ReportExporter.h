#pragma once

#include "reports/ReportLayout.h"

#include <memory>

class QTextDocument;

// Writes a laid-out report to a file. Every writer goes through a temporary file that is
// renamed into place, so a failure leaves no partial file behind.
class ReportExporter
{
public:
    static bool WritePdf(const ReportLayout& oLayout, const QString& sPath, QString& sError,
                         const ReportLayout::Progress& fnProgress = {});
    // RTF; Word's ".doc" is the same RTF under that name, which Word and LibreOffice open.
    static bool WriteRtf(const ReportLayout& oLayout, const QString& sPath, QString& sError);
    // One sheet: a heading row of the captions (group fields first), then one row per record.
    static bool WriteXls(const ReportLayout& oLayout, const QString& sPath, QString& sError);

    // The report as a flowing document: headings, one table per innermost group, notes.
    static std::unique_ptr<QTextDocument> ToDocument(const ReportLayout& oLayout);
};

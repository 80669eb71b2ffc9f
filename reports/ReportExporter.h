#pragma once

#include "reports/ReportLayout.h"

class ExportFile;

// Writes a report to a file of a report folder. Every writer goes through the ExportFile's
// temporary file that is renamed into place, so a failure leaves no partial file behind. PDF draws the laid-out pages; RTF and
// .xls need only the rows read (ReportLayout::Begin), no page.
class ReportExporter
{
public:
    enum Format { Pdf, Rtf, Xls };

    // Reads the rows of oRS into oReport (ReportLayout::Begin) and writes them to oFile, doing
    // no more than the format needs: only PDF lays out pages, with fnProgress; .xls refuses
    // too many rows before it reads one. False with sError empty when fnProgress cancels.
    static bool Export(const RecordSet& oRS, ReportLayout& oReport, Format eFormat, ExportFile& oFile,
                       const QDateTime& dPrinted, QString& sError, const ReportLayout::Progress& fnProgress = {});
    // A report of many pages is drawn in parts of cPartPages pages or more at the same time,
    // a thread each, and the parts are joined into one file.
    static bool WritePdf(const ReportLayout& oLayout, ExportFile& oFile, QString& sError,
                         const ReportLayout::Progress& fnProgress = {}, int cPartPages = 100);
    // RTF as a flowing document: headings, one table per innermost group, notes. Word's ".doc"
    // is the same RTF under that name, which Word and LibreOffice open.
    static bool WriteRtf(const ReportLayout& oLayout, ExportFile& oFile, QString& sError);
    // One sheet: a heading row of the captions (group fields first), then one row per record.
    static bool WriteXls(const ReportLayout& oLayout, ExportFile& oFile, QString& sError);
    // Whether cRows rows fit the sheet WriteXls would write; if not, sError says why as WriteXls
    // would, before any row is read.
    static bool XlsFits(const ReportTemplate& oTemplate, int cRows, const QString& sPath, QString& sError);
};

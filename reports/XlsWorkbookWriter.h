#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Writes an Excel 97-2003 workbook (BIFF8 in a compound file) with one worksheet: an optional
// bold header row, then one row per AddRow. Cells hold text, numbers, booleans and real dates
// (numbers under a date format, counted in days since 1899-12-30). See docs/xls-format.md.
class XlsWorkbookWriter
{
public:
    static constexpr int MaxRows = 65536; // header row included
    static constexpr int MaxColumns = 256;
    static constexpr int MaxTextLength = 32767; // Excel's cell limit; longer text is cut
    static constexpr int MaxSheetNameLength = 31;

    // Characters a sheet name may not hold become "_"; an empty name becomes "Sheet1".
    explicit XlsWorkbookWriter(const QString& sSheetName);

    QString SheetName() const { return m_sSheetName; }

    // Width in characters of the default font's digits; columns without one keep Excel's default.
    void SetColumnWidth(int iColumn, double dCharacters);
    void SetHeader(const QStringList& asCaptions);
    // Cells left to right: QString (empty is an empty cell), numbers, bool, QDate, QDateTime
    // (its wall-clock time), QTime; Null or an invalid QVariant leaves the cell empty. Dates
    // before 1900-03-01 are written as "M/d/yyyy" text: Excel counts a 29 February 1900 that
    // never was, so no serial number names those days alike in Excel and other readers.
    void AddRow(const QVariantList& vCells);
    int RowCount() const { return int(m_aRows.size()); }

    // Whether cRows rows (the header row included) fit a sheet; *psError says why not.
    static bool Fits(qint64 cRows, QString* psError = nullptr);
    // What Save says when it cannot write sPath for the reason sWhy.
    static QString SaveError(const QString& sPath, const QString& sWhy);
    // The file's bytes; empty, with *psError set, when the sheet exceeds the format's limits.
    QByteArray ToBytes(QString* psError = nullptr) const;
    // Writes through a temporary file renamed into place, so a failure leaves no partial file.
    bool Save(const QString& sPath, QString& sError) const;

private:
    QString m_sSheetName;
    QStringList m_asHeader;
    QList<QVariantList> m_aRows;
    QMap<int, quint16> m_mapColumnWidths; // column -> 1/256 character
};

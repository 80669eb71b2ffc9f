#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

// One column of a list report's detail band. Width is a share of the line, not a length.
struct ReportColumn
{
    QString Caption;
    QString Field;
    QString Format;
    double Width = 1.0;
    Qt::Alignment Align = Qt::AlignLeft;
    bool Bold = false;
    bool Rich = false; // RTF shown as its plain text
};

// Rows are grouped on Field; Header and Footer are texts with {placeholders}.
struct ReportGroup
{
    QString Field;
    QString Header;
    QString Footer;
    bool NewPage = false;
};

// One label/value pair of a record layout; a rich field takes the whole width below its label.
struct ReportRecordField
{
    QString Label;
    QString Field;
    QString Format;
    bool Rich = false;
};

// A report template read from a JSON ".rpt" file (docs/report-templates.md).
class ReportTemplate
{
public:
    // False with sError naming the file and the fault when it is missing or broken.
    static bool Load(const QString& sPath, ReportTemplate& oTemplate, QString& sError);
    // False with sError giving the fault (without a file name).
    static bool Parse(const QByteArray& baJson, ReportTemplate& oTemplate, QString& sError);

    bool IsRecordLayout() const { return !RecordFields.isEmpty(); }
    // Every field the template reads, in the order first met.
    QStringList Fields() const;

    QString Title;
    QString Subtitle;
    QPageLayout PageLayout;
    QString FontFamily = QStringLiteral("DejaVu Sans");
    double FontSize = 9.0;
    QString HeaderLeft, HeaderCenter, HeaderRight;
    QString FooterLeft, FooterCenter, FooterRight;
    QList<ReportGroup> Groups;
    QList<ReportColumn> Columns;
    QList<ReportRecordField> RecordFields;
    QString RecordHeading;    // record layout: the heading of each record
    int RecordColumns = 1;    // record layout: label/value pairs side by side (1 or 2)
    bool RecordNewPage = true;
    QString Summary;          // after the last row
    QString NoData;           // instead of rows when there are none
    QString SheetName;        // Excel export
};

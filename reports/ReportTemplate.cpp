/*
 * Reads a report template from JSON, checks it strictly, and lists the data fields it needs. Load
 * reads the file and passes its bytes to Parse, which fills a local template section by section
 * through the Read functions. These share one Checker: a fault is recorded there while reading
 * goes on with defaults, and Parse looks at the result at the end. The caller's template is
 * replaced only when no fault was found. Fields can then be asked of a filled template for the
 * names to fetch.
 */
#include "reports/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QRectF>
#include <QRegularExpression>
#include <QCoreApplication>

#include <optional>

namespace {

constexpr int ciFormatVersion = 1;

// Collects the first fault; later checks stay quiet once one is found.
class Checker
{
public:
    bool Ok() const { return m_sError.isEmpty(); }
    QString Error() const { return m_sError; }
    // Keeps the first message only, so the order in which Parse reads the sections decides which
    // of several faults the user sees.
    void Fail(const QString& sWhat)
    {
        if (m_sError.isEmpty())
            m_sError = sWhat;
    }

    // An unknown key is a fault, so a misspelled one is reported rather than silently ignored.
    // Keys are compared with their case: "Title" is not "title". A key newly read anywhere must
    // also be added to the list given here.
    void OnlyKeys(const QJsonObject& o, const QStringList& asKeys, const QString& sWhere)
    {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!asKeys.contains(it.key()))
                Fail(QCoreApplication::translate("ReportTemplate", "unknown key \"%1\" in %2").arg(it.key(), sWhere));
    }

    // An absent optional key gives an empty text without a fault, so callers that need another
    // default test for the key first. A JSON null counts as present and fails as not being a text.
    // A required text must hold more than blanks, but it is returned untrimmed.
    QString Text(const QJsonObject& o, const QString& sKey, const QString& sWhere, bool bRequired = false)
    {
        const QJsonValue v = o.value(sKey);
        if (v.isUndefined()) {
            if (bRequired)
                Fail(QCoreApplication::translate("ReportTemplate", "\"%1\" is missing in %2").arg(sKey, sWhere));
            return QString();
        }
        if (!v.isString()) {
            Fail(QCoreApplication::translate("ReportTemplate", "\"%1\" in %2 must be a text").arg(sKey, sWhere));
            return QString();
        }
        if (bRequired && v.toString().trimmed().isEmpty())
            Fail(QCoreApplication::translate("ReportTemplate", "\"%1\" in %2 is empty").arg(sKey, sWhere));
        return v.toString();
    }

    // Both limits are allowed values. An absent key gives the default quietly; a wrong type or a
    // number out of range gives it too, but with a fault, so the caller always goes on with a
    // usable number.
    double Number(const QJsonObject& o, const QString& sKey, double dDefault, double dMin, double dMax,
                  const QString& sWhere)
    {
        const QJsonValue v = o.value(sKey);
        if (v.isUndefined())
            return dDefault;
        if (!v.isDouble() || v.toDouble() < dMin || v.toDouble() > dMax) {
            Fail(QCoreApplication::translate("ReportTemplate", "\"%1\" in %2 must be a number from %3 to %4").arg(sKey, sWhere).arg(dMin).arg(dMax));
            return dDefault;
        }
        return v.toDouble();
    }

    bool Flag(const QJsonObject& o, const QString& sKey, bool bDefault, const QString& sWhere)
    {
        const QJsonValue v = o.value(sKey);
        if (v.isUndefined())
            return bDefault;
        if (!v.isBool())
            Fail(QCoreApplication::translate("ReportTemplate", "\"%1\" in %2 must be true or false").arg(sKey, sWhere));
        return v.toBool(bDefault);
    }

    QJsonObject Object(const QJsonObject& o, const QString& sKey, const QString& sWhere)
    {
        const QJsonValue v = o.value(sKey);
        if (!v.isUndefined() && !v.isObject())
            Fail(QCoreApplication::translate("ReportTemplate", "\"%1\" in %2 must be an object").arg(sKey, sWhere));
        // A value of the wrong type becomes an empty object here, so the reader of that section
        // carries on as if its keys were absent and the recorded fault stands.
        return v.toObject();
    }

    QJsonArray Array(const QJsonObject& o, const QString& sKey, const QString& sWhere)
    {
        const QJsonValue v = o.value(sKey);
        if (!v.isUndefined() && !v.isArray())
            Fail(QCoreApplication::translate("ReportTemplate", "\"%1\" in %2 must be a list").arg(sKey, sWhere));
        return v.toArray();
    }

private:
    QString m_sError;
};

// The name is lowered before the comparison, so "A4" and "a4" are the same; entries in the table
// must therefore be in lower case. An unknown name gives nothing, and the caller reports it.
std::optional<QPageSize::PageSizeId> PageSizeNamed(const QString& sName)
{
    static const QList<std::pair<QString, QPageSize::PageSizeId>> aSizes = {
        {QStringLiteral("letter"), QPageSize::Letter}, {QStringLiteral("legal"), QPageSize::Legal},
        {QStringLiteral("a4"), QPageSize::A4},         {QStringLiteral("a5"), QPageSize::A5},
        {QStringLiteral("executive"), QPageSize::Executive}};
    for (const auto& [sKey, eId] : aSizes)
        if (sKey == sName.toLower())
            return eId;
    return std::nullopt;
}

// An empty name means left, which is what a column without "align" passes in. Unlike page sizes,
// these names must be in lower case: "Right" is refused.
std::optional<Qt::Alignment> AlignmentNamed(const QString& sName)
{
    if (sName.isEmpty() || sName == QLatin1String("left"))
        return Qt::AlignLeft;
    if (sName == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (sName == QLatin1String("right"))
        return Qt::AlignRight;
    return std::nullopt;
}

void ReadPage(Checker& c, const QJsonObject& o, ReportTemplate& t)
{
    c.OnlyKeys(o, {"size", "orientation", "margins"}, QStringLiteral("\"page\""));
    // Asking for the key first keeps absent and empty apart: no "size" means Letter, while an
    // empty one fails as an unknown size.
    const QString sSize = o.contains("size") ? c.Text(o, "size", "\"page\"") : QStringLiteral("Letter");
    const auto eSize = PageSizeNamed(sSize);
    if (!eSize)
        c.Fail(QCoreApplication::translate("ReportTemplate", "unknown page size \"%1\" (Letter, Legal, A4, A5 or Executive)").arg(sSize));
    const QString sOrientation = o.contains("orientation") ? c.Text(o, "orientation", "\"page\"")
                                                           : QStringLiteral("portrait");
    if (sOrientation != QLatin1String("portrait") && sOrientation != QLatin1String("landscape"))
        c.Fail(QCoreApplication::translate("ReportTemplate", "orientation must be \"portrait\" or \"landscape\", not \"%1\"").arg(sOrientation));
    const QJsonObject oMargins = c.Object(o, "margins", "\"page\"");
    c.OnlyKeys(oMargins, {"top", "bottom", "left", "right"}, QStringLiteral("\"margins\""));
    // Margins are given in inches, from 0 to 3, and each side left out is 0.6.
    const auto Margin = [&](const char* pKey) { return c.Number(oMargins, pKey, 0.6, 0.0, 3.0, "\"margins\""); };
    const QMarginsF oInches(Margin("left"), Margin("top"), Margin("right"), Margin("bottom"));
    // An unknown size falls back to Letter only so that a layout can be built; the fault above
    // still makes Parse refuse the template. Inches become points here: the default margin of 0.6
    // is 43.2 points, which leaves 525.6 of Letter's 612 points in width.
    t.PageLayout = QPageLayout(QPageSize(eSize.value_or(QPageSize::Letter)),
                               sOrientation == QLatin1String("landscape") ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait,
                               oInches * 72.0, QPageLayout::Point);
    // 144 points are two inches, asked of the printable width and height alike, after orientation.
    // With side margins of 3 inches, Letter upright keeps 612 - 432 = 180 points and passes, while
    // A5, about 420 points wide, has no width left and fails.
    const QSizeF oPaper = t.PageLayout.paintRect(QPageLayout::Point).size();
    if (oPaper.width() < 144 || oPaper.height() < 144)
        c.Fail(QCoreApplication::translate("ReportTemplate", "the margins leave less than two inches of the page"));
}

// Serves the page header and the page footer alike. A band that is absent, or a part of it, comes
// out as empty text.
void ReadBands(Checker& c, const QJsonObject& o, const QString& sKey, QString& sLeft, QString& sCenter,
               QString& sRight)
{
    const QString sWhere = QStringLiteral("\"%1\"").arg(sKey);
    const QJsonObject oBand = c.Object(o, sKey, sWhere);
    c.OnlyKeys(oBand, {"left", "center", "right"}, sWhere);
    sLeft = c.Text(oBand, "left", sWhere);
    sCenter = c.Text(oBand, "center", sWhere);
    sRight = c.Text(oBand, "right", sWhere);
}

void ReadColumns(Checker& c, const QJsonArray& a, ReportTemplate& t)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Messages count columns from 1, as a person reading the template would.
        const QString sWhere = QStringLiteral("column %1").arg(i + 1);
        if (!a.at(i).isObject()) {
            c.Fail(sWhere + QCoreApplication::translate("ReportTemplate", " must be an object"));
            // Stopping here loses nothing: the fault is recorded, so the columns read so far are
            // never handed out.
            return;
        }
        const QJsonObject o = a.at(i).toObject();
        c.OnlyKeys(o, {"caption", "field", "width", "align", "format", "bold", "rich"}, sWhere);
        ReportColumn oColumn;
        oColumn.Field = c.Text(o, "field", sWhere, true);
        // Without a caption the field's name heads the column. A caption given as empty text stays
        // empty, which is how a column goes without a heading.
        oColumn.Caption = o.contains("caption") ? c.Text(o, "caption", sWhere) : oColumn.Field;
        oColumn.Format = c.Text(o, "format", sWhere);
        oColumn.Width = c.Number(o, "width", 1.0, 0.05, 100.0, sWhere);
        const QString sAlign = c.Text(o, "align", sWhere);
        const auto eAlign = AlignmentNamed(sAlign);
        if (!eAlign)
            c.Fail(QCoreApplication::translate("ReportTemplate", "align in %1 must be \"left\", \"center\" or \"right\"").arg(sWhere));
        oColumn.Align = eAlign.value_or(Qt::AlignLeft);
        oColumn.Bold = c.Flag(o, "bold", false, sWhere);
        oColumn.Rich = c.Flag(o, "rich", false, sWhere);
        t.Columns << oColumn;
    }
}

void ReadGroups(Checker& c, const QJsonArray& a, ReportTemplate& t)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString sWhere = QStringLiteral("group %1").arg(i + 1);
        if (!a.at(i).isObject()) {
            c.Fail(sWhere + QCoreApplication::translate("ReportTemplate", " must be an object"));
            return;
        }
        const QJsonObject o = a.at(i).toObject();
        c.OnlyKeys(o, {"field", "header", "footer", "newPage"}, sWhere);
        ReportGroup oGroup;
        oGroup.Field = c.Text(o, "field", sWhere, true);
        // Without a header the group shows its own field's value: for the field "Project" the
        // header becomes the placeholder "{Project}". An empty header given in the template is
        // kept as it is.
        oGroup.Header = o.contains("header") ? c.Text(o, "header", sWhere) : QStringLiteral("{%1}").arg(oGroup.Field);
        oGroup.Footer = c.Text(o, "footer", sWhere);
        oGroup.NewPage = c.Flag(o, "newPage", false, sWhere);
        t.Groups << oGroup;
    }
}

// Called only when the template has a "record", since at least one field is demanded here. Records
// start a new page unless told otherwise, whereas groups do so only on request.
void ReadRecord(Checker& c, const QJsonObject& o, ReportTemplate& t)
{
    const QString sWhere = QStringLiteral("\"record\"");
    c.OnlyKeys(o, {"heading", "columns", "newPage", "fields"}, sWhere);
    t.RecordHeading = c.Text(o, "heading", sWhere);
    // The number is cut to a whole one after the range check, so 1.5 is accepted and means one
    // column.
    t.RecordColumns = int(c.Number(o, "columns", 1, 1, 2, sWhere));
    t.RecordNewPage = c.Flag(o, "newPage", true, sWhere);
    const QJsonArray a = c.Array(o, "fields", sWhere);
    // A "fields" of the wrong type also arrives here as an empty list; the earlier message about
    // its type is then the one kept.
    if (a.isEmpty())
        c.Fail(QCoreApplication::translate("ReportTemplate", "\"record\" needs at least one field"));
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString sField = QStringLiteral("record field %1").arg(i + 1);
        if (!a.at(i).isObject()) {
            c.Fail(sField + QCoreApplication::translate("ReportTemplate", " must be an object"));
            return;
        }
        const QJsonObject oField = a.at(i).toObject();
        c.OnlyKeys(oField, {"label", "field", "format", "rich"}, sField);
        ReportRecordField oPair;
        oPair.Field = c.Text(oField, "field", sField, true);
        // The label follows the same rule as a column's caption: the field's name when absent, the
        // given text even when empty.
        oPair.Label = oField.contains("label") ? c.Text(oField, "label", sField) : oPair.Field;
        oPair.Format = c.Text(oField, "format", sField);
        oPair.Rich = c.Flag(oField, "rich", false, sField);
        t.RecordFields << oPair;
    }
}

// The field names inside "{Field}" and "{Field:format}" placeholders.
void PlaceholderFields(const QString& sText, QStringList& asFields)
{
    // These names are filled in by the report itself and are not fetched as data. They are matched
    // with their case, so "{title}" is taken for a field called "title".
    static const QStringList asBuiltIn = {"Title", "PrintDate", "PrintTime", "Page", "Pages", "Count"};
    // The first part captures the name up to a colon or the closing brace; the format after the
    // colon is matched but not captured. "{Due:yyyy-MM-dd}" gives "Due", and "{}" does not match
    // at all.
    static const QRegularExpression re(QStringLiteral("\\{([^{}:]+)(?::[^{}]*)?\\}"));
    for (auto it = re.globalMatch(sText); it.hasNext();) {
        const QString sName = it.next().captured(1).trimmed();
        if (!asBuiltIn.contains(sName) && !asFields.contains(sName, Qt::CaseInsensitive))
            asFields << sName;
    }
}

// Adds a name once, whatever its case; the first spelling met is the one kept. Built-in names are
// not left out here, as they are for placeholders, so a column whose field is "Count" does ask for
// that field.
void AddField(const QString& sField, QStringList& asFields)
{
    if (!asFields.contains(sField, Qt::CaseInsensitive))
        asFields << sField;
}

}

// On failure sError holds a whole sentence with the path in it and oTemplate is left as it was. On
// success sError is not touched.
bool ReportTemplate::Load(const QString& sPath, ReportTemplate& oTemplate, QString& sError)
{
    QFile oFile(sPath);
    // A folder of that name also counts as not found, rather than failing later with a less clear
    // message on opening.
    if (!QFileInfo(sPath).isFile()) {
        sError = QCoreApplication::translate("ReportTemplate", "The report template \"%1\" could not be found.").arg(QDir::toNativeSeparators(sPath));
        return false;
    }
    if (!oFile.open(QIODevice::ReadOnly)) {
        sError = QCoreApplication::translate("ReportTemplate", "The report template \"%1\" could not be opened: %2")
                     .arg(QDir::toNativeSeparators(sPath), oFile.errorString());
        return false;
    }
    QString sFault;
    if (!Parse(oFile.readAll(), oTemplate, sFault)) {
        sError = QCoreApplication::translate("ReportTemplate", "The report template \"%1\" is not valid: %2.")
                     .arg(QDir::toNativeSeparators(sPath), sFault);
        return false;
    }
    return true;
}

// The message in sError is a fragment without a full stop, because Load puts it inside a sentence
// of its own. Syntax is checked first, then that the top level is an object, and only then the
// contents.
bool ReportTemplate::Parse(const QByteArray& baJson, ReportTemplate& oTemplate, QString& sError)
{
    QJsonParseError oParse;
    const QJsonDocument oDoc = QJsonDocument::fromJson(baJson, &oParse);
    if (oParse.error != QJsonParseError::NoError) {
        const int iLine = int(baJson.left(oParse.offset).count('\n')) + 1;
        sError = QCoreApplication::translate("ReportTemplate", "%1 on line %2").arg(oParse.errorString()).arg(iLine);
        return false;
    }
    if (!oDoc.isObject()) {
        sError = QCoreApplication::translate("ReportTemplate", "the file must hold one JSON object");
        return false;
    }
    const QJsonObject o = oDoc.object();
    Checker c;
    c.OnlyKeys(o, {"planwrightReport", "title", "subtitle", "page", "font", "pageHeader", "pageFooter", "groups",
                   "columns", "record", "summary", "noData", "sheetName"},
               QStringLiteral("the template"));
    // A missing version, a text or a fraction turns into -1 and so never matches. Unknown keys
    // were checked just before, so a template with both faults is reported for its key.
    if (o.value("planwrightReport").toInt(-1) != ciFormatVersion)
        c.Fail(QCoreApplication::translate("ReportTemplate", "\"planwrightReport\" must be %1").arg(ciFormatVersion));

    ReportTemplate t;
    t.Title = c.Text(o, "title", "the template", true);
    t.Subtitle = c.Text(o, "subtitle", "the template");
    ReadPage(c, c.Object(o, "page", "the template"), t);
    const QJsonObject oFont = c.Object(o, "font", "the template");
    c.OnlyKeys(oFont, {"family", "size"}, QStringLiteral("\"font\""));
    // Without a family the template keeps the one it was constructed with; when the key is there
    // it may not be blank.
    if (oFont.contains("family"))
        t.FontFamily = c.Text(oFont, "family", "\"font\"", true);
    t.FontSize = c.Number(oFont, "size", 9.0, 6.0, 16.0, "\"font\"");
    ReadBands(c, o, "pageHeader", t.HeaderLeft, t.HeaderCenter, t.HeaderRight);
    ReadBands(c, o, "pageFooter", t.FooterLeft, t.FooterCenter, t.FooterRight);
    ReadGroups(c, c.Array(o, "groups", "the template"), t);
    ReadColumns(c, c.Array(o, "columns", "the template"), t);
    // Asking for the key first matters: an absent record would be read as an empty object and fail
    // for having no fields, and no template with columns could load.
    if (o.contains("record"))
        ReadRecord(c, c.Object(o, "record", "the template"), t);
    t.Summary = c.Text(o, "summary", "the template");
    t.NoData = c.Text(o, "noData", "the template");
    t.SheetName = o.contains("sheetName") ? c.Text(o, "sheetName", "the template") : t.Title;
    // Whether the template has columns or a record is judged by what was read, not by which keys
    // are there: an empty "columns" list beside a filled record is accepted.
    if (c.Ok() && t.Columns.isEmpty() && t.RecordFields.isEmpty())
        c.Fail(QCoreApplication::translate("ReportTemplate", "the template needs \"columns\" or a \"record\""));
    if (c.Ok() && !t.Columns.isEmpty() && !t.RecordFields.isEmpty())
        c.Fail(QCoreApplication::translate("ReportTemplate", "a template has either \"columns\" or a \"record\", not both"));
    if (!c.Ok()) {
        sError = c.Error();
        return false;
    }
    // The only place where the caller's template changes, after every check has passed.
    oTemplate = t;
    return true;
}

// Gives each name once, in order of first use: groups, then columns, then record fields, then the
// page texts, headings and messages. With a column "Status" and a title holding "{status}", only
// "Status" is listed. Column captions, record labels and the sheet name are not searched for
// placeholders. A new text that may hold placeholders must be added to the list below, or its
// fields are missing from the result.
QStringList ReportTemplate::Fields() const
{
    QStringList asFields;
    for (const ReportGroup& g : Groups) {
        AddField(g.Field, asFields);
        PlaceholderFields(g.Header, asFields);
        PlaceholderFields(g.Footer, asFields);
    }
    for (const ReportColumn& col : Columns)
        AddField(col.Field, asFields);
    for (const ReportRecordField& f : RecordFields)
        AddField(f.Field, asFields);
    for (const QString& s : {Title, Subtitle, HeaderLeft, HeaderCenter, HeaderRight, FooterLeft, FooterCenter,
                             FooterRight, RecordHeading, Summary, NoData})
        PlaceholderFields(s, asFields);
    return asFields;
}

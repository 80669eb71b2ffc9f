/*
 * Takes connection strings apart into ordered key and value pairs, puts them together again, and
 * fills in what a file data source supplies. Expand parses the string with Attributes, merges in
 * the pairs from ReadOdbcSection and writes the result with Join. Keys reads the same section into
 * a hash for lookup by name. ReadValue and Quote are opposites and must agree on the brace rules,
 * or a value would change on its way through Expand.
 */
#include "data/FileDsn.h"

#include "app/common/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <QCoreApplication>

namespace FileDsn {
namespace {

bool IsKey(const Attribute& a, QLatin1StringView sKey)
{
    return a.Key.compare(sKey, Qt::CaseInsensitive) == 0;
}

// An SQLite database file named relative lies in the data source's folder, so that a copied
// program folder opens its own database.
void ResolveDatabaseFile(QList<Attribute>& vAttributes, const QString& sFolder)
{
    // The driver is looked up before any value is touched, since Database may stand ahead of
    // DRIVER, and for other drivers it need not be a file path at all.
    const auto itDriver = std::find_if(vAttributes.begin(), vAttributes.end(),
                                       [](const Attribute& a) { return IsKey(a, QLatin1String("DRIVER")); });
    if (itDriver == vAttributes.end() || !IsSQLiteDriver(itDriver->Value))
        return;
    // With the data source in /opt/app/data, "../plan.db" becomes "/opt/app/plan.db". An empty
    // value is left alone, as it would otherwise turn into the folder itself.
    for (Attribute& a : vAttributes)
        if (IsKey(a, QLatin1String("Database")) && !a.Value.isEmpty() && QFileInfo(a.Value).isRelative())
            a.Value = QDir::cleanPath(QDir(sFolder).filePath(a.Value));
}

QList<Attribute> ReadOdbcSection(const QString& sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AppError(ErrorNumber::DatabaseError, QStringLiteral("ODBC"),
                       QCoreApplication::translate("FileDsn", "Invalid file dsn '%1'").arg(sPath));
    QList<Attribute> vAttributes;
    bool bInSection = false;
    QTextStream oStream(&oFile);
    while (!oStream.atEnd()) {
        const QString sLine = oStream.readLine().trimmed();
        if (sLine.startsWith(QLatin1Char('['))) {
            // Any other header switches reading off again, and lines before the first header are
            // ignored.
            bInSection = sLine.compare(QLatin1String("[ODBC]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        // Splitting at the first "=" lets a value contain more of them. A line that begins with
        // "=" has no key and is skipped.
        const qsizetype iEquals = sLine.indexOf(QLatin1Char('='));
        if (bInSection && iEquals > 0 && !sLine.startsWith(QLatin1Char(';')))
            vAttributes.append({sLine.left(iEquals).trimmed(), sLine.mid(iEquals + 1).trimmed()});
    }
    ResolveDatabaseFile(vAttributes, QFileInfo(sPath).absolutePath());
    return vAttributes;
}

// The value that starts at i, which then stands after the semicolon that ends it. A value in
// braces may hold semicolons; "}}" inside it stands for one "}".
QString ReadValue(const QString& sConnect, qsizetype& i)
{
    // Blanks are passed over first so that an opening brace after them is still recognised.
    while (i < sConnect.size() && sConnect.at(i) == QLatin1Char(' '))
        ++i;
    QString sValue;
    const bool bBraced = i < sConnect.size() && sConnect.at(i) == QLatin1Char('{');
    if (bBraced) {
        // From "{a}}b;c};" this reads "a}b;c": the doubled brace adds one "}" and skips its twin,
        // the inner semicolon is plain text, and the single "}" ends the value. A value whose
        // brace is never closed runs to the end of the string.
        for (++i; i < sConnect.size(); ++i) {
            const bool bClose = sConnect.at(i) == QLatin1Char('}');
            if (bClose && (i + 1 >= sConnect.size() || sConnect.at(i + 1) != QLatin1Char('}')))
                break;
            sValue += sConnect.at(i);
            if (bClose)
                ++i;
        }
    }
    // For a braced value the search starts at the closing brace, so semicolons inside are not
    // found and text between the brace and the next semicolon is dropped.
    const qsizetype iEnd = sConnect.indexOf(QLatin1Char(';'), i);
    if (!bBraced)
        sValue = sConnect.mid(i, (iEnd < 0 ? sConnect.size() : iEnd) - i).trimmed();
    i = iEnd < 0 ? sConnect.size() : iEnd + 1;
    return sValue;
}

bool HasKey(const QList<Attribute>& vAttributes, const QString& sKey)
{
    return std::any_of(vAttributes.begin(), vAttributes.end(),
                       [&](const Attribute& a) { return a.Key.compare(sKey, Qt::CaseInsensitive) == 0; });
}

// The value "a;b}" becomes "{a;b}}}", which ReadValue turns back into "a;b}".
QString Quote(const QString& sValue)
{
    return NeedsBraces(sValue)
               ? QLatin1Char('{') + QString(sValue).replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}')
               : sValue;
}

}

bool IsSQLiteDriver(const QString& sDriver)
{
    return sDriver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

// Blanks at the ends count because ReadValue trims a value without braces and would lose them.
bool NeedsBraces(const QString& sValue)
{
    return sValue.contains(QLatin1Char(';')) || sValue.contains(QLatin1Char('{')) || sValue.contains(QLatin1Char('}'))
           || sValue.trimmed() != sValue;
}

QList<Attribute> Attributes(const QString& sConnect)
{
    QList<Attribute> vAttributes;
    for (qsizetype i = 0; i < sConnect.size();) {
        const qsizetype iEquals = sConnect.indexOf(QLatin1Char('='), i);
        const qsizetype iSemicolon = sConnect.indexOf(QLatin1Char(';'), i);
        // In "abc;UID=x" the semicolon comes before the "=", so "abc" is passed over and the next
        // round starts at "UID".
        if (iEquals < 0 || (iSemicolon >= 0 && iSemicolon < iEquals)) {
            // A part without "=" means nothing.
            i = iSemicolon < 0 ? sConnect.size() : iSemicolon + 1;
            continue;
        }
        const QString sKey = sConnect.mid(i, iEquals - i).trimmed();
        i = iEquals + 1;
        const QString sValue = ReadValue(sConnect, i);
        // The value has been read by now even when the key is empty, so semicolons within its
        // braces are not mistaken for separators.
        if (!sKey.isEmpty())
            vAttributes.append({sKey, sValue});
    }
    return vAttributes;
}

QString Join(const QList<Attribute>& vAttributes)
{
    QStringList vParts;
    for (const Attribute& a : vAttributes)
        vParts << a.Key + QLatin1Char('=') + Quote(a.Value);
    return vParts.join(QLatin1Char(';'));
}

QString Expand(const QString& sConnect)
{
    QList<Attribute> vGiven = Attributes(sConnect);
    const auto it = std::find_if(vGiven.begin(), vGiven.end(), [](const Attribute& a) {
        return a.Key.compare(QLatin1String("FileDSN"), Qt::CaseInsensitive) == 0;
    });
    // Without a FileDSN key the string goes back exactly as given, not parsed and joined again.
    if (it == vGiven.end())
        return sConnect;
    // Copied first, because erase invalidates the iterator.
    const QString sPath = it->Value;
    vGiven.erase(it);
    QList<Attribute> vAll = vGiven;
    // Checking against the growing list makes the string win over the file, and the first of two
    // equal keys in the file win over the second. "FileDSN=a.dsn;UID=x" with UID=y and Server=s in
    // the file gives "UID=x;Server=s".
    for (const Attribute& oFromFile : ReadOdbcSection(sPath))
        if (!HasKey(vAll, oFromFile.Key))
            vAll.append(oFromFile);
    return Join(vAll);
}

// Names are lowered here, so callers must look them up in lower case.
QHash<QString, QString> Keys(const QString& sPath)
{
    QHash<QString, QString> vKeys;
    // The first of two equal keys counts, as in Expand.
    for (const Attribute& a : ReadOdbcSection(sPath))
        if (!vKeys.contains(a.Key.toLower()))
            vKeys.insert(a.Key.toLower(), a.Value);
    return vKeys;
}

}

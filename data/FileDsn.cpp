#include "data/FileDsn.h"

#include "app/AppError.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

namespace FileDsn {
namespace {

struct Attribute
{
    QString Key;
    QString Value;
};

QList<Attribute> ParseConnect(const QString& sConnect)
{
    QList<Attribute> vAttributes;
    for (const QString& sPart : sConnect.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype iEquals = sPart.indexOf(QLatin1Char('='));
        if (iEquals > 0)
            vAttributes.append({sPart.left(iEquals).trimmed(), sPart.mid(iEquals + 1).trimmed()});
    }
    return vAttributes;
}

QList<Attribute> ReadOdbcSection(const QString& sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AppError(ErrorNumber::DatabaseError, QStringLiteral("ODBC"),
                       QStringLiteral("Invalid file dsn '%1'").arg(sPath));
    QList<Attribute> vAttributes;
    bool bInSection = false;
    QTextStream oStream(&oFile);
    while (!oStream.atEnd()) {
        const QString sLine = oStream.readLine().trimmed();
        if (sLine.startsWith(QLatin1Char('['))) {
            bInSection = sLine.compare(QLatin1String("[ODBC]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype iEquals = sLine.indexOf(QLatin1Char('='));
        if (bInSection && iEquals > 0 && !sLine.startsWith(QLatin1Char(';')))
            vAttributes.append({sLine.left(iEquals).trimmed(), sLine.mid(iEquals + 1).trimmed()});
    }
    return vAttributes;
}

bool HasKey(const QList<Attribute>& vAttributes, const QString& sKey)
{
    return std::any_of(vAttributes.begin(), vAttributes.end(),
                       [&](const Attribute& a) { return a.Key.compare(sKey, Qt::CaseInsensitive) == 0; });
}

QString Quote(const QString& sValue)
{
    const bool bBraces = sValue.contains(QLatin1Char(';')) || sValue.startsWith(QLatin1Char('{'));
    return bBraces ? QLatin1Char('{') + QString(sValue).replace(QLatin1Char('}'), QLatin1String("}}"))
                         + QLatin1Char('}')
                   : sValue;
}

}

QString Expand(const QString& sConnect)
{
    QList<Attribute> vGiven = ParseConnect(sConnect);
    const auto it = std::find_if(vGiven.begin(), vGiven.end(), [](const Attribute& a) {
        return a.Key.compare(QLatin1String("FileDSN"), Qt::CaseInsensitive) == 0;
    });
    if (it == vGiven.end())
        return sConnect;
    const QString sPath = it->Value;
    vGiven.erase(it);
    QList<Attribute> vAll = vGiven;
    for (const Attribute& oFromFile : ReadOdbcSection(sPath))
        if (!HasKey(vAll, oFromFile.Key))
            vAll.append(oFromFile);
    QStringList vParts;
    for (const Attribute& a : vAll)
        vParts << a.Key + QLatin1Char('=') + Quote(a.Value);
    return vParts.join(QLatin1Char(';'));
}

}

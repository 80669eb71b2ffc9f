#include "data/ConnectionSettings.h"

#include "data/FileDsn.h"

#include <algorithm>

namespace {

bool IsKey(const FileDsn::Attribute& a, const char* szKey)
{
    return a.Key.compare(QLatin1String(szKey), Qt::CaseInsensitive) == 0;
}

// The value of the first attribute named szKey, or a null text.
QString ValueOf(const QList<FileDsn::Attribute>& vAttributes, const char* szKey)
{
    const auto it = std::find_if(vAttributes.begin(), vAttributes.end(),
                                 [&](const FileDsn::Attribute& a) { return IsKey(a, szKey); });
    return it == vAttributes.end() ? QString() : it->Value;
}

bool Has(const QList<FileDsn::Attribute>& vAttributes, const char* szKey)
{
    return !ValueOf(vAttributes, szKey).isNull();
}

// A count of seconds or milliseconds from the data source; iDefault when absent or not a
// number of at least 0.
int NumberOf(const QList<FileDsn::Attribute>& vAttributes, const char* szKey, int iDefault)
{
    bool bOK = false;
    const int iValue = ValueOf(vAttributes, szKey).toInt(&bOK);
    return bOK && iValue >= 0 ? iValue : iDefault;
}

void Remove(QList<FileDsn::Attribute>& vAttributes, const char* szKey)
{
    vAttributes.removeIf([&](const FileDsn::Attribute& a) { return IsKey(a, szKey); });
}

// The program's value of a key, whatever the data source says.
void SetKey(QList<FileDsn::Attribute>& vAttributes, const char* szKey, const QString& sValue)
{
    Remove(vAttributes, szKey);
    vAttributes.append({QString::fromLatin1(szKey), sValue});
}

// SQLite's driver reads a value up to the next ";" and knows no braces; a file name it could
// not take as it is reaches it as a URI, every character but letters, digits, "-._~" and
// "/" percent-encoded.
QString SqliteUri(const QString& sFile)
{
    return QStringLiteral("file:") + QString::fromLatin1(sFile.toUtf8().toPercentEncoding("/"));
}

// psqlODBC's own logs (the communication log and the debug log, under their long and short
// names) write a file per connection into a shared folder: they stay off.
void DriverLogsOff(QList<FileDsn::Attribute>& vAttributes)
{
    Remove(vAttributes, "B2");
    Remove(vAttributes, "B3");
    SetKey(vAttributes, "CommLog", QStringLiteral("0"));
    SetKey(vAttributes, "Debug", QStringLiteral("0"));
}

// libpq tries TLS and, when the server has none, goes on in plain text with "allow" and
// "prefer"; psqlODBC reads the mode by its first letter.
bool FallsBackToPlainText(const QList<FileDsn::Attribute>& vAttributes)
{
    QString sMode = ValueOf(vAttributes, "SSLmode");
    if (sMode.isNull())
        sMode = ValueOf(vAttributes, "CA");
    return sMode.startsWith(QLatin1Char('a'), Qt::CaseInsensitive) || sMode.startsWith(QLatin1Char('p'), Qt::CaseInsensitive);
}

}

ConnectionSettings::ConnectionSettings(const QString& sExpanded)
{
    QList<FileDsn::Attribute> vAttributes = FileDsn::Attributes(sExpanded);
    const QString sDriver = ValueOf(vAttributes, "DRIVER");
    m_SQLite = FileDsn::IsSQLiteDriver(sDriver);
    const bool bPostgres = sDriver.contains(QLatin1String("postgres"), Qt::CaseInsensitive)
                           || sDriver.contains(QLatin1String("psqlodbc"), Qt::CaseInsensitive);
    m_QueryTimeout = NumberOf(vAttributes, "QueryTimeout", DefaultTimeout);
    m_LoginTimeout = NumberOf(vAttributes, "LoginTimeout", DefaultTimeout);
    Remove(vAttributes, "QueryTimeout");
    Remove(vAttributes, "LoginTimeout");
    if (m_SQLite) {
        m_DatabaseFile = ValueOf(vAttributes, "Database");
        m_LockWaitMs = NumberOf(vAttributes, "Timeout", m_QueryTimeout * 1000);
        // Not 0, which the driver takes for its default of 100 seconds.
        SetKey(vAttributes, "Timeout", QStringLiteral("1"));
        SetKey(vAttributes, "StepAPI", QStringLiteral("1"));
        if (FileDsn::NeedsBraces(m_DatabaseFile))
            SetKey(vAttributes, "Database", SqliteUri(m_DatabaseFile));
    } else if (bPostgres) {
        SetKey(vAttributes, "UseDeclareFetch", QStringLiteral("1"));
        SetKey(vAttributes, "Fetch", QString::number(PostgresFetchRows));
        DriverLogsOff(vAttributes);
        m_PlainTextFallback = FallsBackToPlainText(vAttributes);
    }
    if (bPostgres && m_QueryTimeout > 0 && !Has(vAttributes, "pqopt") && !Has(vAttributes, "KeepaliveTime")) {
        // Idle connections are probed after a query timeout, then every few seconds; data
        // the server does not acknowledge for that long breaks the connection.
        vAttributes.append({QStringLiteral("pqopt"),
                            QStringLiteral("keepalives_idle=%1 keepalives_interval=%2 tcp_user_timeout=%3")
                                .arg(m_QueryTimeout)
                                .arg(std::max(1, m_QueryTimeout / 6))
                                .arg(m_QueryTimeout * 1000)});
    }
    m_DriverConnect = FileDsn::Join(vAttributes);
}

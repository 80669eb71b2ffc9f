// What a connection gives its driver: the program's own read modes and timeouts, whatever the
// data source file says.
#include "data/ConnectionSettings.h"
#include "data/FileDsn.h"

#include <QTest>

// QtTest pairs each test with the function of the same name plus _data and runs the test once per
// row made there. Renaming one of a pair without the other cuts the test off from its rows.
class tst_ConnectionSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void driverKeys_data();
    void driverKeys();
    void plainTextFallback_data();
    void plainTextFallback();
};

void tst_ConnectionSettings::driverKeys_data()
{
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<QStringList>("keys"); // Key=Value pairs the driver gets, among others
    QTest::addColumn<QStringList>("absent");

    // Built from the constant, so the rows below follow when the number of rows per fetch is
    // changed.
    const QString sFetch = QStringLiteral("Fetch=%1").arg(ConnectionSettings::PostgresFetchRows);
    QTest::newRow("SQLite reads step by step")
        << "DRIVER=SQLite3;Database=/x/office.db" << QStringList{"StepAPI=1", "Timeout=1"} << QStringList{};
    QTest::newRow("SQLite data source that says otherwise")
        << "DRIVER=SQLite3;Database=/x/office.db;StepAPI=0;Timeout=5000" << QStringList{"StepAPI=1", "Timeout=1"}
        << QStringList{"StepAPI=0", "Timeout=5000"};
    QTest::newRow("psqlODBC reads through a server cursor")
        << "DRIVER=PostgreSQL Unicode;Servername=db;Database=office"
        << QStringList{"UseDeclareFetch=1", sFetch} << QStringList{};
    QTest::newRow("psqlODBC data source that says otherwise")
        << "DRIVER=PostgreSQL Unicode;Servername=db;UseDeclareFetch=0;Fetch=100"
        << QStringList{"UseDeclareFetch=1", sFetch} << QStringList{"UseDeclareFetch=0", "Fetch=100"};
    // The stored string turns the logs on under the long names and also as B2 and B3. The long
    // keys must come out as 0 and the short ones must be gone, or one string would tell the driver
    // both things.
    QTest::newRow("psqlODBC's logs stay off")
        << "DRIVER=PostgreSQL Unicode;Servername=db;CommLog=1;Debug=1;B2=1;B3=1"
        << QStringList{"CommLog=0", "Debug=0"} << QStringList{"CommLog=1", "Debug=1", "B2=1", "B3=1"};
    // The driver reads a value up to the next ";" and takes no braces.
    QTest::newRow("SQLite file name with ; and braces goes as a URI")
        << "DRIVER=SQLite3;Database={/x/a;b/{c}}.db}"
        << QStringList{"Database=file:/x/a%3Bb/%7Bc%7D.db"} << QStringList{"Database=/x/a;b/{c}.db"};
    // The braces keep the blanks as part of the file name. In the URI each becomes %20, so the
    // name reaches SQLite whole even if a blank at the end of a value is trimmed on the way.
    QTest::newRow("SQLite file name with blanks at the ends goes as a URI")
        << "DRIVER=SQLite3;Database={ /x/office.db }" << QStringList{"Database=file:%20/x/office.db%20"}
        << QStringList{};
    QTest::newRow("another driver is left as it is")
        << "DRIVER=Other Engine;Fetch=100" << QStringList{"Fetch=100"} << QStringList{"StepAPI=1", "UseDeclareFetch=1"};
}

void tst_ConnectionSettings::driverKeys()
{
    QFETCH(QString, dataSource);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, absent);
    QStringList vGiven;
    // The connect string is taken apart again instead of being compared as text, so the order of
    // its keys does not matter.
    for (const FileDsn::Attribute& a : FileDsn::Attributes(ConnectionSettings(dataSource).DriverConnect()))
        vGiven << a.Key + QLatin1Char('=') + a.Value;
    // Exactly one: a pair that is missing fails, and so does one that is given twice.
    for (const QString& sKey : keys)
        QVERIFY2(vGiven.count(sKey) == 1, qPrintable(vGiven.join(QLatin1Char(';'))));
    // The loop above would not notice StepAPI=0 standing beside StepAPI=1; this one does.
    for (const QString& sKey : absent)
        QVERIFY2(!vGiven.contains(sKey), qPrintable(vGiven.join(QLatin1Char(';'))));
}

// libpq goes on in plain text when the server has no TLS only in the modes allow and prefer,
// which psqlODBC tells by their first letter.
void tst_ConnectionSettings::plainTextFallback_data()
{
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<bool>("fallback");
    QTest::newRow("prefer") << "DRIVER=PostgreSQL Unicode;SSLmode=prefer" << true;
    QTest::newRow("allow, other case") << "DRIVER=PostgreSQL Unicode;sslmode=Allow" << true;
    // The short key with a single letter as its value has to count the same as SSLmode=prefer.
    QTest::newRow("short name") << "DRIVER=PostgreSQL Unicode;CA=p" << true;
    QTest::newRow("require") << "DRIVER=PostgreSQL Unicode;SSLmode=require" << false;
    QTest::newRow("verify-full") << "DRIVER=PostgreSQL Unicode;SSLmode=verify-full" << false;
    QTest::newRow("disable") << "DRIVER=PostgreSQL Unicode;SSLmode=disable" << false;
    QTest::newRow("not given: psqlODBC's disable") << "DRIVER=PostgreSQL Unicode" << false;
    // The driver decides first: SSLmode means nothing to SQLite, so even prefer gives no fallback
    // here.
    QTest::newRow("SQLite") << "DRIVER=SQLite3;Database=/x/office.db;SSLmode=prefer" << false;
}

void tst_ConnectionSettings::plainTextFallback()
{
    QFETCH(QString, dataSource);
    QFETCH(bool, fallback);
    QCOMPARE(ConnectionSettings(dataSource).PlainTextFallback(), fallback);
}

// No application object is made. The tests handle strings alone; one that needs an event loop
// needs another main.
QTEST_APPLESS_MAIN(tst_ConnectionSettings)
#include "tst_connectionsettings.moc"

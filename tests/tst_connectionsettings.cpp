// What a connection gives its driver: the program's own read modes and timeouts, whatever the
// data source file says.
#include "data/ConnectionSettings.h"
#include "data/FileDsn.h"

#include <QTest>

class tst_ConnectionSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void driverKeys_data();
    void driverKeys();
};

void tst_ConnectionSettings::driverKeys_data()
{
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<QStringList>("keys"); // Key=Value pairs the driver gets, among others
    QTest::addColumn<QStringList>("absent");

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
    QTest::newRow("another driver is left as it is")
        << "DRIVER=Other Engine;Fetch=100" << QStringList{"Fetch=100"} << QStringList{"StepAPI=1", "UseDeclareFetch=1"};
}

void tst_ConnectionSettings::driverKeys()
{
    QFETCH(QString, dataSource);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, absent);
    QStringList vGiven;
    for (const FileDsn::Attribute& a : FileDsn::Attributes(ConnectionSettings(dataSource).DriverConnect()))
        vGiven << a.Key + QLatin1Char('=') + a.Value;
    for (const QString& sKey : keys)
        QVERIFY2(vGiven.count(sKey) == 1, qPrintable(vGiven.join(QLatin1Char(';'))));
    for (const QString& sKey : absent)
        QVERIFY2(!vGiven.contains(sKey), qPrintable(vGiven.join(QLatin1Char(';'))));
}

QTEST_APPLESS_MAIN(tst_ConnectionSettings)
#include "tst_connectionsettings.moc"

// psqlODBC writes a log file per process when a data source turns its logs on; the program's
// connections keep them off whatever the data source file says. The driver entry is the
// test's own, with its log folder in a folder the test makes, so that a log written by
// mistake lands there and nowhere else.
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Env(const char* szName, const char* szDefault)
{
    const QString s = qEnvironmentVariable(szName);
    return s.isEmpty() ? QString::fromLatin1(szDefault) : s;
}

// The folder of the driver entry and of the driver's logs, made before the driver loads.
QTemporaryDir* gpDriverHome = nullptr;

QString LogFolder()
{
    return gpDriverHome->filePath(QStringLiteral("logs"));
}

bool PrepareDriverEntry()
{
    if (!gpDriverHome->isValid() || !QDir(gpDriverHome->path()).mkdir(QStringLiteral("logs")))
        return false;
    QFile oFile(gpDriverHome->filePath(QStringLiteral("odbcinst.ini")));
    if (!oFile.open(QIODevice::WriteOnly))
        return false;
    oFile.write("[PostgreSQL Unicode]\nDriver=psqlodbcw.so\nCommLog=0\nDebug=0\nLogdir=" + LogFolder().toUtf8() + "\n");
    oFile.close();
    qputenv("ODBCSYSINI", QFile::encodeName(gpDriverHome->path()));
    return true;
}

}

class tst_DriverLogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logsStayOff_data();
    void logsStayOff();
};

void tst_DriverLogs::logsStayOff_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::newRow("long names") << QByteArray("CommLog=1\nDebug=1\n");
    QTest::newRow("short names") << QByteArray("B3=1\nB2=1\n");
    QTest::newRow("both, mixed case") << QByteArray("commlog=1\nDEBUG=2\nb3=1\n");
}

void tst_DriverLogs::logsStayOff()
{
    QFETCH(QByteArray, keys);
    QTemporaryDir oDir;
    const QString sDsn = oDir.filePath(QStringLiteral("Logged.DSN"));
    QFile oFile(sDsn);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write(QStringLiteral("[ODBC]\nDRIVER=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=postgres\n"
                               "Username=%3\n")
                    .arg(Env("PLANWRIGHT_PG_HOST", "127.0.0.1"), Env("PLANWRIGHT_PG_PORT", "54329"),
                         Env("PLANWRIGHT_PG_USER", "planwright"))
                    .toUtf8()
                + keys);
    oFile.close();
    {
        OdbcConnection oConnection;
        oConnection.Open(QStringLiteral("FileDSN=") + sDsn);
        auto pStatement = oConnection.NewStatement();
        pStatement->Execute(QStringLiteral("SELECT 1"));
        std::vector<QVariant> vRow;
        QVERIFY(pStatement->NextRow(vRow));
    }
    QCOMPARE(QDir(LogFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir oDriverHome;
    gpDriverHome = &oDriverHome;
    if (!PrepareDriverEntry()) {
        std::fprintf(stderr, "cannot write the test's driver entry\n");
        return 1;
    }
    if (TestDatabase::SelectedEngine() != TestDatabase::Engine::PostgreSQL) {
        std::fprintf(stderr, "the driver's logs are psqlODBC's: this test runs on PostgreSQL\n");
        return 77;
    }
    if (const int iSkip = TestDatabase::CheckEngine())
        return iSkip;
    tst_DriverLogs tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_driverlogs.moc"

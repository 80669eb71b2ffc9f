// The trace: the logging category it goes through, silent until the logging rules switch it
// on, and never a password in it, not even from a login whose data source holds one.
#include "app/common/basMain.h"
#include "app/frmLogin.h"
#include "tests/support/LoginScript.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/TraceRecorder.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QVERIFY leaves only this helper when the open fails, so the calling test runs on with the
// failure recorded. The destructor closes the file, which puts the content on disk before the
// caller goes on.
void WriteFile(const QString& sPath, const QByteArray& sContent)
{
    QFile oFile(sPath);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write(sContent);
}

// A loopback port that nothing listens on: the one a server had, closed again.
quint16 ClosedPort()
{
    // With no port given, listen() takes any free one. The number is read before the server's
    // destructor closes it again; 0 means that listening failed.
    QTcpServer oServer;
    if (!oServer.listen(QHostAddress::LocalHost))
        return 0;
    return oServer.serverPort();
}

}

class tst_Trace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void switchedByRules_data();
    void switchedByRules();
    void passwordsMasked_data();
    void passwordsMasked();
    void failedLoginTracesNoPassword_data();
    void failedLoginTracesNoPassword();
};

void tst_Trace::cleanup()
{
    // The rules and the environment belong to the whole process, so what one data row sets would
    // otherwise reach the next.
    QLoggingCategory::setFilterRules(QString());
    qunsetenv("PLANWRIGHT_HOME");
}

void tst_Trace::switchedByRules_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("traced");

    QTest::newRow("no rules") << QString() << false;
    QTest::newRow("category on") << QStringLiteral("planwright.trace=true") << true;
    // Trace() writes at info level, so this narrower rule is enough to let it through.
    QTest::newRow("its info level on") << QStringLiteral("planwright.trace.info=true") << true;
    QTest::newRow("only its debug level on") << QStringLiteral("planwright.trace.debug=true") << false;
    // Where several rules match a category the later one wins, so the order of these two lines
    // matters.
    QTest::newRow("every category on but this") << QStringLiteral("*=true\nplanwright.trace=false") << false;
}

void tst_Trace::switchedByRules()
{
    QFETCH(QString, rules);
    QFETCH(bool, traced);

    QLoggingCategory::setFilterRules(rules);
    const TraceRecorder oRecorder(false);
    basMain::Trace(QStringLiteral("Menu item not defined."));
    if (!traced) {
        QCOMPARE(oRecorder.Messages().size(), 0);
        return;
    }
    // The count is checked first because front() needs a list with something in it.
    QCOMPARE(oRecorder.Messages().size(), 1);
    const TraceRecorder::Message& oMessage = oRecorder.Messages().front();
    QCOMPARE(oMessage.Category, QStringLiteral("planwright.trace"));
    QCOMPARE(oMessage.Type, QtInfoMsg);
    QCOMPARE(oMessage.Text, QStringLiteral("Menu item not defined."));
}

void tst_Trace::passwordsMasked_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("traced");

    QTest::newRow("PWD between keys") << QStringLiteral("DRIVER=PostgreSQL Unicode;UID=ellen;PWD=s3cret;Port=5432")
                                      << QStringLiteral("DRIVER=PostgreSQL Unicode;UID=ellen;PWD=***;Port=5432");
    // Only the value is replaced: the key keeps its case and the spaces around the equals sign
    // stay.
    QTest::newRow("last key, any case") << QStringLiteral("UID=ellen;pwd = s3cret")
                                        << QStringLiteral("UID=ellen;pwd = ***");
    // Inside braces a semicolon is part of the value and }} stands for one closing brace, so the
    // value runs to the last brace and s3;c}ret goes as a whole.
    QTest::newRow("between braces") << QStringLiteral("Pwd={s3;c}}ret};UID=ellen")
                                    << QStringLiteral("Pwd=***;UID=ellen");
    QTest::newRow("Password key") << QStringLiteral("Server=db;Password=s3cret")
                                  << QStringLiteral("Server=db;Password=***");
    // The value holds a space and a quote escaped by a backslash; stopping at either would leave
    // "ret" in the trace.
    QTest::newRow("libpq's quotes") << QStringLiteral("host=db password='s3 c\\'ret' user=ellen")
                                    << QStringLiteral("host=db password=*** user=ellen");
    QTest::newRow("line by line") << QStringLiteral("[ODBC]\nPWD=s3cret\nUID=ellen")
                                  << QStringLiteral("[ODBC]\nPWD=***\nUID=ellen");
    // No equals sign follows the word, so the text has to come through unchanged.
    QTest::newRow("the word alone") << QStringLiteral("The password of Tom Baker changed during the login")
                                    << QStringLiteral("The password of Tom Baker changed during the login");
}

void tst_Trace::passwordsMasked()
{
    QFETCH(QString, message);
    QFETCH(QString, traced);

    const TraceRecorder oRecorder;
    basMain::Trace(message);
    // Comparing the whole list also proves that one call gives exactly one message.
    QCOMPARE(oRecorder.Texts(), QStringList{traced});
}

void tst_Trace::failedLoginTracesNoPassword_data()
{
    QTest::addColumn<QByteArray>("source");

    const QByteArray sPort = QByteArray::number(ClosedPort());
    // Both sources hold the word that the test searches for, and both fail to connect, each by a
    // different route.
    QTest::newRow("SQLite, no such file") << QByteArray("[ODBC]\nDRIVER=SQLite3\nDatabase=Missing.db\nPWD=s3cretWord\n");
    QTest::newRow("PostgreSQL, nobody listening")
        << QByteArray("[ODBC]\nDRIVER=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" + sPort
                      + "\nDatabase=office\nUID=ellen\nPWD=s3cretWord\nLoginTimeout=5\n");
}

void tst_Trace::failedLoginTracesNoPassword()
{
    QFETCH(QByteArray, source);

    QTemporaryDir oFolder;
    QVERIFY(oFolder.isValid());
    WriteFile(oFolder.filePath(QStringLiteral("Office.DSN")), source);
    qputenv("PLANWRIGHT_HOME", oFolder.path().toLocal8Bit());
    const MsgBoxRecorder oBoxes;
    const TraceRecorder oRecorder;
    frmLogin oLogin;
    // The script is handed over before Display(), since OK() is read as soon as that call returns
    // and the attempt has to happen within it.
    WhenLoginShows([](frmLogin& oShown) { TryLogin(oShown, QStringLiteral("Ellen Marsh"), QStringLiteral("demo")); });
    oLogin.Display();
    QVERIFY(!oLogin.OK());
    const QStringList vTraced = oRecorder.Texts();
    QVERIFY(!vTraced.isEmpty());
    // Without these two checks the test would also pass for a login that traced nothing or never
    // got as far as the data source.
    QVERIFY(vTraced.join(QLatin1Char('\n')).contains(QLatin1String("Office.DSN")));
    for (const TraceRecorder::Message& oMessage : oRecorder.Messages())
        QVERIFY2(!oMessage.Text.contains(QLatin1String("s3cretWord")), qPrintable(oMessage.Text));
}

QTEST_MAIN(tst_Trace)
#include "tst_trace.moc"

// planwright and planwright-admin answer --help and --version as programs do: on standard
// output, exit code 0, a usage line and the options; planwright without a window system.
#include <QDir>
#include <QProcess>
#include <QtTest>

// Each test here is a pair: the function ending in _data fills a table, and Qt Test runs the
// function of the same name once for each row of it, so the two have to be renamed together. The
// test functions fetch a row, run the program through Start and judge the Run it returns. The
// environment variable PLANWRIGHT_HOME has to name the directory that holds both programs, and the
// version compared with is compiled in as PLANWRIGHT_BUILD_VERSION.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void unknownOption_data();
    void unknownOption();

private:
    struct Run
    {
        // Stays -1 when the program did not finish normally. The tests expect 0, 1 or 2, so their
        // comparison fails then as well.
        int ExitCode = -1;
        QString Out;
        QString Err;
    };
    static Run Start(const QString& sProgram, const QStringList& vArgs);
};

tst_CommandLine::Run tst_CommandLine::Start(const QString& sProgram, const QStringList& vArgs)
{
    Run oRun;
    QProcess oProcess;
    // No screen at all, not even the offscreen one: help must not need a window system.
    QProcessEnvironment oEnv = QProcessEnvironment::systemEnvironment();
    // These are taken out of the child's copy of the environment; the test's own process keeps
    // them.
    for (const char* szName : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        oEnv.remove(QString::fromLatin1(szName));
    oProcess.setProcessEnvironment(oEnv);
    oProcess.start(QDir(qEnvironmentVariable("PLANWRIGHT_HOME")).filePath(sProgram), vArgs);
    // A generous bound only so that a hung program ends the test instead of the whole run.
    if (!oProcess.waitForFinished(60000) || oProcess.exitStatus() != QProcess::NormalExit) {
        // QFAIL would expand to a plain return, which a function with a result cannot use. qFail
        // only records the failure, so the caller goes on with the default Run.
        QTest::qFail(qPrintable(sProgram + QStringLiteral(" did not finish normally")), __FILE__, __LINE__);
        return oRun;
    }
    oRun.ExitCode = oProcess.exitCode();
    oRun.Out = QString::fromUtf8(oProcess.readAllStandardOutput());
    oRun.Err = QString::fromUtf8(oProcess.readAllStandardError());
    return oRun;
}

void tst_CommandLine::answers_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("lines"); // lines the answer holds, the first one first

    const QString sVersion = QStringLiteral(PLANWRIGHT_BUILD_VERSION);
    const QStringList vHelp{QStringLiteral("Options:"), QStringLiteral("  -h, --help"), QStringLiteral("  -v, --version")};
    for (const QString& sProgram : {QStringLiteral("planwright"), QStringLiteral("planwright-admin")}) {
        // Put together as Start builds the path, since the usage line shows the program as it was
        // called: with PLANWRIGHT_HOME=/opt/pw it is "Usage: /opt/pw/planwright".
        const QString sUsage = QStringLiteral("Usage: ") + QDir(qEnvironmentVariable("PLANWRIGHT_HOME")).filePath(sProgram);
        // The usage line has to stay first, because answers() compares lines.front() with the
        // first line of the output.
        QStringList vLines = QStringList{sUsage} + vHelp;
        // Expected lines are compared as beginnings, so an entry may stop in mid-sentence, as the
        // one for add-user does.
        if (sProgram == QLatin1String("planwright-admin"))
            vLines << QStringLiteral("  --password-stdin") << QStringLiteral("  --tasks <N>")
                   << QStringLiteral("  add-user DSNFILE NAME AUTHORITY  add a user; AUTHORITY 0 is a manager, any other whole");
        QTest::newRow(qPrintable(sProgram + " --help")) << sProgram << QStringList{"--help"} << vLines;
        QTest::newRow(qPrintable(sProgram + " -h")) << sProgram << QStringList{"-h"} << vLines;
        QTest::newRow(qPrintable(sProgram + " --version")) << sProgram << QStringList{"--version"}
                                                           << QStringList{sProgram + QLatin1Char(' ') + sVersion};
        QTest::newRow(qPrintable(sProgram + " -v")) << sProgram << QStringList{"-v"}
                                                    << QStringList{sProgram + QLatin1Char(' ') + sVersion};
    }
    // Here --help comes after a command and its file name, and must still win over running the
    // command.
    QTest::newRow("planwright-admin demo --help") << "planwright-admin" << QStringList{"demo", "x.DSN", "--help"}
                                                  << QStringList{"Usage: " + QDir(qEnvironmentVariable("PLANWRIGHT_HOME")).filePath("planwright-admin")};
}

void tst_CommandLine::answers()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);

    const Run oRun = Start(program, args);
    QCOMPARE(oRun.ExitCode, 0);
    QCOMPARE(oRun.Err, QString());
    // split() returns at least one element, so front() exists even when the program printed
    // nothing.
    const QStringList vOut = oRun.Out.split(QLatin1Char('\n'));
    QVERIFY2(vOut.front().startsWith(lines.front()), qPrintable(oRun.Out));
    for (const QString& sLine : lines)
        QVERIFY2(std::any_of(vOut.begin(), vOut.end(), [&](const QString& s) { return s.startsWith(sLine); }),
                 qPrintable(sLine + QStringLiteral(" missing in:\n") + oRun.Out));
}

void tst_CommandLine::unknownOption_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("planwright") << "planwright" << 1 << "Unknown option 'frobnicate'.";
    QTest::newRow("planwright-admin") << "planwright-admin" << 2 << "planwright-admin: unknown option --frobnicate";
}

// A wrong option is told on standard error, with a non-zero exit code, and nothing starts.
void tst_CommandLine::unknownOption()
{
    QFETCH(QString, program);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // Start took QT_QPA_PLATFORM away, so planwright is told its platform on the command line. For
    // planwright-admin the unknown option follows a command with its file name.
    const Run oRun = Start(program, program == QLatin1String("planwright")
                                        ? QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                                      QStringLiteral("--frobnicate")}
                                        : QStringList{QStringLiteral("demo"), QStringLiteral("x.DSN"),
                                                      QStringLiteral("--frobnicate")});
    QCOMPARE(oRun.ExitCode, exitCode);
    QCOMPARE(oRun.Out, QString());
    QVERIFY2(oRun.Err.contains(message), qPrintable(oRun.Err));
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"

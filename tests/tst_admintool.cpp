// planwright-admin as its users run it: the real executable, on a real database, with the
// password on standard input.
#include "app/common/clsProgConfig.h"
#include "data/DatabaseSchema.h"
#include "data/FileDsn.h"
#include "data/NullValue.h"
#include "data/OdbcStatement.h"
#include "data/PasswordHash.h"
#include "tests/support/FileModes.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDate>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>


namespace {

// Every password the tests hand over; none may ever show up in what the tool prints.
const QString kPassword = QStringLiteral("Kestrel-9135-plum");
// The second password: the one that must not verify, the one a refused repeat hands over, or the
// one rehash gives out.
const QString kOtherPassword = QStringLiteral("Heron-2270-fig");
// The escapes spell UTF-8 bytes beyond ASCII, so the value does not depend on how the compiler
// reads this source file.
const QString kNonLatinPassword = QString::fromUtf8("P\xC3\xA4sswort-\xE2\x9C\x93-8821");
// The last entry is the password from the add-user row with blanks, without its outer blanks, so
// it is found in the output whether the tool trimmed it or not.
const QStringList kSecrets{kPassword, kOtherPassword, kNonLatinPassword, QStringLiteral("Kestrel 9135 plum")};

// The tables init must leave empty and demo must fill. CalendarLinks is not among them: adding it
// here would make demo_fillsEveryTable demand rows in it.
const QStringList kTables{QStringLiteral("Tasks"),    QStringLiteral("Tasks_Archive"), QStringLiteral("Projects"),
                          QStringLiteral("Resources"), QStringLiteral("Priority"),      QStringLiteral("Source"),
                          QStringLiteral("Category"),  QStringLiteral("Appointments"),  QStringLiteral("Contacts")};

// One line of standard input as UTF-8, ended by a line feed. Rows that try another line end, or
// none, build their bytes by hand.
QByteArray Line(const QString& sText)
{
    return sText.toUtf8() + '\n';
}

// The path goes in as it is, without quotes or escapes, because dataSourcePaths needs characters
// such as ";" to reach the tool unchanged. The file is closed when oFile leaves scope, so its text
// is on disk before the tool starts.
void WriteSqliteDsn(const QString& sDsn, const QString& sDatabase)
{
    QFile oFile(sDsn);
    QVERIFY2(oFile.open(QIODevice::WriteOnly), qPrintable(sDsn));
    oFile.write("[ODBC]\nDRIVER=SQLite3\nDatabase=" + sDatabase.toUtf8() + "\nTimeout=10000\n");
}

// Every file and folder below sFolder, by its path relative to it.
QStringList Contents(const QString& sFolder)
{
    // Hidden and system entries are asked for too, so that a stray file with a leading dot still
    // shows up in the comparison.
    QStringList vFound;
    QDirIterator it(sFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        vFound << QDir(sFolder).relativeFilePath(it.next());
    // A directory is listed in no set order, so the paths are sorted and the callers write their
    // expected lists in that order: a folder comes before what it holds, since its path is a
    // prefix of theirs.
    vFound.sort();
    return vFound;
}

// ExitCode stays -1 when the tool did not start or did not end normally. No test expects that
// value, so such a run cannot pass for a real answer.
struct AdminResult
{
    int ExitCode = -1;
    QString Output; // standard output and standard error together
};

}

// The tests prepare a database or a folder, run the tool through Admin, then check the exit code,
// the printed words and what is left behind. The codes they expect are 0 for success, 2 for a
// wrong command line, 3 for a missing DSN file, 4 for no connection, 5 for something already
// there, and 6 for missing tables or input that is refused.
class tst_AdminTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // QtTest calls the slot ending in _data first and then runs the slot of the same name once for
    // each row, so the two names must stay in step.
    void usageErrors_data();
    void usageErrors();
    void missingDsnFile_data();
    void missingDsnFile();
    void unreachableDatabase_data();
    void unreachableDatabase();
    void needsTheSchema_data();
    void needsTheSchema();

    void init_createsTheNineTablesOnce();
    void init_createsAPrivateDatabase_data();
    void init_createsAPrivateDatabase();
    void dataSourcePaths_data();
    void dataSourcePaths();
    void dataSourcePaths_aConnectionStringInTheName();

    void addUser_storesAHash_data();
    void addUser_storesAHash();
    void addUser_refusesBadPasswords_data();
    void addUser_refusesBadPasswords();
    void addUser_refusesAnExistingName();

    void demo_fillsEveryTable();
    void demo_onAnExistingDatabase_data();
    void demo_onAnExistingDatabase();
    void demo_generatesTasks();

    void rehash_convertsOnlyPlainPasswords();
    void rehash_renewsCostlyHashes();

    void upgrade_addsChangeNoticesOnce();
    void upgrade_addsEachTaskIndexOnce_data();
    void upgrade_addsEachTaskIndexOnce();
    void upgrade_addsCalendarLinksOnce();
    void icsCommands_carryAppointmentsBetweenDatabases();

private:
    // sFolder: the tool's working folder, where a relative file name would land.
    AdminResult Admin(const QStringList& vArgs, const QByteArray& vInput = {}, const QString& sFolder = {}) const;
    static QStringList WithDsn(QStringList vArgs, const QString& sDsnPath);
    static qint64 Count(const TestDatabase& oDb, const QString& sSQL, const QVariantList& vParams = {});
    static QStringList Rows(const TestDatabase& oDb, const QString& sSQL);
    static void VerifyTasksMatchTheirLists(const TestDatabase& oDb);
    // PostgreSQL's triggers that tell other desks of changes (none on SQLite).
    static qint64 ChangeNoticeTriggers(const TestDatabase& oDb);

    // Set by initTestCase and read by Admin, which has nothing to start before that.
    QString m_Tool;
};

// QtTest runs no test function after a failure here, so a tool that was not built gives one plain
// message instead of a failure in test after test.
void tst_AdminTool::initTestCase()
{
    const QString sHome = qEnvironmentVariable("PLANWRIGHT_HOME");
    QVERIFY2(!sHome.isEmpty(), "PLANWRIGHT_HOME must name the build's program folder");
    // The path names a folder, so PATH is not searched and another copy of the tool cannot be run
    // by mistake.
    m_Tool = sHome + QStringLiteral("/planwright-admin");
    QVERIFY2(QFileInfo(m_Tool).isExecutable(), qPrintable(m_Tool + QStringLiteral(" is not built")));
}

// Runs the tool once: start it, write the input, close the input, wait, then read what it printed.
// Problems go to qFail, which records a failure but does not leave the function, so each early
// exit returns the result with its ExitCode of -1.
AdminResult tst_AdminTool::Admin(const QStringList& vArgs, const QByteArray& vInput, const QString& sFolder) const
{
    AdminResult oResult;
    QProcess oProcess;
    // An empty folder leaves the tool in the test's own working directory.
    oProcess.setWorkingDirectory(sFolder);
    // With both streams in one text, the tests need not know which of them carries a message, and
    // the search for passwords covers both.
    oProcess.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments go as a list with no shell in between, so blanks, apostrophes and semicolons
    // reach the tool as they stand.
    oProcess.start(m_Tool, vArgs);
    if (!oProcess.waitForStarted()) {
        // QVERIFY returns without a value and so cannot be used in a function that returns one;
        // qFail is called directly instead.
        QTest::qFail(qPrintable(oProcess.errorString()), __FILE__, __LINE__);
        return oResult;
    }
    oProcess.write(vInput);
    // Closing marks the end of the input once the bytes are written. Without it a tool reading to
    // the end would wait for more, and the row with nothing on standard input could not be played.
    oProcess.closeWriteChannel();
    // A generous bound only so that a hung tool ends the test instead of the whole run.
    if (!oProcess.waitForFinished(180000) || oProcess.exitStatus() != QProcess::NormalExit) {
        QTest::qFail("planwright-admin did not finish normally", __FILE__, __LINE__);
        return oResult;
    }
    oResult.ExitCode = oProcess.exitCode();
    oResult.Output = QString::fromUtf8(oProcess.readAll());
    // Done for each run that ends normally, so every test that calls Admin also watches for leaked
    // passwords. The result is still returned, and the caller's own checks go on.
    for (const QString& sSecret : kSecrets)
        if (oResult.Output.contains(sSecret))
            QTest::qFail("a password appeared in the output", __FILE__, __LINE__);
    return oResult;
}

// The data rows are made before there is a database or folder, so they write DSN where the path
// belongs: {"init", "DSN"} becomes init and the real path. The exchange works inside words too, so
// no other argument in a row may contain those three capitals. vArgs is a copy, which leaves the
// fetched row as it was.
QStringList tst_AdminTool::WithDsn(QStringList vArgs, const QString& sDsnPath)
{
    vArgs.replaceInStrings(QStringLiteral("DSN"), sDsnPath);
    return vArgs;
}

qint64 tst_AdminTool::Count(const TestDatabase& oDb, const QString& sSQL, const QVariantList& vParams)
{
    return oDb.Scalar(sSQL, vParams).toLongLong();
}

// A row comes as one string with a bar between its columns, as in "Meetings|2".
QStringList tst_AdminTool::Rows(const TestDatabase& oDb, const QString& sSQL)
{
    return oDb.Rows(sSQL);
}

// Tasks refer to their project, resource, priority and source by text: a typo in the demo
// would give tasks that no list, filter or pick list ever finds.
void tst_AdminTool::VerifyTasksMatchTheirLists(const TestDatabase& oDb)
{
    // In SQL a NULL compared by NOT IN is neither true nor false, so a task without a project is
    // not counted. These four checks find names that match nothing in their list, not names that
    // are missing.
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Tasks WHERE Project NOT IN (SELECT Name FROM Projects)"), 0);
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Tasks WHERE Assigned NOT IN (SELECT Resource FROM Resources)"), 0);
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Tasks WHERE Priority NOT IN (SELECT Priority FROM Priority)"), 0);
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Tasks WHERE Source NOT IN (SELECT Source FROM Source)"), 0);
    // The states are compared with words written here rather than with a table, so a new state in
    // the demo has to be added to this query.
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Tasks WHERE Status NOT IN ('Active', 'Pending', 'Suspense', "
                        "'Terminated')"),
             0);
    // The prefix is six characters long, hence SUBSTR(Notes, 1, 6). NULL is asked for by itself
    // because a comparison with NULL would not count it. As a parameter the prefix keeps its brace
    // and backslash out of the SQL text.
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Tasks WHERE Notes IS NULL OR SUBSTR(Notes, 1, 6) <> ?",
                   {QStringLiteral("{\\rtf1")}),
             0);
    // SQLite does not enforce the declared length of a text column, so a longer description would
    // be stored there without complaint.
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Tasks WHERE LENGTH(Description) > 255"), 0);
}

void tst_AdminTool::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no arguments") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"drop", "DSN"};
    QTest::newRow("init without a DSN file") << QStringList{"init"};
    QTest::newRow("init with an extra word") << QStringList{"init", "DSN", "now"};
    QTest::newRow("init with an option") << QStringList{"init", "DSN", "--password-stdin"};
    QTest::newRow("add-user, authority not a number") << QStringList{"add-user", "DSN", "Tom Baker", "boss", "--password-stdin"};
    QTest::newRow("add-user without authority") << QStringList{"add-user", "DSN", "Tom Baker", "--password-stdin"};
    QTest::newRow("add-user, empty name") << QStringList{"add-user", "DSN", "", "1", "--password-stdin"};
    // The blanks are part of the argument. The tool has to refuse such a name, not trim it
    // quietly.
    QTest::newRow("add-user, name with blanks around") << QStringList{"add-user", "DSN", " Tom ", "1", "--password-stdin"};
    // A name of 51 letters must be refused as a usage error, not cut to fit.
    QTest::newRow("add-user, name too long") << QStringList{"add-user", "DSN", QString(51, 'n'), "1", "--password-stdin"};
    QTest::newRow("add-user with --tasks") << QStringList{"add-user", "DSN", "Tom", "1", "--tasks", "5"};
    QTest::newRow("demo, --tasks not a number") << QStringList{"demo", "DSN", "--tasks", "many", "--password-stdin"};
    // This row joins the value to the option with "="; the row above gives it as a word of its
    // own. Zero is a number, but too small a count.
    QTest::newRow("demo, --tasks 0") << QStringList{"demo", "DSN", "--tasks=0", "--password-stdin"};
    // The option stands last, so no word follows that could be read as its value.
    QTest::newRow("demo, --tasks without a value") << QStringList{"demo", "DSN", "--password-stdin", "--tasks"};
    QTest::newRow("demo, unknown option") << QStringList{"demo", "DSN", "--force", "--password-stdin"};
    QTest::newRow("rehash with an extra word") << QStringList{"rehash", "DSN", "all"};
    QTest::newRow("upgrade with an option") << QStringList{"upgrade", "DSN", "--password-stdin"};
}

// A wrong command line touches nothing: the database stays without tables.
void tst_AdminTool::usageErrors()
{
    // A good password is sent with each row, so a refusal comes from the arguments and not from
    // missing input.
    QFETCH(QStringList, args);
    // The database starts without tables, so a command that went ahead in spite of the error, such
    // as init or demo, would leave tables behind for the last check to find.
    TestDatabase oDb(/*bWithSchema=*/false);
    const AdminResult oRun = Admin(WithDsn(args, oDb.DsnPath()), Line(kPassword));
    QCOMPARE(oRun.ExitCode, 2);
    QVERIFY2(oRun.Output.contains(QLatin1String("usage:")), qPrintable(oRun.Output));
    QVERIFY(!DatabaseSchema::Exists(oDb.Connection()));
}

// The arguments are right apart from the file, so that a usage error, 2, cannot hide the 3
// expected here.
void tst_AdminTool::missingDsnFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("init") << QStringList{"init", "DSN"};
    QTest::newRow("add-user") << QStringList{"add-user", "DSN", "Tom Baker", "1", "--password-stdin"};
    QTest::newRow("demo") << QStringList{"demo", "DSN", "--password-stdin"};
    QTest::newRow("rehash") << QStringList{"rehash", "DSN"};
    QTest::newRow("upgrade") << QStringList{"upgrade", "DSN"};
}

void tst_AdminTool::missingDsnFile()
{
    QFETCH(QStringList, args);
    QTemporaryDir oDir;
    // The folder is there and the file is not, which leaves the file as the one thing to complain
    // about.
    const QString sMissing = oDir.filePath(QStringLiteral("Nowhere.DSN"));
    const AdminResult oRun = Admin(WithDsn(args, sMissing), Line(kPassword));
    QCOMPARE(oRun.ExitCode, 3);
    // The message has to carry the tool's name and the full path, so that the user sees which file
    // was looked for.
    QVERIFY2(oRun.Output.contains(QLatin1String("planwright-admin: ")) && oRun.Output.contains(sMissing),
             qPrintable(oRun.Output));
}

// The keys go below the [ODBC] heading. They fail in two ways: a driver library that cannot be
// loaded, and a server that turns the connection down.
void tst_AdminTool::unreachableDatabase_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("command");
    QTest::newRow("driver that is not there, init") << QByteArray("DRIVER=/nonexistent/libnodriver.so\nDatabase=x\n")
                                                    << "init";
    QTest::newRow("driver that is not there, demo") << QByteArray("DRIVER=/nonexistent/libnodriver.so\nDatabase=x\n")
                                                    << "demo";
    // Port 1 on loopback refuses at once.
    QTest::newRow("server that does not answer")
        << QByteArray("DRIVER=PostgreSQL Unicode\nServername=127.0.0.1\nPort=1\nDatabase=planwright\n"
                      "Username=planwright\n")
        << "init";
}

void tst_AdminTool::unreachableDatabase()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, command);
    QTemporaryDir oDir;
    const QString sDsn = oDir.filePath(QStringLiteral("Broken.DSN"));
    QFile oFile(sDsn);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write("[ODBC]\n" + keys);
    // QFile buffers what is written, and oFile lives to the end of the test. Without this the tool
    // could read a file that is still empty.
    oFile.close();
    QStringList vArgs{command, sDsn};
    // demo needs a source for its password. init takes no such option and would answer with a
    // usage error, 2, instead of the 4 expected.
    if (command == QLatin1String("demo"))
        vArgs << QStringLiteral("--password-stdin");
    const AdminResult oRun = Admin(vArgs, Line(kPassword));
    // The DSN file exists and can be read, so the run gets past error 3 and has to fail while
    // connecting.
    QCOMPARE(oRun.ExitCode, 4);
    QVERIFY2(oRun.Output.contains(QLatin1String("cannot connect")), qPrintable(oRun.Output));
}

// init and demo are not among the rows because they create the tables themselves.
void tst_AdminTool::needsTheSchema_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("add-user") << QStringList{"add-user", "DSN", "Tom Baker", "1", "--password-stdin"};
    QTest::newRow("rehash") << QStringList{"rehash", "DSN"};
    QTest::newRow("upgrade") << QStringList{"upgrade", "DSN"};
}

void tst_AdminTool::needsTheSchema()
{
    QFETCH(QStringList, args);
    TestDatabase oDb(/*bWithSchema=*/false);
    const AdminResult oRun = Admin(WithDsn(args, oDb.DsnPath()), Line(kPassword));
    // The tool must name the command that helps and must not create the tables on the way, which
    // the last check makes sure of.
    QCOMPARE(oRun.ExitCode, 6);
    QVERIFY2(oRun.Output.contains(QLatin1String("planwright-admin init")), qPrintable(oRun.Output));
    QVERIFY(!DatabaseSchema::Exists(oDb.Connection()));
}

// Counts the triggers by name in PostgreSQL's catalogue, so 4 means that all four tables have
// theirs. SQLite has no pg_trigger, so the query must not run there.
qint64 tst_AdminTool::ChangeNoticeTriggers(const TestDatabase& oDb)
{
    if (TestDatabase::SelectedEngine() != TestDatabase::Engine::PostgreSQL)
        return 0;
    return Count(oDb, "SELECT COUNT(*) FROM pg_trigger WHERE tgname IN ('tasks_changed', 'tasks_archive_changed', "
                      "'projects_changed', 'appointments_changed')");
}

void tst_AdminTool::init_createsTheNineTablesOnce()
{
    TestDatabase oDb(/*bWithSchema=*/false);
    AdminResult oRun = Admin({QStringLiteral("init"), oDb.DsnPath()});
    QCOMPARE(oRun.ExitCode, 0);
    for (const QString& sTable : kTables)
        QCOMPARE(Count(oDb, QStringLiteral("SELECT COUNT(*) FROM ") + sTable), 0);
    // A new database tells other desks of changes from the start.
    QCOMPARE(ChangeNoticeTriggers(oDb), TestDatabase::SelectedEngine() == TestDatabase::Engine::PostgreSQL ? 4 : 0);

    // The same command on the same database must now refuse with 5 instead of making the tables
    // again over what is there.
    oRun = Admin({QStringLiteral("init"), oDb.DsnPath()});
    QCOMPARE(oRun.ExitCode, 5);
    QVERIFY2(oRun.Output.contains(QLatin1String("already holds")), qPrintable(oRun.Output));
}

// SQLite keeps a rollback journal while it writes in DELETE mode, and a log with its shared index
// in WAL mode. The journal and the log hold pages of the database, so they need to be as private
// as the database itself.
void tst_AdminTool::init_createsAPrivateDatabase_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<QStringList>("sideFiles"); // what SQLite keeps beside the database during a write
    QTest::newRow("rollback journal") << "DELETE" << QStringList{"-journal"};
    QTest::newRow("write-ahead log") << "WAL" << QStringList{"-wal", "-shm"};
}

// A new SQLite database is its owner's alone, whatever the umask, and so are the journal and
// log files SQLite makes beside it.
void tst_AdminTool::init_createsAPrivateDatabase()
{
    if (TestDatabase::SelectedEngine() != TestDatabase::Engine::SQLite)
        QSKIP("a PostgreSQL database is the server's");
    QFETCH(QString, journalMode);
    QFETCH(QStringList, sideFiles);
    QTemporaryDir oDir;
    const QString sDsn = oDir.filePath(QStringLiteral("Private.DSN"));
    const QString sDatabase = oDir.filePath(QStringLiteral("Private.db"));
    // The DSN names a database that does not exist yet, so the mode checked below is the one the
    // tool gave it.
    WriteSqliteDsn(sDsn, sDatabase);

    // A process inherits the umask of the one that starts it, so this has to stand before the tool
    // is run.
    const ScopedUmask oUmask;
    const AdminResult oRun = Admin({QStringLiteral("init"), sDsn});
    QCOMPARE(oRun.ExitCode, 0);
    // Read and write for the owner, nothing for the group or others.
    QCOMPARE(ModeOf(sDatabase), 0600u);

    OdbcConnection oConnection;
    oConnection.Open(FileDsn::Join({{QStringLiteral("FileDSN"), sDsn}}));
    {
        auto pPragma = oConnection.NewStatement();
        // SQLite answers with the mode now in force, in lower case, and that need not be the one
        // asked for. Without the comparison the loop below might look for the side files of
        // another mode.
        pPragma->Execute(QStringLiteral("PRAGMA journal_mode=") + journalMode);
        std::vector<QVariant> vRow;
        QVERIFY(pPragma->NextRow(vRow));
        QCOMPARE(vRow.front().toString().toUpper(), journalMode);
    }
    // The files are looked at after the insert and before the commit, because in DELETE mode the
    // journal is gone once the transaction ends.
    oConnection.RunInTransaction([&] {
        oConnection.NewStatement()->Execute(QStringLiteral("INSERT INTO Resources (Resource, Authority) VALUES ('Private', 1)"));
        for (const QString& sSide : sideFiles) {
            // Existence comes first, so that a file SQLite did not make is reported by its name
            // and not as a wrong mode.
            QVERIFY2(QFile::exists(sDatabase + sSide), qPrintable(sSide));
            QCOMPARE(ModeOf(sDatabase + sSide), 0600u);
        }
    });
}

// In an ODBC connection string ";" ends a setting, braces enclose a value, and "}}" within them
// means one "}". The names here use those characters as plain parts of a file name.
void tst_AdminTool::dataSourcePaths_data()
{
    QTest::addColumn<QString>("folder"); // below the test's folder
    QTest::addColumn<QString>("dsn");
    QTest::addColumn<QString>("database");
    // Without quoting, this path would be cut at its first ";" and "Database=evil.db" would be
    // read as a setting of its own.
    QTest::newRow("semicolons") << "Office;1" << "Office;Database=evil.db;.DSN" << "Tasks;Database=evil.db;.db";
    // Both closing braces in "{a}}b}.db" belong to the name. Code that took them for an escape
    // would look for "{a}b}.db".
    QTest::newRow("braces") << "{Office}" << "{Office}.DSN" << "{a}}b}.db";
    QTest::newRow("a closing brace first") << "}x" << "}Office{.DSN" << "}{.db";
    QTest::newRow("blanks at the ends") << " Office " << " Office .DSN" << " Tasks .db";
    QTest::newRow("everything at once") << "a;{b}=c" << ";{Office}};.DSN" << "{;Database=evil.db;}.db";
}

// A data source file and the database it names may hold ";", "{" and "}": init creates the
// file named, the program opens it, and no other file appears anywhere.
void tst_AdminTool::dataSourcePaths()
{
    if (TestDatabase::SelectedEngine() != TestDatabase::Engine::SQLite)
        QSKIP("file names of databases are SQLite's");
    QFETCH(QString, folder);
    QFETCH(QString, dsn);
    QFETCH(QString, database);
    QTemporaryDir oDir;
    QVERIFY(QDir(oDir.path()).mkpath(folder));
    const QString sDsn = oDir.filePath(folder + QLatin1Char('/') + dsn);
    WriteSqliteDsn(sDsn, oDir.filePath(folder + QLatin1Char('/') + database));

    // The tool works in the test's folder, so a name cut down to a relative one, such as evil.db,
    // would be created there and show up in the listing below.
    const AdminResult oRun = Admin({QStringLiteral("init"), sDsn}, {}, oDir.path());
    QCOMPARE(oRun.ExitCode, 0);
    // The whole tree is compared, so one extra file fails the test. The DSN's name sorts before
    // the database's in each row, as "Office" does before "Tasks", and a new row has to keep to
    // that.
    QCOMPARE(Contents(oDir.path()),
             (QStringList{folder, folder + QLatin1Char('/') + dsn, folder + QLatin1Char('/') + database}));

    // The program's own connection, which never creates a database, finds the tables there.
    OdbcConnection oConnection;
    // The path goes to Join as it is, so the odd names are tried on the program's side as well as
    // on the tool's.
    oConnection.Open(FileDsn::Join({{QStringLiteral("FileDSN"), sDsn}, {QStringLiteral("NoCreat"), QStringLiteral("1")}}));
    QVERIFY(DatabaseSchema::Exists(oConnection));
}

// An empty file whose name reads as a connection string names nothing: init fails and
// creates neither the database of the data source its name begins with nor the one it names.
void tst_AdminTool::dataSourcePaths_aConnectionStringInTheName()
{
    if (TestDatabase::SelectedEngine() != TestDatabase::Engine::SQLite)
        QSKIP("file names of databases are SQLite's");
    QTemporaryDir oDir;
    WriteSqliteDsn(oDir.filePath(QStringLiteral("x.DSN")), QStringLiteral("x.db"));
    // Cut at its semicolons, the name gives x.DSN, then Database=evil.db, then y.DSN.
    const QString sLookAlike = QStringLiteral("x.DSN;Database=evil.db;y.DSN");
    QFile oEmpty(oDir.filePath(sLookAlike));
    QVERIFY(oEmpty.open(QIODevice::WriteOnly));
    // The file exists, so the answer is not 3. It has no driver or other setting, so there is
    // nothing to connect with, and 4 is expected.
    oEmpty.close();

    const AdminResult oRun = Admin({QStringLiteral("init"), oDir.filePath(sLookAlike)}, {}, oDir.path());
    QCOMPARE(oRun.ExitCode, 4);
    // The two files made above and nothing else: neither x.db nor evil.db. The shorter name is a
    // prefix of the longer and so sorts first.
    QCOMPARE(Contents(oDir.path()), (QStringList{QStringLiteral("x.DSN"), sLookAlike}));
}

// The input column holds the raw bytes sent to the tool; the password column holds what must log
// in afterwards.
void tst_AdminTool::addUser_storesAHash_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("authority");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("password");
    QTest::newRow("manager") << "Ellen Marsh" << 0 << Line(kPassword) << kPassword;
    QTest::newRow("staff with an apostrophe") << "Sean O'Brien" << 1 << Line(kPassword) << kPassword;
    // The number starts with a dash, as options do, and must still be taken as the authority.
    QTest::newRow("negative authority") << "Ana Lima" << -1 << Line(kPassword) << kPassword;
    // Both characters of the line end have to go. A carriage return left in place would become
    // part of the password, and the user could not log in with what was meant.
    QTest::newRow("CR LF line end") << "Tom Baker" << 2 << (kPassword.toUtf8() + "\r\n") << kPassword;
    // Here the end of the input closes the password, not a line feed.
    QTest::newRow("last line without line end") << "Tom Baker" << 1 << kPassword.toUtf8() << kPassword;
    QTest::newRow("only the first line counts") << "Tom Baker" << 1 << (Line(kPassword) + Line(kOtherPassword))
                                                << kPassword;
    QTest::newRow("inner and outer blanks are kept") << "Tom Baker" << 1 << QByteArray(" Kestrel 9135 plum \n")
                                                     << " Kestrel 9135 plum ";
    QTest::newRow("non-Latin password") << "Priya Shah" << 1 << Line(kNonLatinPassword) << kNonLatinPassword;
}

void tst_AdminTool::addUser_storesAHash()
{
    QFETCH(QString, name);
    QFETCH(int, authority);
    QFETCH(QByteArray, input);
    QFETCH(QString, password);
    TestDatabase oDb;
    const AdminResult oRun = Admin({QStringLiteral("add-user"), oDb.DsnPath(), name, QString::number(authority),
                                    QStringLiteral("--password-stdin")},
                                   input);
    QCOMPARE(oRun.ExitCode, 0);

    // One user in all, so the queries below can speak of no other row.
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Resources"), 1);
    QCOMPARE(oDb.Scalar("SELECT Authority FROM Resources WHERE Resource = ?", {name}).toInt(), authority);
    const QVariant vStored = oDb.Scalar("SELECT Password FROM Resources WHERE Resource = ?", {name});
    QVERIFY(PasswordHash::IsHash(vStored.toString()));
    // The trimmed form is looked for, so that plain storage is noticed even if the outer blanks
    // were dropped.
    QVERIFY(!vStored.toString().contains(password.trimmed()));
    QVERIFY(PasswordHash::Verify(vStored, password));
    // A check that accepted everything would pass the line above. One letter more, and then
    // another password altogether, must both fail.
    QVERIFY(!PasswordHash::Verify(vStored, password + QLatin1Char('x')));
    QVERIFY(!PasswordHash::Verify(vStored, kOtherPassword));
}

void tst_AdminTool::addUser_refusesBadPasswords_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("fromStdin");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty line") << QByteArray("\n") << true << "empty password";
    QTest::newRow("empty line, CR LF") << QByteArray("\r\n") << true << "empty password";
    QTest::newRow("nothing on standard input") << QByteArray() << true << "no password";
    // A password that is too long is refused, not cut: a shortened one would be stored as a hash
    // of something the user never chose.
    QTest::newRow("longer than the limit") << QByteArray(1025, 'k') + '\n' << true << "longer than";
    // The bytes FF and FE never occur in UTF-8. If they were replaced while decoding, different
    // inputs could end up as the same password.
    QTest::newRow("not UTF-8") << QByteArray("Kestrel\xff\xfe-9135\n") << true << "UTF-8";
    // Standard input is a pipe in these runs, so there is no terminal to ask on. The tool must
    // point to the option even though a good password is waiting in the pipe.
    QTest::newRow("no terminal to ask on") << Line(kPassword) << false << "--password-stdin";
}

void tst_AdminTool::addUser_refusesBadPasswords()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, fromStdin);
    QFETCH(QString, reason);
    TestDatabase oDb;
    QStringList vArgs{QStringLiteral("add-user"), oDb.DsnPath(), QStringLiteral("Tom Baker"), QStringLiteral("1")};
    if (fromStdin)
        vArgs << QStringLiteral("--password-stdin");
    const AdminResult oRun = Admin(vArgs, input);
    QCOMPARE(oRun.ExitCode, 6);
    QVERIFY2(oRun.Output.contains(reason), qPrintable(oRun.Output));
    // The password is judged before anything is written, so a refusal leaves no user without one.
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Resources"), 0);
}

// The name has an apostrophe, so the search for an existing user is tried with one as well.
void tst_AdminTool::addUser_refusesAnExistingName()
{
    TestDatabase oDb;
    const QStringList vArgs{QStringLiteral("add-user"), oDb.DsnPath(), QStringLiteral("Sean O'Brien"),
                            QStringLiteral("1"), QStringLiteral("--password-stdin")};
    QCOMPARE(Admin(vArgs, Line(kPassword)).ExitCode, 0);
    // Kept for the last check. A hash has a salt of its own, so even storing the same password
    // anew would change this value.
    const QVariant vFirst = oDb.Scalar("SELECT Password FROM Resources");

    const AdminResult oRun = Admin(vArgs, Line(kOtherPassword));
    QCOMPARE(oRun.ExitCode, 5);
    QVERIFY2(oRun.Output.contains(QLatin1String("already exists")), qPrintable(oRun.Output));
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Resources"), 1);
    QCOMPARE(oDb.Scalar("SELECT Password FROM Resources"), vFirst);
}

void tst_AdminTool::demo_fillsEveryTable()
{
    // There are no tables yet, so demo has to create them before it fills them.
    TestDatabase oDb(/*bWithSchema=*/false);
    const AdminResult oRun = Admin({QStringLiteral("demo"), oDb.DsnPath(), QStringLiteral("--password-stdin")},
                                   Line(kPassword));
    QCOMPARE(oRun.ExitCode, 0);
    for (const QString& sTable : kTables)
        QVERIFY2(Count(oDb, QStringLiteral("SELECT COUNT(*) FROM ") + sTable) > 0, qPrintable(sTable));

    // The manager the program's INI file names can log in and open projects.
    const QString sManager = clsProgConfig().GetManager();
    QCOMPARE(oDb.Scalar("SELECT Authority FROM Resources WHERE Resource = ?", {sManager}).toInt(), 0);
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Projects WHERE Manager <> ?", {sManager}), 0);
    QVERIFY(Count(oDb, "SELECT COUNT(*) FROM Tasks WHERE Assigned = ?", {sManager}) > 0);
    // Staff have authority 1, beside the manager with 0.
    QVERIFY(Count(oDb, "SELECT COUNT(*) FROM Resources WHERE Authority = 1") > 0);
    const QStringList vPasswords = Rows(oDb, "SELECT Password FROM Resources");
    for (const QString& sStored : vPasswords) {
        QVERIFY(PasswordHash::Verify(sStored, kPassword));
        QCOMPARE(vPasswords.count(sStored), 1); // a salt of its own
    }

    // Sorting by ID makes the order of insertion part of the check. The numbers matter as much as
    // the names, since appointments refer to a category by its CatType.
    QCOMPARE(Rows(oDb, "SELECT CatName, CatType FROM Category ORDER BY ID"),
             (QStringList{"Conf Calls|1", "Meetings|2", "Personal|3", "Holidays|4", "Misc|5"}));
    QCOMPARE(Rows(oDb, "SELECT Priority FROM Priority ORDER BY ID"), (QStringList{"High", "Normal", "Low"}));
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Appointments WHERE Category NOT IN (SELECT CatType FROM Category)"), 0);
    VerifyTasksMatchTheirLists(oDb);

    // The agenda has something in each of its corners today.
    const QDate dToday = QDate::currentDate();
    // These three queries ask for tasks that are overdue, tasks due from today to a week ahead
    // with both ends included, and tasks without a due date. The first two leave out terminated
    // tasks.
    QVERIFY(Count(oDb, "SELECT COUNT(*) FROM Tasks WHERE Status <> 'Terminated' AND Complete < ?", {dToday}) > 0);
    QVERIFY(Count(oDb, "SELECT COUNT(*) FROM Tasks WHERE Status <> 'Terminated' AND Complete >= ? AND Complete <= ?",
                  {dToday, dToday.addDays(7)})
            > 0);
    QVERIFY(Count(oDb, "SELECT COUNT(*) FROM Tasks WHERE Complete IS NULL") > 0);
    QVERIFY(Count(oDb, "SELECT COUNT(*) FROM Appointments WHERE AptDate = ?", {dToday}) > 0);
    // Stored as a time of day, so that the day's list sorts chronologically.
    QCOMPARE(oDb.Scalar("SELECT AptTime FROM Appointments WHERE AptDate = ? ORDER BY AptTime", {dToday}),
             QVariant(QTime(9, 0)));
    // As with the descriptions of tasks, SQLite would store longer texts without an error.
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Appointments WHERE LENGTH(Appointment) > 50"), 0);
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Projects WHERE LENGTH(Name) > 50"), 0);
    // A contact is counted if even one of these columns is NULL; an empty text would pass.
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Contacts WHERE LastName IS NULL OR FirstName IS NULL OR Phone1 IS NULL "
                        "OR Phone2 IS NULL OR Phone3 IS NULL OR Address IS NULL OR City IS NULL OR State IS NULL "
                        "OR Email1 IS NULL OR Email2 IS NULL OR Notes IS NULL"),
             0);
}

// The first column is the command that prepares the database. Tables without rows still count as
// new and give 0; a single user is enough for the refusal, 5.
void tst_AdminTool::demo_onAnExistingDatabase_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("tables without rows") << "init" << 0;
    QTest::newRow("a user only") << "add-user" << 5;
    QTest::newRow("the demo already") << "demo" << 5;
}

void tst_AdminTool::demo_onAnExistingDatabase()
{
    QFETCH(QString, before);
    QFETCH(int, exitCode);
    TestDatabase oDb(/*bWithSchema=*/false);
    QStringList vBefore{before, oDb.DsnPath()};
    // add-user needs the tables to be there, so init runs first. The other two commands make their
    // own.
    if (before == QLatin1String("add-user")) {
        QCOMPARE(Admin({QStringLiteral("init"), oDb.DsnPath()}).ExitCode, 0);
        vBefore << QStringLiteral("Ellen Marsh") << QStringLiteral("0");
    }
    // init takes no password option and would end with a usage error.
    if (before != QLatin1String("init"))
        vBefore << QStringLiteral("--password-stdin");
    // The preparing run gets a different password from the demo run below, so the last check can
    // tell whose hash is stored.
    QCOMPARE(Admin(vBefore, Line(kOtherPassword)).ExitCode, 0);
    const qint64 cUsers = Count(oDb, "SELECT COUNT(*) FROM Resources");
    const qint64 cTasks = Count(oDb, "SELECT COUNT(*) FROM Tasks");

    const AdminResult oRun = Admin({QStringLiteral("demo"), oDb.DsnPath(), QStringLiteral("--password-stdin")},
                                   Line(kPassword));
    QCOMPARE(oRun.ExitCode, exitCode);
    // Nothing was there to protect, so it is enough that the demo arrived. The checks below are
    // for the refused runs.
    if (exitCode == 0) {
        QVERIFY(Count(oDb, "SELECT COUNT(*) FROM Tasks") > 0);
        return;
    }
    QVERIFY2(oRun.Output.contains(QLatin1String("already holds data")), qPrintable(oRun.Output));
    // The counts must be what they were before: one user and no tasks after add-user, the demo's
    // own numbers after demo.
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Resources"), cUsers);
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Tasks"), cTasks);
    // Both refused cases leave an Ellen Marsh with the other password: add-user names her, and the
    // demo has her among its people. Had the second run written anything for her, this would fail.
    QVERIFY(PasswordHash::Verify(oDb.Scalar("SELECT Password FROM Resources WHERE Resource = 'Ellen Marsh'"),
                                 kOtherPassword));
}

void tst_AdminTool::demo_generatesTasks()
{
    TestDatabase oFirst(/*bWithSchema=*/false);
    TestDatabase oSecond(/*bWithSchema=*/false);
    for (const TestDatabase* pDb : {&oFirst, &oSecond}) {
        const AdminResult oRun = Admin(
            {QStringLiteral("demo"), pDb->DsnPath(), QStringLiteral("--tasks"), QStringLiteral("500"),
             QStringLiteral("--password-stdin")},
            Line(kPassword));
        QCOMPARE(oRun.ExitCode, 0);
        // The number is a total. Tasks that demo writes in any case have to count towards the 500
        // and not come on top.
        QCOMPARE(Count(*pDb, "SELECT COUNT(*) FROM Tasks"), 500);
        QVERIFY(Count(*pDb, "SELECT COUNT(*) FROM Appointments") > 0);
        VerifyTasksMatchTheirLists(*pDb);
    }
    // The benchmark database is the same wherever it is made.
    const QString sTasks = QStringLiteral("SELECT Project, Assigned, Description, Scope, Start, Complete, Status, "
                                          "Priority, Source, Notes, Created FROM Tasks ORDER BY ID");
    // ID gives the order but is not compared. Created is, so it must not be the moment of the run.
    // Passwords are left out, since their salts differ from one database to the next.
    QCOMPARE(Rows(oSecond, sTasks), Rows(oFirst, sTasks));
}

void tst_AdminTool::rehash_convertsOnlyPlainPasswords()
{
    TestDatabase oDb;
    // The users are inserted directly, because add-user would hash what it is given and leave
    // nothing for rehash to do.
    const QString sHash = PasswordHash::Hash(kOtherPassword);
    const QString sInsert = QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES (?, ?, 1)");
    oDb.Exec(sInsert, {QStringLiteral("Plain"), kPassword});
    oDb.Exec(sInsert, {QStringLiteral("Non-Latin"), kNonLatinPassword});
    oDb.Exec(sInsert, {QStringLiteral("No password"), NullValue()});
    // An empty text, in contrast to the NULL of the user before. rehash has to leave both alone
    // and keep them apart.
    oDb.Exec(sInsert, {QStringLiteral("Empty"), QString()});
    oDb.Exec(sInsert, {QStringLiteral("Hashed"), sHash});
    const QString sPassword = QStringLiteral("SELECT Password FROM Resources WHERE Resource = ?");

    AdminResult oRun = Admin({QStringLiteral("rehash"), oDb.DsnPath()});
    QCOMPARE(oRun.ExitCode, 0);
    // Of the five users, Plain and Non-Latin are converted; the NULL, the empty text and the hash
    // are not. The blank after the number keeps "converted 20" from matching.
    QVERIFY2(oRun.Output.contains(QLatin1String("converted 2 ")), qPrintable(oRun.Output));
    const QVariant vPlain = oDb.Scalar(sPassword, {QStringLiteral("Plain")});
    QVERIFY(PasswordHash::IsHash(vPlain.toString()));
    QVERIFY(PasswordHash::Verify(vPlain, kPassword));
    QVERIFY(PasswordHash::Verify(oDb.Scalar(sPassword, {QStringLiteral("Non-Latin")}), kNonLatinPassword));
    QVERIFY(IsNull(oDb.Scalar(sPassword, {QStringLiteral("No password")})));
    QCOMPARE(oDb.Scalar(sPassword, {QStringLiteral("Empty")}).toString(), QString());
    // A NULL also turns into an empty string, so the line above cannot tell whether the value
    // became NULL. This one can.
    QVERIFY(!IsNull(oDb.Scalar(sPassword, {QStringLiteral("Empty")})));
    // Compared as text: a hash that was hashed again would no longer fit its user's password.
    QCOMPARE(oDb.Scalar(sPassword, {QStringLiteral("Hashed")}).toString(), sHash);

    // A second run finds nothing left to do.
    oRun = Admin({QStringLiteral("rehash"), oDb.DsnPath()});
    QCOMPARE(oRun.ExitCode, 0);
    QVERIFY2(oRun.Output.contains(QLatin1String("converted 0 ")), qPrintable(oRun.Output));
    QCOMPARE(oDb.Scalar(sPassword, {QStringLiteral("Plain")}), vPlain);
}

// A stored hash that costs more than the program allows locks its user out; rehash gives
// such users the password read from standard input, each with a hash of its own, and
// converts plain passwords as ever.
void tst_AdminTool::rehash_renewsCostlyHashes()
{
    TestDatabase oDb;
    QString sCostly = PasswordHash::Hash(kPassword);
    // The hash states its memory cost in its text. Raising 65536 to 1048576, sixteen times as
    // much, takes it past the limit while it still reads as a hash. The replacement needs the
    // exact text that Hash writes, so a change of cost there has to be followed here.
    sCostly.replace(QStringLiteral("$m=65536,"), QStringLiteral("$m=1048576,"));
    // The same password hashed again within the limit, so it shows that rehash goes by the cost
    // and leaves this user alone.
    const QString sFine = PasswordHash::Hash(kPassword);
    const QString sInsert = QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES (?, ?, 1)");
    oDb.Exec(sInsert, {QStringLiteral("Costly"), sCostly});
    // Both users start with the same text, so different values afterwards can only come from
    // separate hashing.
    oDb.Exec(sInsert, {QStringLiteral("Costly too"), sCostly});
    oDb.Exec(sInsert, {QStringLiteral("Plain"), kPassword});
    oDb.Exec(sInsert, {QStringLiteral("Fine"), sFine});
    const QString sPassword = QStringLiteral("SELECT Password FROM Resources WHERE Resource = ?");

    // Without a password to give, nothing changes.
    AdminResult oRun = Admin({QStringLiteral("rehash"), oDb.DsnPath(), QStringLiteral("--password-stdin")});
    QCOMPARE(oRun.ExitCode, 6);
    // The password is needed for the costly hashes, not for this user. That this row is still
    // plain shows that the tool asks before it writes anything.
    QCOMPARE(oDb.Scalar(sPassword, {QStringLiteral("Plain")}).toString(), kPassword);

    oRun = Admin({QStringLiteral("rehash"), oDb.DsnPath(), QStringLiteral("--password-stdin")}, Line(kOtherPassword));
    QCOMPARE(oRun.ExitCode, 0);
    // The renewed users are named, since they now have a new password and must be told.
    QVERIFY2(oRun.Output.contains(QLatin1String("Costly, Costly too")), qPrintable(oRun.Output));
    // Plain is the one converted, and the two costly users are the ones given a password. Fine
    // appears in neither number.
    QVERIFY2(oRun.Output.contains(QLatin1String("converted 1 ")), qPrintable(oRun.Output));
    QVERIFY2(oRun.Output.contains(QLatin1String("gave 2 user(s)")), qPrintable(oRun.Output));
    const QVariant vRenewed = oDb.Scalar(sPassword, {QStringLiteral("Costly")});
    QVERIFY(PasswordHash::WithinLimits(vRenewed.toString()));
    QVERIFY(PasswordHash::Verify(vRenewed, kOtherPassword));
    QVERIFY(oDb.Scalar(sPassword, {QStringLiteral("Costly too")}) != vRenewed);
    QVERIFY(PasswordHash::Verify(oDb.Scalar(sPassword, {QStringLiteral("Costly too")}), kOtherPassword));
    // This user keeps the old password, now hashed, and is not given the one from standard input.
    QVERIFY(PasswordHash::Verify(oDb.Scalar(sPassword, {QStringLiteral("Plain")}), kPassword));
    QCOMPARE(oDb.Scalar(sPassword, {QStringLiteral("Fine")}).toString(), sFine);

    // Nothing left to renew: no password is asked for.
    oRun = Admin({QStringLiteral("rehash"), oDb.DsnPath()});
    // Neither the option nor any input is given, so a tool that still wanted a password would have
    // failed here.
    QCOMPARE(oRun.ExitCode, 0);
    QVERIFY2(!oRun.Output.contains(QLatin1String("gave ")), qPrintable(oRun.Output));
}

// A database made before change notices gets them; a second run finds nothing to add.
void tst_AdminTool::upgrade_addsChangeNoticesOnce()
{
    TestDatabase oDb;
    const bool bPostgres = TestDatabase::SelectedEngine() == TestDatabase::Engine::PostgreSQL;
    // The schema in a test database is up to date, so it is taken back a step. CASCADE drops the
    // triggers along with the function they call.
    if (bPostgres)
        oDb.Exec(QStringLiteral("DROP FUNCTION planwright_table_changed() CASCADE"));
    oDb.Exec(QStringLiteral("INSERT INTO Projects (Name) VALUES ('Apollo')"));
    // Checks the starting point: with triggers still in place, the upgrade would have nothing to
    // prove.
    QCOMPARE(ChangeNoticeTriggers(oDb), 0);

    AdminResult oRun = Admin({QStringLiteral("upgrade"), oDb.DsnPath()});
    QCOMPARE(oRun.ExitCode, 0);
    // SQLite has no change notices to add, so there the first run already finds the database
    // complete.
    QVERIFY2(oRun.Output.contains(bPostgres ? QLatin1String("added to ") : QLatin1String("already has everything")),
             qPrintable(oRun.Output));
    if (bPostgres)
        for (const char* szTable : {"Tasks", "Tasks_Archive", "Projects", "Appointments"})
            QVERIFY2(oRun.Output.contains(QStringLiteral("change notices on ") + QLatin1String(szTable)),
                     qPrintable(oRun.Output));
    QCOMPARE(ChangeNoticeTriggers(oDb), bPostgres ? 4 : 0);

    oRun = Admin({QStringLiteral("upgrade"), oDb.DsnPath()});
    QCOMPARE(oRun.ExitCode, 0);
    QVERIFY2(oRun.Output.contains(QLatin1String("already has everything")), qPrintable(oRun.Output));
    // Still four, so the second run has not added any twice.
    QCOMPARE(ChangeNoticeTriggers(oDb), bPostgres ? 4 : 0);
    // The data is left as it was.
    QCOMPARE(Rows(oDb, QStringLiteral("SELECT Name FROM Projects")), QStringList{QStringLiteral("Apollo")});
}

// An empty second column means that the index takes the place of no other. The words are what the
// tool must print about the index it adds.
void tst_AdminTool::upgrade_addsEachTaskIndexOnce_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QString>("words");
    QTest::newRow("open tasks by due date") << "Tasks_OpenByComplete" << "" << "open tasks";
    QTest::newRow("tasks by person") << "Tasks_ByAssigned" << "Tasks_Assigned" << "person and project";
}

// A database made before an index gets it, over the tasks it holds, in place of the one it
// replaces; a second run finds nothing to add.
void tst_AdminTool::upgrade_addsEachTaskIndexOnce()
{
    QFETCH(QString, index);
    QFETCH(QString, replaced);
    QFETCH(QString, words);
    TestDatabase oDb;
    const bool bPostgres = TestDatabase::SelectedEngine() == TestDatabase::Engine::PostgreSQL;
    // Counts the indexes of one name, 0 or 1. PostgreSQL turns unquoted names into lower case, so
    // Tasks_ByAssigned is stored as tasks_byassigned; SQLite keeps the name as it was written.
    const auto fnIndexes = [&](const QString& sName) {
        return bPostgres ? Count(oDb, QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = ?"),
                                 {sName.toLower()})
                         : Count(oDb, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {sName});
    };
    // The current schema has the index. This also guards against a misspelt name in the rows,
    // which would make the later count of 0 mean nothing.
    QCOMPARE(fnIndexes(index), 1);
    oDb.Exec(QStringLiteral("DROP INDEX ") + index);
    // Puts the old index back, so that the database looks as it did before the new one took over.
    if (!replaced.isEmpty())
        oDb.Exec(QStringLiteral("CREATE INDEX %1 ON Tasks (Assigned)").arg(replaced));
    // The index has to be built over a table that already holds a task, and the last check asks
    // for that task again.
    oDb.Exec(QStringLiteral("INSERT INTO Tasks (Project, Status) VALUES ('Apollo', 'Active')"));
    QCOMPARE(fnIndexes(index), 0);

    AdminResult oRun = Admin({QStringLiteral("upgrade"), oDb.DsnPath()});
    QCOMPARE(oRun.ExitCode, 0);
    QVERIFY2(oRun.Output.contains(QLatin1String("added to ")) && oRun.Output.contains(words), qPrintable(oRun.Output));
    QCOMPARE(fnIndexes(index), 1);
    // The old index must go, or each change to a task would have to keep up both.
    if (!replaced.isEmpty())
        QCOMPARE(fnIndexes(replaced), 0);

    oRun = Admin({QStringLiteral("upgrade"), oDb.DsnPath()});
    QVERIFY2(oRun.Output.contains(QLatin1String("already has everything")), qPrintable(oRun.Output));
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM Tasks"), 1);
}

// A database made before the calendar exchange gets its table of links; a second run finds
// nothing to add.
void tst_AdminTool::upgrade_addsCalendarLinksOnce()
{
    TestDatabase oDb;
    // The test database already has this table, so it is removed to give the upgrade something to
    // add.
    oDb.Exec(QStringLiteral("DROP TABLE CalendarLinks"));
    AdminResult oRun = Admin({QStringLiteral("upgrade"), oDb.DsnPath()});
    QCOMPARE(oRun.ExitCode, 0);
    QVERIFY2(oRun.Output.contains(QLatin1String("calendar links")), qPrintable(oRun.Output));
    // The new table starts empty; the upgrade makes up no links.
    QCOMPARE(Count(oDb, "SELECT COUNT(*) FROM CalendarLinks"), 0);
    oRun = Admin({QStringLiteral("upgrade"), oDb.DsnPath()});
    QVERIFY2(oRun.Output.contains(QLatin1String("already has everything")), qPrintable(oRun.Output));
}

// export-ics writes the days asked for; import-ics reads them into another database once,
// and refuses a file that is no calendar without writing anything.
void tst_AdminTool::icsCommands_carryAppointmentsBetweenDatabases()
{
    TestDatabase oFrom;
    // Two days in the middle of March and one just after the month, which the export below must
    // leave out.
    for (const char* szDay : {"2026-03-16", "2026-03-17", "2026-04-01"})
        oFrom.Exec(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment) VALUES (?, ?, ?)"),
                   {QDate::fromString(QLatin1String(szDay), Qt::ISODate), QTime(9, 0), QStringLiteral("Call")});
    const QString sFile = QDir(oFrom.Folder()).filePath(QStringLiteral("march.ics"));
    // One option has its value joined by "=" and the other as the next word, so both spellings are
    // tried in a single run.
    AdminResult oRun = Admin({QStringLiteral("export-ics"), oFrom.DsnPath(), sFile, QStringLiteral("--from=2026-03-01"),
                              QStringLiteral("--to"), QStringLiteral("2026-03-31")});
    QCOMPARE(oRun.ExitCode, 0);
    // 16 and 17 March are within the range and 1 April is not, which gives 2.
    QVERIFY2(oRun.Output.contains(QLatin1String("wrote 2 item(s)")), qPrintable(oRun.Output));

    TestDatabase oTo;
    oRun = Admin({QStringLiteral("import-ics"), oTo.DsnPath(), sFile});
    QCOMPARE(oRun.ExitCode, 0);
    QVERIFY2(oRun.Output.contains(QLatin1String("Added 2, updated 0, unchanged 0, skipped 0")), qPrintable(oRun.Output));
    oRun = Admin({QStringLiteral("import-ics"), oTo.DsnPath(), sFile});
    // The same file again must be recognised item by item: nothing is added, both count as
    // unchanged, and the table still holds two appointments.
    QVERIFY2(oRun.Output.contains(QLatin1String("Added 0, updated 0, unchanged 2")), qPrintable(oRun.Output));
    QCOMPARE(Count(oTo, "SELECT COUNT(*) FROM Appointments"), 2);

    // The database's own DSN file serves as the wrong input: it exists and can be read, but it is
    // no calendar.
    oRun = Admin({QStringLiteral("import-ics"), oTo.DsnPath(), oTo.DsnPath()});
    QCOMPARE(oRun.ExitCode, 6);
    QVERIFY2(oRun.Output.contains(QLatin1String("not an iCalendar file")), qPrintable(oRun.Output));
    QCOMPARE(Count(oTo, "SELECT COUNT(*) FROM Appointments"), 2);
    // A start without an end is a wrong command line, 2, and not a range left open.
    oRun = Admin({QStringLiteral("export-ics"), oFrom.DsnPath(), sFile, QStringLiteral("--from=2026-03-01")});
    QCOMPARE(oRun.ExitCode, 2);
}

// Stands in place of a written main. The include below has to follow the class, because a Q_OBJECT
// class declared in a .cpp file needs the code moc makes for it in the same file.
PLANWRIGHT_DB_TEST_MAIN(tst_AdminTool)
#include "tst_admintool.moc"

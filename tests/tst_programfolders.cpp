// Where a copy of the program finds its files: PLANWRIGHT_HOME, a program folder that holds
// its INI file (copied anywhere), or the user's own folders, made on the first start.
#include "app/FirstStart.h"
#include "app/common/ProgramFolder.h"
#include "app/common/clsProgConfig.h"
#include "app/frmLogin.h"
#include "data/ConnectionSettings.h"
#include "data/DatabaseSchema.h"
#include "data/DemoData.h"
#include "data/FileDsn.h"
#include "data/OdbcConnection.h"
#include "data/PrivateFiles.h"
#include "tests/support/FileModes.h"
#include "tests/support/LoginScript.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/PinnedClock.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The environment variables a case changes, put back afterwards.
class SavedEnvironment
{
public:
    // Notes for each listed variable whether it was set as well as its value, because qgetenv
    // returns an empty array both for an unset variable and for one set to nothing.
    SavedEnvironment()
    {
        for (const char* szName : kNames)
            m_Values.append({szName, qEnvironmentVariableIsSet(szName), qgetenv(szName)});
    }
    // Puts each variable back the way it was found. One that was unset is removed again instead of
    // being left behind with an empty value.
    ~SavedEnvironment()
    {
        for (const auto& [szName, bSet, sValue] : m_Values)
            bSet ? qputenv(szName, sValue) : qunsetenv(szName);
    }
    // A copy would restore the same variables a second time when it is destroyed, perhaps in the
    // middle of a later case, so the object cannot be copied.
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    // Any further variable a case changes has to be added here, or its value leaks into the cases
    // that follow.
    static constexpr const char* kNames[] = {"PLANWRIGHT_HOME", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    struct Saved
    {
        // Points at a string literal from kNames, so it needs no ownership.
        const char* Name;
        bool Set;
        QByteArray Value;
    };
    QList<Saved> m_Values;
};

}

// Runs every case in a temporary folder of its own, with the environment variables pointed into
// it, so that the real home stays untouched. init() records the environment before a case changes
// it and cleanup() puts it back, also between the rows of folderRule(). Most cases begin with
// UseEmptyHome(); copiedProgramFolder_opensItsOwnFiles() instead needs the PLANWRIGHT_HOME the
// test was started with. Message boxes go to m_Boxes, where the cases count and read them.
class tst_ProgramFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void folderRule_data();
    void folderRule();
    void copiedProgramFolder_opensItsOwnFiles();
    void firstStart_makesPrivateUserFolders();
    void firstStart_onlyOnce();
    void firstStart_notInProgramFolder();

private:
    // An empty home; the XDG variables unset, so the folders are those under HOME.
    void UseEmptyHome();
    // Only builds a path under the case's folder and creates nothing there. It needs m_Root, so it
    // works between init() and cleanup() only.
    QString Home(const QString& sPath = {}) const { return QDir(m_Root->path()).filePath(sPath); }

    std::unique_ptr<QTemporaryDir> m_Root;
    std::unique_ptr<SavedEnvironment> m_Environment;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
};

void tst_ProgramFolders::init()
{
    m_Environment = std::make_unique<SavedEnvironment>();
    m_Root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_Root->isValid());
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

// The environment comes back last, after the temporary folder the changed variables point into is
// gone.
void tst_ProgramFolders::cleanup()
{
    m_Boxes.reset();
    m_Root.reset();
    m_Environment.reset();
}

void tst_ProgramFolders::UseEmptyHome()
{
    qunsetenv("PLANWRIGHT_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(Home(QStringLiteral("home"))));
    // Only the bare folder is made. Whatever later appears below it, such as .config, was created
    // by the code under test.
    QVERIFY(QDir().mkdir(Home(QStringLiteral("home"))));
}

void tst_ProgramFolders::folderRule_data()
{
    QTest::addColumn<QString>("home");       // PLANWRIGHT_HOME, relative to the case's folder
    QTest::addColumn<bool>("iniBesideProgram");
    QTest::addColumn<QString>("configHome"); // XDG_CONFIG_HOME, empty: unset
    QTest::addColumn<QString>("folder");     // the program folder expected
    QTest::addColumn<bool>("userFolders");

    // The INI file lies beside the program here too, so the row shows that the variable wins over
    // it. The "office" folder is never created: the rule goes by the variable alone.
    QTest::newRow("PLANWRIGHT_HOME first") << "office" << true << "" << "office" << false;
    QTest::newRow("INI beside the program") << "" << true << "" << "bin" << false;
    QTest::newRow("else the user's folder") << "" << false << "" << "home/.config/Planwright" << true;
    // Only the settings folder moves. With XDG_DATA_HOME unset, folderRule() still expects the
    // data under home/.local/share/Planwright.
    QTest::newRow("XDG_CONFIG_HOME counts") << "" << false << "cfg" << "cfg/Planwright" << true;
}

void tst_ProgramFolders::folderRule()
{
    QFETCH(QString, home);
    QFETCH(bool, iniBesideProgram);
    QFETCH(QString, configHome);
    QFETCH(QString, folder);
    QFETCH(bool, userFolders);

    UseEmptyHome();
    QVERIFY(QDir().mkdir(Home(QStringLiteral("bin"))));
    // The temporary QFile creates an empty file and closes it at the end of the statement. Its
    // presence decides, not its content.
    if (iniBesideProgram)
        QVERIFY(QFile(Home(QStringLiteral("bin/Planwright.ini"))).open(QIODevice::WriteOnly));
    if (!home.isEmpty())
        qputenv("PLANWRIGHT_HOME", QFile::encodeName(Home(home)));
    if (!configHome.isEmpty())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home(configHome)));
    QCOMPARE(ProgramFolderFor(Home(QStringLiteral("bin"))), Home(folder));

    // The test program's own folder holds no INI file: what it finds is the same but for rule 2.
    if (!iniBesideProgram || !home.isEmpty()) {
        // Reached by three of the four rows. "INI beside the program" is left out, as its INI file
        // lies in the made-up "bin" and not beside the test program.
        QCOMPARE(ProgramFolder(), Home(folder));
        QCOMPARE(UsesUserFolders(), userFolders);
        QCOMPARE(DataFolder(), userFolders ? Home(QStringLiteral("home/.local/share/Planwright")) : Home(folder));
    }
}

// The build's own INI file and data source, copied with the templates into another folder,
// name that folder's files, not the build's.
void tst_ProgramFolders::copiedProgramFolder_opensItsOwnFiles()
{
    // Read before the variable is pointed at the copy below, since this is the only place that
    // names the build's folder.
    const QDir oBuild(qEnvironmentVariable("PLANWRIGHT_HOME"));
    const QDir oCopy(Home(QStringLiteral("copy")));
    // QFile::copy makes no folders, so this one call creates both "copy" and "Templates" first.
    QVERIFY(QDir().mkpath(oCopy.filePath(QStringLiteral("Templates"))));
    for (const QString& sFile : {QStringLiteral("Planwright.ini"), QStringLiteral("Demo.DSN"),
                                 QStringLiteral("Templates/TaskMaster.rpt")})
        QVERIFY2(QFile::copy(oBuild.filePath(sFile), oCopy.filePath(sFile)), qPrintable(sFile));
    qputenv("PLANWRIGHT_HOME", QFile::encodeName(oCopy.path()));

    const clsProgConfig oConfig;
    QCOMPARE(oConfig.GetTemplate(7, -1), oCopy.filePath(QStringLiteral("Templates/TaskMaster.rpt")));
    QVERIFY(QFileInfo::exists(oConfig.GetTemplate(7, -1)));
    // Compared as text only: the Reports folder is not created here, and the path must end in a
    // slash.
    QCOMPARE(oConfig.GetRptOutputPath(), oCopy.filePath(QStringLiteral("Reports")) + QLatin1Char('/'));

    const QString sDsn = oCopy.filePath(QStringLiteral("Demo.DSN"));
    // The data source is read in two ways, through the expanded connection string and through its
    // single keys, and both must name the database inside the copy.
    QCOMPARE(ConnectionSettings(FileDsn::Expand(QStringLiteral("FileDSN=") + sDsn)).DatabaseFile(),
             oCopy.filePath(QStringLiteral("Demo.db")));
    QCOMPARE(FileDsn::Keys(sDsn).value(QStringLiteral("database")), oCopy.filePath(QStringLiteral("Demo.db")));
    {
        // The inner block closes this connection before the login opens the database. Demo.db was
        // not among the copied files, so the check after the block proves that it was created in
        // the copy.
        OdbcConnection oConnection;
        oConnection.Open(QStringLiteral("FileDSN=") + sDsn);
        DemoData(oConnection, QDate(2026, 3, 16)).Build(QStringLiteral("pw"));
    }
    QVERIFY(QFileInfo::exists(oCopy.filePath(QStringLiteral("Demo.db"))));

    frmLogin oLogin;
    // Arranged before Display(), whose outcome is checked on the very next line. The password is
    // the one handed to Build() above.
    WhenLoginShows([](frmLogin& oShown) { TryLogin(oShown, DemoData::People().front().Name, QStringLiteral("pw")); });
    oLogin.Display();
    QVERIFY2(oLogin.OK(), qPrintable(m_Boxes->Texts().join(QLatin1Char('\n'))));
}

void tst_ProgramFolders::firstStart_makesPrivateUserFolders()
{
    UseEmptyHome();
    const PinnedClock oClock;
    {
        // The usual umask, which lets everybody read what is made as it allows.
        const ScopedUmask oUmask(022);
        // Under umask 022 a plain new folder would get mode 755 and a plain file 644, so the
        // private modes checked below cannot come from the umask.
        FirstStart::Run();
    }

    const QString sConfig = Home(QStringLiteral("home/.config/Planwright"));
    const QString sData = Home(QStringLiteral("home/.local/share/Planwright"));
    QCOMPARE(m_Boxes->Requests().size(), 1);
    const MsgBox::Request& oBox = m_Boxes->Requests().front();
    QCOMPARE(oBox.IconKind, MsgBox::Icon::Information);
    // The box has to tell the user all that is needed to get in: data source, manager, the
    // password in quotes, and both folders.
    for (const QString& sPart : {QStringLiteral("Demo.DSN"), QStringLiteral("Ellen Marsh"),
                                 QStringLiteral("\"") + FirstStart::DemoPassword() + QStringLiteral("\""), sConfig, sData})
        QVERIFY2(oBox.Text.contains(sPart), qPrintable(oBox.Text));

    // Every folder made here and every file is the user's alone, whatever the umask.
    for (const QString& sFolder : {QStringLiteral("home/.config"), QStringLiteral("home/.config/Planwright"),
                                   QStringLiteral("home/.local"), QStringLiteral("home/.local/share"),
                                   QStringLiteral("home/.local/share/Planwright"),
                                   QStringLiteral("home/.local/share/Planwright/Reports")})
        QVERIFY2(ModeOf(Home(sFolder)) == PrivateFiles::FolderMode, qPrintable(sFolder));
    for (const QString& sFile : {sConfig + QStringLiteral("/Planwright.ini"), sConfig + QStringLiteral("/Demo.DSN"),
                                 sData + QStringLiteral("/Demo.db")})
        QVERIFY2(ModeOf(sFile) == PrivateFiles::FileMode, qPrintable(sFile));

    const clsProgConfig oConfig;
    QCOMPARE(oConfig.GetManager(), DemoData::People().front().Name);
    QCOMPARE(oConfig.GetRptOutputPath(), sData + QStringLiteral("/Reports/"));

    // The login offers the new data source, and the demo manager gets in with the password told.
    frmLogin oLogin;
    // Collected while the login is on screen and compared after Display() has returned.
    QStringList vOffered;
    WhenLoginShows([&](frmLogin& oShown) {
        for (int i = 0; i < oShown.cboDSN()->count(); ++i)
            vOffered << oShown.cboDSN()->itemText(i);
        TryLogin(oShown, DemoData::People().front().Name, FirstStart::DemoPassword());
    });
    oLogin.Display();
    QCOMPARE(vOffered, QStringList{QStringLiteral("Demo.DSN")});
    QVERIFY2(oLogin.OK(), qPrintable(m_Boxes->Texts().join(QLatin1Char('\n'))));
    // Still only the box of the first start, so the login itself reported nothing.
    QCOMPARE(m_Boxes->Requests().size(), 1);
}

void tst_ProgramFolders::firstStart_onlyOnce()
{
    UseEmptyHome();
    const PinnedClock oClock;
    FirstStart::Run();
    const QString sDb = Home(QStringLiteral("home/.local/share/Planwright/Demo.db"));
    // The second run must leave this time as it is. A database built again would carry a new one,
    // even with the same content.
    const QDateTime dtMade = QFileInfo(sDb).lastModified();
    m_Boxes->Clear();

    FirstStart::Run();
    QVERIFY(m_Boxes->Requests().isEmpty());
    QCOMPARE(QFileInfo(sDb).lastModified(), dtMade);
}

void tst_ProgramFolders::firstStart_notInProgramFolder()
{
    UseEmptyHome();
    qputenv("PLANWRIGHT_HOME", QFile::encodeName(Home(QStringLiteral("office"))));
    FirstStart::Run();
    QVERIFY(m_Boxes->Requests().isEmpty());
    // Naming a program folder switches the first start off altogether: it neither creates the
    // missing folder nor falls back to the user's own.
    QVERIFY(!QFileInfo::exists(Home(QStringLiteral("office"))));
    QVERIFY(!QFileInfo::exists(Home(QStringLiteral("home/.config"))));
}

// Supplies main() with the QApplication that the login window needs. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_ProgramFolders)
#include "tst_programfolders.moc"

// SQLite's faults through the real driver: a write lock another user holds is waited for
// once, for the data source's Timeout, then told, and what was typed stays; a missing file is
// named at login and never created; a read-only, unwritable or deleted file is named as such.
#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "app/frmLogin.h"
#include "data/DatabaseFault.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "tests/support/LoginScript.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Written to the data source file as its Timeout, and used again as the measure for the waiting
// time, so both always agree.
constexpr int kTimeoutMs = 1000;

// While it lives, this thread is refused what file permissions refuse, even when it runs as
// root: its capabilities to override them are out of force. Without them it changes nothing.
class FilePermissionsApply
{
public:
    // Reads the thread's capabilities, keeps them for the destructor and puts a reduced set in
    // force. If either system call fails, m_Reduced stays false and nothing is restored later.
    FilePermissionsApply()
    {
        // Version 3 of the interface passes its 64 capability bits as two 32-bit structures, hence
        // the arrays of two. A pid of 0 means the calling thread.
        m_Header.version = _LINUX_CAPABILITY_VERSION_3;
        m_Header.pid = 0;
        if (syscall(SYS_capget, &m_Header, m_Saved) != 0)
            return;
        __user_cap_data_struct vReduced[2] = {m_Saved[0], m_Saved[1]};
        // The capability number picks the structure by division and the bit by remainder:
        // CAP_DAC_OVERRIDE is 1, so bit 1 of structure 0 is cleared. Only the effective set is
        // changed; the permitted set keeps the bits, and without them there the destructor could
        // not raise them again.
        for (const int iCapability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            vReduced[iCapability / 32].effective &= ~(1u << (iCapability % 32));
        m_Reduced = syscall(SYS_capset, &m_Header, vReduced) == 0;
    }
    ~FilePermissionsApply()
    {
        if (m_Reduced)
            syscall(SYS_capset, &m_Header, m_Saved);
    }
    // Not copyable, since each copy would put the saved capabilities back at its own end, possibly
    // while another is still meant to hold them down.
    FilePermissionsApply(const FilePermissionsApply&) = delete;
    FilePermissionsApply& operator=(const FilePermissionsApply&) = delete;

private:
    __user_cap_header_struct m_Header{};
    __user_cap_data_struct m_Saved[2]{};
    bool m_Reduced = false;
};

// A second user of the file, through SQLite itself, holding its write lock.
class LockHolder
{
public:
    // Opens without SQLITE_OPEN_CREATE, so a wrong path fails instead of producing a new empty
    // database. BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for
    // the first write.
    explicit LockHolder(const QString& sFile)
    {
        QVERIFY(sqlite3_open_v2(QFile::encodeName(sFile).constData(), &m_Db, SQLITE_OPEN_READWRITE, nullptr)
                == SQLITE_OK);
        QCOMPARE(sqlite3_exec(m_Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Nothing was written, so the rollback merely gives the lock back before the handle is closed.
    ~LockHolder()
    {
        sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_Db);
    }
    // Not copyable: two holders of one handle would both close it.
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    sqlite3* m_Db = nullptr;
};

}

class tst_SqliteFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void heldLockIsWaitedForOnce_data();
    void heldLockIsWaitedForOnce();
    void missingFileAtLoginIsNamedAndNotCreated();
    void unwritableFileIsNamed_data();
    void unwritableFileIsNamed();

private:
    QString DatabaseFile() const { return m_Db->Folder() + QStringLiteral("/test.db"); }
    // A data source for the fixture's file with a short lock timeout.
    QString WriteDsn(const QString& sFolder, const QString& sFile) const;
    // Leaves the provider with an edited but unsaved row, which is the starting point for the save
    // tests.
    void OpenTasks();

    std::unique_ptr<TestDatabase> m_Db;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    std::unique_ptr<clsDataService> m_Service;
    std::unique_ptr<clsDataProvider> m_DP;
};

void tst_SqliteFaults::init()
{
    m_Db = std::make_unique<TestDatabase>();
    // The stored text differs from the one OpenTasks types, so a test can tell a kept edit from a
    // row read back from the file.
    m_Db->AddTask({{QStringLiteral("Project"), QStringLiteral("Apollo")},
                   {QStringLiteral("Description"), QStringLiteral("as stored")},
                   {QStringLiteral("Status"), QStringLiteral("Active")}});
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

void tst_SqliteFaults::cleanup()
{
    // The provider was set up on the service and the service on the database file, so they go in
    // that order, and the file's folder goes last.
    m_DP.reset();
    m_Service.reset();
    m_Boxes.reset();
    m_Db.reset();
}

// Writes the file anew on each call, so calling it twice with the same arguments gives the same
// content. The file is closed when the function returns, so the caller can open the path at once.
QString tst_SqliteFaults::WriteDsn(const QString& sFolder, const QString& sFile) const
{
    const QString sPath = sFolder + QStringLiteral("/Short.DSN");
    QFile oFile(sPath);
    oFile.open(QIODevice::WriteOnly | QIODevice::Text);
    oFile.write(QStringLiteral("[ODBC]\nDRIVER=SQLite3\nDatabase=%1\nTimeout=%2\n").arg(sFile).arg(kTimeoutMs).toUtf8());
    return sPath;
}

void tst_SqliteFaults::OpenTasks()
{
    m_Service = std::make_unique<clsDataService>();
    QString sMsg;
    QVERIFY2(m_Service->Init(WriteDsn(m_Db->Folder(), DatabaseFile()), sMsg), qPrintable(sMsg));
    m_DP = std::make_unique<clsDataProvider>();
    m_DP->Init(*m_Service, rsOpenTasks, QString());
    // Setting the value puts the row into edit mode without writing it. The write is attempted
    // when a test calls Update.
    m_DP->PrimaryRecordSet()->SetValue(QStringLiteral("Description"), QStringLiteral("typed"));
}

void tst_SqliteFaults::heldLockIsWaitedForOnce_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("a row's save") << QStringLiteral("save");
    QTest::newRow("a statement") << QStringLiteral("statement");
    QTest::newRow("a transaction") << QStringLiteral("transaction");
}

void tst_SqliteFaults::heldLockIsWaitedForOnce()
{
    QFETCH(QString, write);
    OpenTasks();
    OdbcConnection oConnection;
    // A connection of its own beside the provider's, used by the statement and transaction rows.
    // It is opened before the lock is taken, so that opening does not count towards the measured
    // wait.
    oConnection.Open(QStringLiteral("FileDSN=") + WriteDsn(m_Db->Folder(), DatabaseFile()));
    const QString sInsert = QStringLiteral("INSERT INTO Projects (Name) VALUES ('x')");
    LockHolder oOtherUser(DatabaseFile());

    QString sMessage;
    QElapsedTimer oWaited;
    oWaited.start();
    if (write == QLatin1String("save")) {
        // The provider reports a failed save by returning false after one message box. The
        // connection throws an AppError instead, so the two branches collect the message in
        // different ways.
        QVERIFY(!m_DP->Update());
        QCOMPARE(m_Boxes->Texts().size(), 1);
        sMessage = m_Boxes->Texts().first();
    } else {
        try {
            if (write == QLatin1String("statement"))
                oConnection.NewStatement()->Execute(sInsert);
            else
                oConnection.RunInTransaction([&] { oConnection.NewStatement()->Execute(sInsert); });
            QFAIL("wrote past another user's lock");
        } catch (const AppError& e) {
            QCOMPARE(e.Number(), ErrorNumber::DatabaseLocked);
            sMessage = e.Description();
        }
    }
    // The lock was waited for, once, not for each of the driver's tries: well below two timeouts.
    const qint64 iWaited = oWaited.elapsed();
    // With a timeout of 1000 ms the wait must last from 900 up to, but not including, 1800 ms.
    // Less would mean giving up early, and a second full wait would reach 2000.
    QVERIFY2(iWaited >= kTimeoutMs * 9 / 10 && iWaited < kTimeoutMs * 18 / 10, qPrintable(QString::number(iWaited)));
    QVERIFY2(sMessage.contains(QStringLiteral("locked")) && sMessage.contains(DatabaseFile()), qPrintable(sMessage));
    // What was typed is kept for the next try.
    QCOMPARE(m_DP->PrimaryRecordSet()->EditMode(), int(RecordSet::adEditInProgress));
    QCOMPARE(m_DP->PrimaryRecordSet()->Value(QStringLiteral("Description")).toString(), QStringLiteral("typed"));
}

void tst_SqliteFaults::missingFileAtLoginIsNamedAndNotCreated()
{
    QTemporaryDir oProgram;
    const QString sMissing = oProgram.filePath(QStringLiteral("gone.db"));
    // The folder holds nothing but this data source file. The returned path is not needed, because
    // the login finds the file through the home folder set next.
    WriteDsn(oProgram.path(), sMissing);
    qputenv("PLANWRIGHT_HOME", oProgram.path().toLocal8Bit());

    frmLogin oLogin;
    WhenLoginShows([](frmLogin& oShown) { TryLogin(oShown, QStringLiteral("Ana Lima"), QString()); });
    oLogin.Display();
    QVERIFY(!oLogin.OK());
    QCOMPARE(m_Boxes->Texts().size(), 1);
    const QString sText = m_Boxes->Texts().first();
    QVERIFY2(sText.startsWith(QStringLiteral("Unable to connect to the database.")), qPrintable(sText));
    QVERIFY2(sText.contains(QStringLiteral("'%1' is missing").arg(sMissing)), qPrintable(sText));
    // SQLite's ordinary open creates a file that is not there, so the login must not leave an
    // empty database behind.
    QVERIFY(!QFile::exists(sMissing));
}

void tst_SqliteFaults::unwritableFileIsNamed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");
    // The %1 is filled with the database path when the message is compared, so each row also
    // checks that the right file is named.
    QTest::newRow("read-only file") << QStringLiteral("file")
                                    << QStringLiteral("The database file '%1' is read-only");
    QTest::newRow("read-only folder") << QStringLiteral("folder")
                                      << QStringLiteral("The folder of the database file '%1' is read-only");
    QTest::newRow("deleted file") << QStringLiteral("deleted")
                                  << QStringLiteral("The database file '%1' has been deleted or moved");
}

void tst_SqliteFaults::unwritableFileIsNamed()
{
    QFETCH(QString, fault);
    QFETCH(QString, told);
    const QString sFolder = m_Db->Folder();
    // Remembered so that the folder can be made writable again for the removal of the test
    // database, whichever row is run.
    const QFileDevice::Permissions eFolder = QFile::permissions(sFolder);
    if (fault == QLatin1String("file"))
        QVERIFY(QFile::setPermissions(DatabaseFile(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // In force before the database is opened, so that the driver meets the same refusals as an
    // ordinary user.
    FilePermissionsApply oAsAnyUser;
    OpenTasks();
    // Done after opening, so the fault appears at the save. Execute permission stays, as the file
    // could not be reached without it. SQLite puts its journal beside the database, so a folder
    // that refuses new files stops the write even if the file itself is writable.
    if (fault == QLatin1String("folder"))
        QVERIFY(QFile::setPermissions(sFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Linux lets an open file be removed, and the connection keeps its handle. The loss therefore
    // has to be noticed when saving.
    if (fault == QLatin1String("deleted"))
        QVERIFY(QFile::remove(DatabaseFile()));

    // The result is kept and checked after the permissions are restored, because a failed check
    // returns at once and would skip the restoring.
    const bool bSaved = m_DP->Update();
    QFile::setPermissions(sFolder, eFolder);
    QVERIFY(!bSaved);
    QCOMPARE(m_Boxes->Texts().size(), 1);
    const QString sText = m_Boxes->Texts().first();
    QVERIFY2(sText.contains(told.arg(DatabaseFile())), qPrintable(sText));
    QCOMPARE(m_DP->PrimaryRecordSet()->Value(QStringLiteral("Description")).toString(), QStringLiteral("typed"));
}

QTEST_MAIN(tst_SqliteFaults)

#include "tst_sqlitefaults.moc"

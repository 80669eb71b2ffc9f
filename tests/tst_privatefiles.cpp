// Files and folders made for the user are the user's alone, even under a umask that would
// let everybody read and write them.
#include "app/common/AppError.h"
#include "data/PrivateFiles.h"
#include "tests/support/FileModes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>


namespace {

}

// Compares modes and contents on disk after MakeFolder and CreateFile. CreateFile has three
// outcomes here: true for a new file, false when something already has the name, and an AppError
// when the folder is missing.
class tst_PrivateFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void makeFolder_data();
    void makeFolder();
    void createFile();
    void createFile_leavesWhatIsThere_data();
    void createFile_leavesWhatIsThere();
    void createFile_inAMissingFolder();
};

void tst_PrivateFiles::makeFolder_data()
{
    QTest::addColumn<QString>("path"); // below the test's folder
    // The folders expected to be new, the levels in between included, as these must get the
    // private mode too.
    QTest::addColumn<QStringList>("made");
    QTest::newRow("one folder") << "Planwright" << QStringList{"Planwright"};
    QTest::newRow("three levels") << "share/Planwright/Reports"
                                  << QStringList{"share", "share/Planwright", "share/Planwright/Reports"};
    // Resolves to "a/b": the dots and the slash at the end must neither fail nor make further
    // folders.
    QTest::newRow("trailing slash and dots") << "a/./b/../b/" << QStringList{"a", "a/b"};
}

void tst_PrivateFiles::makeFolder()
{
    QFETCH(QString, path);
    QFETCH(QStringList, made);
    QTemporaryDir oDir;
    // A folder that was there keeps its mode: the office may have opened it on purpose.
    QVERIFY(QFile::setPermissions(oDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                   | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    {
        // The inner block limits the guard to the two MakeFolder calls; the temporary folder was
        // made before it.
        const ScopedUmask oUmask;
        PrivateFiles::MakeFolder(oDir.filePath(path));
        PrivateFiles::MakeFolder(oDir.filePath(path)); // again: nothing to do
    }
    for (const QString& sFolder : made)
        QCOMPARE(ModeOf(oDir.filePath(sFolder)), PrivateFiles::FolderMode);
    // The mode set above: 7 for the owner, 5 for the group, 0 for others. MakeFolder must not
    // tighten it to FolderMode.
    QCOMPARE(ModeOf(oDir.path()), 0750u);
}

void tst_PrivateFiles::createFile()
{
    QTemporaryDir oDir;
    const QString sFile = oDir.filePath(QStringLiteral("Demo.db"));
    const ScopedUmask oUmask;
    // The file must come out empty and with FileMode exactly, whatever the umask would have left
    // open.
    QVERIFY(PrivateFiles::CreateFile(sFile));
    QCOMPARE(ModeOf(sFile), PrivateFiles::FileMode);
    QCOMPARE(QFileInfo(sFile).size(), 0);
}

void tst_PrivateFiles::createFile_leavesWhatIsThere_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a shared file") << "file";
    QTest::newRow("a link to a file not there yet") << "link";
}

// An existing file keeps its mode and contents; a link is not followed, so nothing appears
// where it points.
void tst_PrivateFiles::createFile_leavesWhatIsThere()
{
    QFETCH(QString, kind);
    QTemporaryDir oDir;
    const QString sFile = oDir.filePath(QStringLiteral("Office.db"));
    const QString sTarget = oDir.filePath(QStringLiteral("elsewhere.db"));
    if (kind == QLatin1String("file")) {
        QFile oFile(sFile);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.write("data");
        oFile.close();
        QVERIFY(QFile::setPermissions(sFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                 | QFileDevice::WriteGroup));
    } else {
        // Makes sFile a link to sTarget, which does not exist. Opening through the link would
        // create the target, and the check below would find it.
        QVERIFY(QFile::link(sTarget, sFile));
    }
    // Taken before the call, so the comparison needs no fixed number for either kind.
    const unsigned iBefore = ModeOf(sFile);
    const ScopedUmask oUmask;
    // A name already in use is reported by false, not by an exception.
    QVERIFY(!PrivateFiles::CreateFile(sFile));
    QCOMPARE(ModeOf(sFile), iBefore);
    QVERIFY(!QFile::exists(sTarget));
    // The 4 bytes of "data" must survive; a link has no contents to compare.
    if (kind == QLatin1String("file"))
        QCOMPARE(QFileInfo(sFile).size(), 4);
}

// A missing folder is an error, unlike a name in use, and CreateFile must not make the folder on
// its own.
void tst_PrivateFiles::createFile_inAMissingFolder()
{
    QTemporaryDir oDir;
    QVERIFY_THROWS_EXCEPTION(AppError, PrivateFiles::CreateFile(oDir.filePath(QStringLiteral("none/Demo.db"))));
    QVERIFY(!QFile::exists(oDir.filePath(QStringLiteral("none"))));
}

QTEST_GUILESS_MAIN(tst_PrivateFiles)
#include "tst_privatefiles.moc"

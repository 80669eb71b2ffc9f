/*
 * Checks how the program finds its folder, reads single values from "Planwright.ini" and answers
 * questions about templates, report folder and manager. init points the PLANWRIGHT_HOME variable
 * at a fresh temporary folder, and through it ProgramFolder and clsProgConfig reach the file that
 * WriteIni puts there. The reader is tested first on its own, then through clsProgConfig, where a
 * missing file, an unreadable file and a file without the key lead to different answers. Recorded
 * message boxes show whether a question stayed silent.
 */
#include "app/common/IniFile.h"
#include "app/common/MsgBox.h"
#include "app/common/ProgramFolder.h"
#include "app/common/clsProgConfig.h"
#include "tests/support/MsgBoxRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each case gets its own program folder with its own "Planwright.ini", and every message box
// is recorded instead of shown.
class tst_ProgConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void programFolder_followsEnvironment();
    void programFolder_withoutEnvironment_isNotExecutableFolderWithoutIni();

    void readValue_data();
    void readValue();
    void readValue_missingFile_givesDefault();
    void readValue_unreadableFile_fails();

    void getTemplate_data();
    void getTemplate();
    void missingIniFile_givesDefaults();
    void relativeFolders_lieInProgramFolder_data();
    void relativeFolders_lieInProgramFolder();
    void unreadableIniFile_givesEmptyValues();
    void outputPathAndManager_data();
    void outputPathAndManager();
    void changedFile_countsAtNextQuestion();

private:
    // Needs m_Home, so it works between init and cleanup only.
    QString IniPath() const { return m_Home->filePath(QStringLiteral("Planwright.ini")); }
    void WriteIni(const QByteArray& sContent) const;

    // Owns the folder on disk: resetting the pointer deletes it with its contents.
    std::unique_ptr<QTemporaryDir> m_Home;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
};

// Runs before each data row and sets the variable afresh. That is why the programFolder tests may
// change or unset it without restoring it.
void tst_ProgConfig::init()
{
    m_Home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_Home->isValid());
    // encodeName gives the path in the encoding of the file system, as the environment holds bytes
    // and not a QString.
    qputenv("PLANWRIGHT_HOME", QFile::encodeName(m_Home->path()));
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

void tst_ProgConfig::cleanup()
{
    m_Boxes.reset();
    m_Home.reset();
}

// Truncate lets a second call replace the first content completely. The file is closed when oFile
// goes out of scope, so the text is on disk before the caller asks for it. A failed check leaves
// this helper alone: the test is marked as failed but runs on.
void tst_ProgConfig::WriteIni(const QByteArray& sContent) const
{
    QFile oFile(IniPath());
    QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(oFile.write(sContent), sContent.size());
}

void tst_ProgConfig::programFolder_followsEnvironment()
{
    QCOMPARE(ProgramFolder(), QDir::cleanPath(m_Home->path()));
    QTemporaryDir oOther;
    // The slash at the end must disappear from the result. The second answer differs from the
    // first, so the variable has to be read at each call and not remembered.
    qputenv("PLANWRIGHT_HOME", QFile::encodeName(oOther.path() + "/"));
    QCOMPARE(ProgramFolder(), QDir::cleanPath(oOther.path()));
}

// The test program's folder holds no Planwright.ini: it is a program folder only when named.
void tst_ProgConfig::programFolder_withoutEnvironment_isNotExecutableFolderWithoutIni()
{
    qunsetenv("PLANWRIGHT_HOME");
    QVERIFY(ProgramFolder() != QCoreApplication::applicationDirPath());
    QVERIFY(UsesUserFolders());
    // A variable set to nothing counts as not set.
    qputenv("PLANWRIGHT_HOME", "");
    QVERIFY(UsesUserFolders());
}

// "<default>" in the last column means that the reader found no value and handed back the default
// given by readValue.
void tst_ProgConfig::readValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("[Paths]\nTemplates=/srv/tpl\n")
                           << "Paths" << "Templates" << "/srv/tpl";
    // Section and key are found whatever their letter case, but the value keeps its own.
    QTest::newRow("section and key in other case")
        << QByteArray("[SECURITY]\nmAnAgEr=Jane\n") << "security" << "MANAGER" << "Jane";
    QTest::newRow("blanks trimmed")
        << QByteArray("  [ Paths ]  \n\t Templates \t=  /srv/tpl dir  \n")
        << "Paths" << "Templates" << "/srv/tpl dir";
    // Blanks are trimmed outside the quotes and kept inside them, so quoting is the way to give a
    // value blanks at its ends.
    QTest::newRow("quotes removed")
        << QByteArray("[Paths]\nTemplates=\" /srv/tpl \"\n") << "Paths" << "Templates" << " /srv/tpl ";
    // Quotes go only as a pair; a single one belongs to the value.
    QTest::newRow("lone quote kept")
        << QByteArray("[Paths]\nTemplates=\"/srv/tpl\n") << "Paths" << "Templates" << "\"/srv/tpl";
    // The first equals sign divides key and value, later ones are part of the value.
    QTest::newRow("equals sign inside value")
        << QByteArray("[Paths]\nTemplates=a=b\n") << "Paths" << "Templates" << "a=b";
    // A key that is present with nothing behind it gives empty text; the default is for a missing
    // key.
    QTest::newRow("empty value is not the default")
        << QByteArray("[Paths]\nTemplates=\n") << "Paths" << "Templates" << "";
    QTest::newRow("comment line ignored")
        << QByteArray("[Paths]\n;Templates=/old\nTemplates=/new\n") << "Paths" << "Templates" << "/new";
    QTest::newRow("commented key only")
        << QByteArray("[Paths]\n; Templates=/old\n") << "Paths" << "Templates" << "<default>";
    QTest::newRow("key of another section")
        << QByteArray("[Security]\nTemplates=/wrong\n[Paths]\nReports=/out\n")
        << "Paths" << "Templates" << "<default>";
    QTest::newRow("missing section")
        << QByteArray("[Other]\nManager=Jane\n") << "Security" << "Manager" << "<default>";
    QTest::newRow("first of repeated keys")
        << QByteArray("[Paths]\nReports=/one\nReports=/two\n") << "Paths" << "Reports" << "/one";
    // The search goes on after [Security] and finds the key in the second [paths], so a section
    // may be split.
    QTest::newRow("section given twice")
        << QByteArray("[Paths]\nReports=/out\n[Security]\nManager=Jane\n[paths]\nTemplates=/tpl\n")
        << "Paths" << "Templates" << "/tpl";
    // The bare word is passed over and does not count as the key with an empty value.
    QTest::newRow("line without equals sign")
        << QByteArray("[Paths]\nTemplates\nTemplates=/tpl\n") << "Paths" << "Templates" << "/tpl";
    QTest::newRow("CRLF line ends")
        << QByteArray("[Paths]\r\nTemplates=/srv/tpl\r\nReports=/out\r\n")
        << "Paths" << "Templates" << "/srv/tpl";
    // The three bytes before the bracket must not hide the first section.
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBF[Paths]\nTemplates=/srv/tpl\n") << "Paths" << "Templates" << "/srv/tpl";
    // The bytes C3 BC are one character in UTF-8. No split of the literal is needed after them, as
    // "r" is no hex digit.
    QTest::newRow("UTF-8 text")
        << QByteArray("[Security]\nManager=J\xC3\xBCrgen\n") << "Security" << "Manager"
        << QString::fromUtf8("J\xC3\xBCrgen");
    QTest::newRow("255 characters kept")
        << QByteArray("[Paths]\nTemplates=" + QByteArray(255, 'x') + "\n")
        << "Paths" << "Templates" << QString(255, u'x');
    QTest::newRow("256 characters cut to 255")
        << QByteArray("[Paths]\nTemplates=" + QByteArray(256, 'x') + "\n")
        << "Paths" << "Templates" << QString(255, u'x');
    // 254 and 100 are 354 characters, of which the first 255 stay: every "x" and a single "y". The
    // cut is at the end, not at the front.
    QTest::newRow("long value cut to 255")
        << QByteArray("[Paths]\nTemplates=" + QByteArray(254, 'x') + QByteArray(100, 'y') + "\n")
        << "Paths" << "Templates" << QString(254, u'x') + u'y';
}

void tst_ProgConfig::readValue()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    WriteIni(content);
    // Starts with a wrong text, so a reader that leaves the variable alone fails, also in the row
    // that expects empty text.
    QString sValue = QStringLiteral("stale");
    QVERIFY(IniFile::ReadValue(IniPath(), section, key, QStringLiteral("<default>"), sValue));
    QCOMPARE(sValue, expected);
}

// A missing file is no failure: the result is true and the value is the default. The default is
// cut like a value, 300 characters to 255.
void tst_ProgConfig::readValue_missingFile_givesDefault()
{
    QString sValue;
    QVERIFY(IniFile::ReadValue(IniPath(), "Paths", "Templates", "fallback", sValue));
    QCOMPARE(sValue, QStringLiteral("fallback"));
    QVERIFY(IniFile::ReadValue(IniPath(), "Paths", "Templates", QString(300, u'd'), sValue));
    QCOMPARE(sValue, QString(255, u'd'));
}

// An existing file that cannot be read gives false and clears the value; the fallback is not used.
void tst_ProgConfig::readValue_unreadableFile_fails()
{
    // A folder in the file's place exists but cannot be read as a file.
    QVERIFY(QDir(m_Home->path()).mkdir(QStringLiteral("Planwright.ini")));
    QString sValue = QStringLiteral("stale");
    QVERIFY(!IniFile::ReadValue(IniPath(), "Paths", "Templates", "fallback", sValue));
    QVERIFY(sValue.isEmpty());
}

// The sub type matters for type 0 alone, as the rows for 1 and 7 show. Type 0 with another sub
// type than 0 or 1 has no report and says so in a box, while the unknown types 12 and -1 give an
// empty name silently.
void tst_ProgConfig::getTemplate_data()
{
    QTest::addColumn<long>("type");
    QTest::addColumn<long>("subType");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("notDefined");

    QTest::newRow("0/0") << 0L << 0L << "Assign_Projects.rpt" << false;
    QTest::newRow("0/1") << 0L << 1L << "Assign_Dates.rpt" << false;
    QTest::newRow("0/2") << 0L << 2L << "" << true;
    QTest::newRow("0/-1") << 0L << -1L << "" << true;
    QTest::newRow("1/-1") << 1L << -1L << "Task.rpt" << false;
    QTest::newRow("1/5") << 1L << 5L << "Task.rpt" << false;
    QTest::newRow("2") << 2L << -1L << "Today.rpt" << false;
    QTest::newRow("3") << 3L << -1L << "Apt.rpt" << false;
    QTest::newRow("4") << 4L << -1L << "ProjectReport.rpt" << false;
    QTest::newRow("5") << 5L << -1L << "Today_Asg.rpt" << false;
    QTest::newRow("6") << 6L << -1L << "AptSum.rpt" << false;
    QTest::newRow("7") << 7L << -1L << "TaskMaster.rpt" << false;
    QTest::newRow("7/0") << 7L << 0L << "TaskMaster.rpt" << false;
    QTest::newRow("8") << 8L << -1L << "Source.rpt" << false;
    QTest::newRow("9") << 9L << -1L << "ProjectMasterStatus.rpt" << false;
    QTest::newRow("10") << 10L << -1L << "ProjectMasterAssigned.rpt" << false;
    QTest::newRow("11") << 11L << -1L << "ProjectList.rpt" << false;
    QTest::newRow("12") << 12L << 0L << "" << false;
    QTest::newRow("-1") << -1L << -1L << "" << false;
}

void tst_ProgConfig::getTemplate()
{
    QFETCH(long, type);
    QFETCH(long, subType);
    QFETCH(QString, fileName);
    QFETCH(bool, notDefined);

    WriteIni("[Paths]\nTemplates=/srv/planwright/templates\nReports=/srv/out\n");
    const clsProgConfig oConfig;
    // Folder, slash and name, so an empty name leaves the folder with a slash at its end:
    // "/srv/planwright/templates/".
    QCOMPARE(oConfig.GetTemplate(type, subType), "/srv/planwright/templates/" + fileName);

    if (!notDefined) {
        QCOMPARE(m_Boxes->Requests().size(), 0);
        return;
    }
    // Has to come before the lines below: when nothing was recorded, QCOMPARE leaves the test here
    // and Requests()[0] is not touched.
    QCOMPARE(m_Boxes->Requests().size(), 1);
    QCOMPARE(m_Boxes->Requests()[0].Text, QStringLiteral("Report not defined"));
    QCOMPARE(m_Boxes->Requests()[0].IconKind, MsgBox::Icon::None);
    QCOMPARE(m_Boxes->Requests()[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(m_Boxes->Requests()[0].Title, MsgBox::ProgramTitle());
}

// Without the file the templates and the report folder are those beside the program.
void tst_ProgConfig::missingIniFile_givesDefaults()
{
    const QDir oHome(m_Home->path());
    // Templates is made on disk and Reports is not, yet the default report folder is expected all
    // the same.
    QVERIFY(oHome.mkdir(QStringLiteral("Templates")));
    const clsProgConfig oConfig;
    QCOMPARE(oConfig.GetTemplate(1, -1), oHome.filePath(QStringLiteral("Templates/Task.rpt")));
    QCOMPARE(oConfig.GetTemplate(7, -1), oHome.filePath(QStringLiteral("Templates/TaskMaster.rpt")));
    QCOMPARE(oConfig.GetRptOutputPath(), oHome.filePath(QStringLiteral("Reports/")));
    QCOMPARE(oConfig.GetManager(), QString());
    // Falling back to the defaults must happen without telling the user.
    QCOMPARE(m_Boxes->Requests().size(), 0);
}

// A relative folder is taken from the program folder, not from the current directory, and comes
// back cleaned of dots and doubled slashes.
void tst_ProgConfig::relativeFolders_lieInProgramFolder_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("folder"); // relative to the program folder, or absolute

    QTest::newRow("plain name") << "Templates" << "Templates";
    QTest::newRow("below") << "shared/office/tpl" << "shared/office/tpl";
    QTest::newRow("beside the program folder") << "../tpl" << "../tpl";
    QTest::newRow("dot") << "./tpl/" << "tpl";
    QTest::newRow("absolute stays") << "/srv/tpl" << "/srv/tpl";
}

void tst_ProgConfig::relativeFolders_lieInProgramFolder()
{
    QFETCH(QString, value);
    QFETCH(QString, folder);

    // One arg call fills both places of %1, so templates and reports get the same folder.
    WriteIni(QStringLiteral("[Paths]\nTemplates=%1\nReports=%1\n").arg(value).toUtf8());
    // With a program folder of /tmp/x, "../tpl" becomes /tmp/tpl. An absolute value such as
    // /srv/tpl passes through filePath unchanged.
    const QString sFolder = QDir::cleanPath(QDir(m_Home->path()).filePath(folder));
    const clsProgConfig oConfig;
    QCOMPARE(oConfig.GetTemplate(9, -1), sFolder + QStringLiteral("/ProjectMasterStatus.rpt"));
    // The output path ends in exactly one slash, ready for a file name, even when the value had a
    // slash of its own as in "./tpl/".
    QCOMPARE(oConfig.GetRptOutputPath(), sFolder + QLatin1Char('/'));
}

// Unlike a missing file, an unreadable one gives empty folders instead of the defaults. The
// joining slash remains, so the template becomes "/TaskMaster.rpt" and the output path "/".
void tst_ProgConfig::unreadableIniFile_givesEmptyValues()
{
    QVERIFY(QDir(m_Home->path()).mkdir(QStringLiteral("Planwright.ini")));
    const clsProgConfig oConfig;
    QCOMPARE(oConfig.GetTemplate(7, -1), QStringLiteral("/TaskMaster.rpt"));
    QCOMPARE(oConfig.GetRptOutputPath(), QStringLiteral("/"));
    QCOMPARE(oConfig.GetManager(), QString());
    QCOMPARE(m_Boxes->Requests().size(), 0);
}

void tst_ProgConfig::outputPathAndManager_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("outputPath");
    QTest::addColumn<QString>("manager");

    QTest::newRow("both set")
        << QByteArray("[Paths]\nReports=/srv/out\n[Security]\nManager=Jane Doe\n")
        << "/srv/out/" << "Jane Doe";
    QTest::newRow("other letter case")
        << QByteArray("[paths]\nREPORTS = /srv/out\n[security]\nmanager = Jane Doe\n")
        << "/srv/out/" << "Jane Doe";
    // Each key counts in its own section alone, so both are missing here although their names
    // occur in the file.
    QTest::newRow("keys swapped between sections")
        << QByteArray("[Security]\nReports=/srv/out\n[Paths]\nManager=Jane Doe\n") << "/" << "";
    QTest::newRow("only Paths") << QByteArray("[Paths]\nReports=/srv/out\n") << "/srv/out/" << "";
    // A file that exists but lacks Reports gives "/"; the folder beside the program is the default
    // only when there is no file.
    QTest::newRow("empty file") << QByteArray() << "/" << "";
    // The reader's limit reaches through clsProgConfig: 300 characters arrive as 255.
    QTest::newRow("long manager name cut")
        << QByteArray("[Security]\nManager=" + QByteArray(300, 'm') + "\n") << "/" << QString(255, u'm');
}

void tst_ProgConfig::outputPathAndManager()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, outputPath);
    QFETCH(QString, manager);

    WriteIni(content);
    const clsProgConfig oConfig;
    QCOMPARE(oConfig.GetRptOutputPath(), outputPath);
    QCOMPARE(oConfig.GetManager(), manager);
    // A missing or shortened value is not reported to the user.
    QCOMPARE(m_Boxes->Requests().size(), 0);
}

void tst_ProgConfig::changedFile_countsAtNextQuestion()
{
    // One object serves the whole test and is made before the file exists, so nothing it might
    // have read at construction can explain the later answers.
    const clsProgConfig oConfig;
    QCOMPARE(oConfig.GetManager(), QString());

    WriteIni("[Paths]\nTemplates=/first\nReports=/out1\n[Security]\nManager=Jane\n");
    QCOMPARE(oConfig.GetManager(), QStringLiteral("Jane"));
    QCOMPARE(oConfig.GetTemplate(2, -1), QStringLiteral("/first/Today.rpt"));

    // Replaces the file under the same object; all three answers must follow, which rules out
    // values kept from the first reading.
    WriteIni("[Paths]\nTemplates=/second\nReports=/out2\n[Security]\nManager=John\n");
    QCOMPARE(oConfig.GetManager(), QStringLiteral("John"));
    QCOMPARE(oConfig.GetTemplate(2, -1), QStringLiteral("/second/Today.rpt"));
    QCOMPARE(oConfig.GetRptOutputPath(), QStringLiteral("/out2/"));

    // Removing the file counts at once too: the manager returns to empty and "John" is not kept.
    QVERIFY(QFile::remove(IniPath()));
    QCOMPARE(oConfig.GetManager(), QString());
}

// Settings and recorded boxes need no window, so the core application is enough.
QTEST_GUILESS_MAIN(tst_ProgConfig)
#include "tst_progconfig.moc"

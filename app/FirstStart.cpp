/*
 * Run does its work just when the program uses the user's folders and no INI file is there yet.
 * SetUp then makes the folders, the demo data source with its database, and last the INI file,
 * whose presence marks the setup as finished. An AppError thrown on the way ends in SetUp, which
 * turns it into false and a text in sMsg; Run shows either that text or the welcome.
 */
#include "app/FirstStart.h"

#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "app/common/ProgramClock.h"
#include "app/common/ProgramFolder.h"
#include "app/common/basMain.h"
#include "app/common/clsProgConfig.h"
#include "data/DemoData.h"
#include "data/OdbcConnection.h"
#include "data/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>

namespace {

const QString csDemoDsn = QStringLiteral("Demo.DSN");
const QString csDemoDb = QStringLiteral("Demo.db");

// The database's path travels inside this text, which is how MakeDemoDatabase can open the
// connection by naming the DSN file alone.
QByteArray DemoDsn(const QString& sDatabase)
{
    return QStringLiteral("[ODBC]\nDRIVER=SQLite3\nDatabase=%1\nTimeout=10000\n").arg(sDatabase).toUtf8();
}

QByteArray IniFile(const QString& sReports)
{
    // This form of arg() fills all three places in one pass, so a "%1" within a folder's name
    // stays as it is. The manager is the first of DemoData's people, the same one Welcome names,
    // so that list must not be empty.
    return QStringLiteral("; Planwright program settings, read afresh at every question.\n"
                          "[Paths]\nTemplates=%1\nReports=%2\n\n[Security]\nManager=%3\n")
        .arg(PartFolder(QStringLiteral("Templates")), sReports, DemoData::People().front().Name)
        .toUtf8();
}

}

void FirstStart::Run()
{
    if (!UsesUserFolders() || QFileInfo::exists(clsProgConfig::IniPath()))
        return;
    const QString sConfig = ProgramFolder();
    const QString sData = DataFolder();
    QString sMsg;
    basMain::Hourglass oBusy;
    const bool bDone = SetUp(sConfig, sData, sMsg);
    // Switched off here because oBusy itself lives until the end of Run, past both message boxes.
    oBusy.Off();
    if (bDone)
        MsgBox::Show(Welcome(sConfig, sData), MsgBox::Icon::Information);
    else {
        basMain::Trace(QStringLiteral("The user's folders were not set up: ") + sMsg);
        MsgBox::Show(QCoreApplication::translate("FirstStart", "Planwright could not set up your folders: ") + sMsg, MsgBox::Icon::Error);
    }
}

bool FirstStart::SetUp(const QString& sConfig, const QString& sData, QString& sMsg)
{
    const QString sReports = QDir(sData).filePath(QStringLiteral("Reports"));
    try {
        // The order counts: sReports lies inside sData, so its parent is made before it.
        for (const QString& sFolder : {sConfig, sData, sReports})
            PrivateFiles::MakeFolder(sFolder);
    } catch (const AppError& e) {
        sMsg = e.Description();
        return false;
    }
    const QString sDsnFile = QDir(sConfig).filePath(csDemoDsn);
    const QString sDatabase = QDir(sData).filePath(csDemoDb);
    // A database already there is the user's: it is neither filled nor named anew.
    if (!QFileInfo::exists(sDsnFile) && !QFileInfo::exists(sDatabase)) {
        try {
            MakeDemoDatabase(sDsnFile, sDatabase);
        } catch (const AppError& e) {
            // Both files go, whichever step failed: a half-filled database left behind would pass
            // for the user's own at the next start and never be completed. The connection is
            // closed by then, since unwinding has already destroyed it.
            QFile::remove(sDatabase);
            QFile::remove(sDsnFile);
            sMsg = QCoreApplication::translate("FirstStart", "the demo database %1 could not be made: %2").arg(sDatabase, e.Description());
            return false;
        }
    }
    // Written last: without it the next start tries again.
    try {
        if (PrivateFiles::CreateFile(clsProgConfig::IniPath(), IniFile(sReports)))
            return true;
        sMsg = QCoreApplication::translate("FirstStart", "%1 is there already").arg(clsProgConfig::IniPath());
    } catch (const AppError& e) {
        sMsg = e.Description();
    }
    return false;
}

void FirstStart::MakeDemoDatabase(const QString& sDsnFile, const QString& sDatabase)
{
    // The empty file is made first, so that the driver opens a private file instead of
    // creating one as the umask allows; SQLite gives its journals the same mode.
    if (!PrivateFiles::CreateFile(sDatabase) || !PrivateFiles::CreateFile(sDsnFile, DemoDsn(sDatabase)))
        throw AppError(ErrorNumber::General, QStringLiteral("FirstStart"), QCoreApplication::translate("FirstStart", "cannot create the files"));
    OdbcConnection oConnection;
    oConnection.Open(QStringLiteral("FileDSN=") + sDsnFile);
    // The password stored here and the one Welcome prints both come from DemoPassword(), so they
    // cannot drift apart.
    DemoData(oConnection, ProgramClock::Today()).Build(DemoPassword());
}

QString FirstStart::Welcome(const QString& sConfig, const QString& sData)
{
    return QCoreApplication::translate("FirstStart", "Welcome to Planwright. A demo office has been set up for you to try.\n\n"
                          "To log in, choose the database \"%1\", type the user %2 (the manager) "
                          "and the password \"%3\". Her staff have the same password.\n\n"
                          "Your settings and data sources (Planwright.ini, *.DSN):\n%4\n\n"
                          "Your databases and exported reports:\n%5")
        .arg(csDemoDsn, DemoData::People().front().Name, DemoPassword(), QDir::toNativeSeparators(sConfig),
             QDir::toNativeSeparators(sData));
}

/*
 * Builds a view test's services in order of need and takes them down in reverse. Connect makes the
 * data service, then the pick lists from it, then the message box recorder; FillTaskEditor
 * dereferences the first two, so it needs a successful Connect.
 */
#include "tests/support/ViewFixture.h"

#include "app/clsApplication.h"
#include "assistant/AgentCharacter.h"
#include "assistant/AudioPlayback.h"
#include "data/DemoData.h"
#include "data/PasswordHash.h"
#include "data/RecSource.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "tasks/clsTask.h"
#include "tasks/frmTask.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QWidget>

bool ViewFixture::Connect(const TestDatabase& oDb, QString& sMsg)
{
    Service = std::make_shared<clsDataService>();
    // On failure Service stays set, while Pick and Boxes are not built.
    if (!Service->Init(oDb.DsnPath(), sMsg))
        return false;
    Pick = std::make_shared<clsPickList>();
    Pick->Init(*Service);
    Boxes = std::make_unique<MsgBoxRecorder>();
    return true;
}

bool ViewFixture::ConnectDemo(const TestDatabase& oDb, const QDate& dToday, QString& sMsg)
{
    // One hash is repeated for everyone, so hashing runs once.
    const QStringList vHashes(DemoData::People().size(), PasswordHash::Hash(QStringLiteral("demo")));
    DemoData(oDb.Connection(), dToday).Fill(vHashes);
    return Connect(oDb, sMsg);
}

void ViewFixture::Release()
{
    // Windows go first, while the hub and the services still exist.
    CloseWindows();
    SetGApp(nullptr);
    Boxes.reset();
    Pick.reset();
    Service.reset();
    qunsetenv("PLANWRIGHT_HOME");
}

void ViewFixture::CloseWindows()
{
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow->isVisible())
            pWindow->close();
    // A closed window may be deleted through deleteLater, which waits for an event loop; this
    // carries it out at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ViewFixture::QuickAgent()
{
    AudioPlayback::SetSilentPace(8.0);
    AgentCharacter::SetAnimationPace(4.0);
}

void ViewFixture::FillTaskEditor(frmTask& fTask, const TestDatabase& oDb, const QString& sDescription, long tMode) const
{
    clsTask oTask;
    oTask.InitTaskForm(fTask, *Pick, *Service);
    if (tMode == 1) {
        clsDataProvider oProvider;
        oProvider.Init(*Service, rsProjectTasks, QString());
        const QVariant vID = oDb.Scalar(QStringLiteral("SELECT ID FROM Tasks WHERE Description = ?"), {sDescription});
        oProvider.FindRecord(QStringLiteral("ID =%1").arg(vID.toLongLong()));
        oTask.LoadTaskForm(fTask, oProvider);
    }
    fTask.SetMode(tMode);
}

#include "tests/support/ViewFixture.h"

#include "app/clsApplication.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QWidget>

bool ViewFixture::Connect(const TestDatabase& oDb, QString& sMsg)
{
    Service = std::make_shared<clsDataService>();
    if (!Service->Init(oDb.DsnPath(), sMsg))
        return false;
    Pick = std::make_shared<clsPickList>();
    Pick->Init(*Service);
    Boxes = std::make_unique<MsgBoxRecorder>();
    return true;
}

void ViewFixture::Release()
{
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#include "app/PlanwrightApplication.h"
#include "app/clsApplication.h"

#include <QIcon>
#include <QTimer>

int main(int argc, char** argv)
{
    PlanwrightApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Planwright"));
    QGuiApplication::setDesktopFileName(QStringLiteral("planwright"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/planwright.svg")));

    clsApplication oHub;
    SetGApp(&oHub);
    // Started from the event loop, so that an error nobody handles reaches the one place
    // that reports it.
    QTimer::singleShot(0, &oHub, [&oHub] {
        oHub.StartApplication();
        // After a failed or cancelled login no window is open to end the program by closing.
        if (!oHub.Running())
            QCoreApplication::quit();
    });
    const int iExit = app.exec();
    SetGApp(nullptr);
    return PlanwrightApplication::EndedByError() ? PlanwrightApplication::UnhandledErrorExit : iExit;
}

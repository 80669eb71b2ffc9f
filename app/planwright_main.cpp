#include "app/FirstStart.h"
#include "app/PlanwrightApplication.h"
#include "app/ProgramOptions.h"
#include "app/ProgramTranslation.h"
#include "app/clsApplication.h"

#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>

namespace {

const QString csDescription = QStringLiteral(
    "Planwright keeps the projects, tasks and daily agenda of a small office.\n"
    "\n"
    "Started without options it opens the login window, which offers every data source (*.DSN)\n"
    "of the program folder. The program folder is the folder PLANWRIGHT_HOME names; else the\n"
    "program's own folder when it holds a Planwright.ini; else ~/.config/Planwright\n"
    "($XDG_CONFIG_HOME/Planwright) for the settings (Planwright.ini) and data sources, with the\n"
    "databases and exported reports in ~/.local/share/Planwright ($XDG_DATA_HOME/Planwright).\n"
    "On the first start from those folders they are made, with a demo database to log in to.");

}

int main(int argc, char** argv)
{
    ProgramOptions::SetProgram(QStringLiteral("planwright"));
    if (ProgramOptions::AsksForInformation(argc, argv)) {
        // Answered without a window system: the parser prints and ends the program.
        QCoreApplication oConsole(argc, argv);
        QCommandLineParser oParser;
        ProgramOptions::Describe(oParser, csDescription);
        oParser.process(oConsole);
        return 0;
    }
    PlanwrightApplication app(argc, argv);
    ProgramTranslation::Install(app);
    QApplication::setApplicationName(QStringLiteral("Planwright"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.planwright.Planwright"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/planwright.svg")));
    {
        // An unknown option or argument ends the program with a message and exit code 1.
        QCommandLineParser oParser;
        ProgramOptions::Describe(oParser, csDescription);
        oParser.process(app);
    }

    clsApplication oHub;
    SetGApp(&oHub);
    // Started from the event loop, so that an error nobody handles reaches the one place
    // that reports it.
    QTimer::singleShot(0, &oHub, [&oHub] {
        FirstStart::Run();
        oHub.StartApplication();
        // After a failed or cancelled login no window is open to end the program by closing.
        if (!oHub.Running())
            QCoreApplication::quit();
    });
    const int iExit = app.exec();
    SetGApp(nullptr);
    return PlanwrightApplication::EndedByError() ? PlanwrightApplication::UnhandledErrorExit : iExit;
}

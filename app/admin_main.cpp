// planwright-admin: creates and fills Planwright databases from the command line.
#include "app/ProgramOptions.h"
#include "app/ProgramTranslation.h"
#include "app/clsAdminTool.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ProgramOptions::SetProgram(QStringLiteral("planwright-admin"));
    ProgramTranslation::Install(app);
    return clsAdminTool().Run(QCoreApplication::arguments().mid(1));
}

/*
 * Loads Qt's translator and the program's own for a locale and installs each one that is found;
 * the second alone decides the result.
 */
#include "app/ProgramTranslation.h"

#include "app/common/ProgramFolder.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ProgramTranslation {

QString Folder()
{
    return PartFolder(QStringLiteral("translations"));
}

bool Install(QCoreApplication& oApp, const QLocale& oLocale)
{
    // Owned by the application, so they live as long as the texts they give.
    auto* pQt = new QTranslator(&oApp);
    if (pQt->load(oLocale, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(pQt);
    auto* pOwn = new QTranslator(&oApp);
    if (!pOwn->load(oLocale, QStringLiteral("planwright"), QStringLiteral("_"), Folder()))
        return false;
    // Qt asks the translator installed last first, so the program's texts win where both files
    // have one.
    QCoreApplication::installTranslator(pOwn);
    return true;
}

}

/*
 * Turns a folder path into a file URL and hands it to the installed opener, or to QDesktopServices
 * when none is set.
 */
#include "app/common/FolderOpener.h"

#include <QDesktopServices>

namespace FolderOpener {
namespace {

Opener& CurrentOpener()
{
    static Opener oOpener;
    return oOpener;
}

}

bool Open(const QString& sFolder)
{
    const QUrl oUrl = QUrl::fromLocalFile(sFolder);
    return CurrentOpener() ? CurrentOpener()(oUrl) : QDesktopServices::openUrl(oUrl);
}

void SetOpener(Opener oOpener)
{
    CurrentOpener() = std::move(oOpener);
}

}

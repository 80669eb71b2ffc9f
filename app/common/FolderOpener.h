#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Opens a folder in the desktop's file manager. Tests install an opener of their own, so that
// nothing is launched.
namespace FolderOpener {

using Opener = std::function<bool(const QUrl&)>;

// False when the desktop could not open it.
bool Open(const QString& sFolder);

// Installs the opener that takes the folder's address instead; an empty one restores the desktop's.
void SetOpener(Opener oOpener);

}

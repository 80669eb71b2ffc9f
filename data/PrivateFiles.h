#pragma once

#include <QByteArray>
#include <QString>

// Files and folders that only their owner may open: databases, data sources and the user's
// own folders hold tasks, contacts and password hashes.
namespace PrivateFiles {

// Makes the folder and every missing folder above it, each new one mode 0700. Folders that
// are there already are left as they are. False when one cannot be made.
bool MakeFolder(const QString& sPath);

// Creates the file, mode 0600, with sContent; false when it exists already or cannot be
// written.
bool CreateFile(const QString& sPath, const QByteArray& sContent = {});

}

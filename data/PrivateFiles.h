#pragma once

#include <QByteArray>
#include <QString>

// Files and folders that Planwright makes for a user are the user's alone, whatever the
// umask: files 0600, folders 0700. What already exists keeps its mode, so an office can
// share a database on purpose (README: a shared SQLite file).
namespace PrivateFiles {

constexpr unsigned FileMode = 0600;
constexpr unsigned FolderMode = 0700;

// Creates sPath as a file of mode 0600 holding sContent when nothing is there yet (a link
// there is not followed), and says whether it did. Throws AppError when it cannot.
bool CreateFile(const QString& sPath, const QByteArray& sContent = {});

// Creates sPath and every missing folder above it, each of mode 0700. Throws AppError
// when it cannot.
void MakeFolder(const QString& sPath);

// The SQLite database file that the connection string sConnect names, made private
// before its driver creates it (SQLite gives its journal and WAL files the database's
// mode); nothing for other engines or a file that exists. Throws AppError.
void CreateDatabase(const QString& sConnect);

}

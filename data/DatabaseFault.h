#pragma once

#include "app/common/AppError.h"

#include <QString>
#include <optional>

// Faults of the database itself rather than of what was asked of it: a lost connection, a
// server that does not answer in time, a lock another user holds too long, a database file
// that is missing, read-only or failing. They are told in plain words and none of them ends
// the program; a lost connection is made again by the next action (OdbcConnection).
class DatabaseFault
{
public:
    // What the driver's error is read against.
    struct Origin
    {
        bool SQLite = false;
        QString DatabaseFile;        // SQLite: the file the data source names
        int WaitSeconds = 0;         // the longest a statement or a lock is waited for
        bool Connecting = false;     // the error came from opening the connection
        bool ConnectionDead = false; // the driver reports the connection as gone
    };

    static bool Is(long lNumber);

    // The driver's error in plain words when it is a fault, else nothing.
    static std::optional<AppError> FromDriver(const AppError& eDriver, const Origin& oOrigin);
    // The error of a connection that is known to be lost, and of a server that did not answer
    // within iSeconds.
    static AppError Lost();
    static AppError TimedOut(int iSeconds);

    // How many faults were made so far, and the last one, so that whoever shows or handles a
    // failure can tell whether a fault was behind it.
    static quint64 Count();
    static const AppError& Last();

private:
    static AppError Make(long lNumber, const QString& sDescription);
    static std::optional<AppError> FromSQLite(const AppError& eDriver, const Origin& oOrigin);
};

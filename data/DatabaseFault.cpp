/*
 * Turns a driver's error into a plainly worded one when the database itself is at fault, and
 * remembers the latest such error and how many there were. FromDriver chooses the path: a SQLite
 * error is judged by the file on disk and the native code, another engine's by its SQLSTATE and
 * the condition of the connection. Each fault is built through Make, which updates the shared
 * count and last error, so a caller that compares Count before and after an action learns whether
 * a fault came in between.
 */
#include "data/DatabaseFault.h"

#include <QFileInfo>
#include <QCoreApplication>

#include <unistd.h>

namespace {

const QString kSource = QStringLiteral("Database");

// SQLite's result codes, which its ODBC driver reports as the native error.
enum SqliteCode { Busy = 5, Locked = 6, ReadOnly = 8, IoError = 10, Full = 13, CantOpen = 14 };

quint64 giCount = 0;

// Built at the first call with number 0 and no description, so that Last has an object to refer to
// before a fault was made.
AppError& LastFault()
{
    static AppError oLast(0, kSource, QString());
    return oLast;
}

QString Seconds(int iSeconds)
{
    return iSeconds == 1 ? QCoreApplication::translate("DatabaseFault", "1 second") : QCoreApplication::translate("DatabaseFault", "%1 seconds").arg(iSeconds);
}

// Whether the permissions of a file or folder forbid this program's user to write it; by
// the bits alone, as root's right to write anyway is not what the engine went by.
bool DeniesWriting(const QFileInfo& oInfo)
{
    // The first class that fits decides, as in the POSIX check: with mode 0464 the owner is
    // denied, although the group may write.
    const QFile::Permissions ePermissions = oInfo.permissions();
    if (oInfo.ownerId() == ::geteuid())
        return !(ePermissions & QFile::WriteOwner);
    if (oInfo.groupId() == ::getegid())
        return !(ePermissions & QFile::WriteGroup);
    return !(ePermissions & QFile::WriteOther);
}

// 08 is tested as a prefix because it is a whole class, so 08S01 and 08006 both count. The 57P
// states are compared in full, since class 57 also holds 57014, which is a timeout here.
bool IsLostState(const QString& sState)
{
    // 08: connection exception; 57P01-57P03: the server shuts down, crashed or is starting.
    return sState.startsWith(QLatin1String("08")) || sState == QLatin1String("57P01")
           || sState == QLatin1String("57P02") || sState == QLatin1String("57P03");
}

bool IsTimeoutState(const QString& sState)
{
    // HYT00/HYT01: the driver's own timeouts; 57014: the server cancelled the statement.
    return sState == QLatin1String("HYT00") || sState == QLatin1String("HYT01") || sState == QLatin1String("57014");
}

}

// Goes by the number alone, and lists the numbers passed to Make. A new kind of fault has to be
// added here too, or callers will take it for an ordinary error.
bool DatabaseFault::Is(long lNumber)
{
    switch (lNumber) {
    case ErrorNumber::ConnectionLost:
    case ErrorNumber::TimedOut:
    case ErrorNumber::DatabaseLocked:
    case ErrorNumber::DatabaseMissing:
    case ErrorNumber::DatabaseReadOnly:
    case ErrorNumber::DiskError:
        return true;
    default:
        return false;
    }
}

// Counts even when the caller drops the result, so build a fault only where one has really
// happened.
AppError DatabaseFault::Make(long lNumber, const QString& sDescription)
{
    ++giCount;
    LastFault() = AppError(lNumber, kSource, sDescription);
    return LastFault();
}

quint64 DatabaseFault::Count()
{
    return giCount;
}

// Refers to the shared object, which the next fault overwrites; copy it to keep it.
const AppError& DatabaseFault::Last()
{
    return LastFault();
}

AppError DatabaseFault::Lost()
{
    return Make(ErrorNumber::ConnectionLost,
                QCoreApplication::translate("DatabaseFault", "The connection to the database was lost, so nothing was read or saved. Planwright "
                               "connects again at your next action, once the database server answers."));
}

AppError DatabaseFault::TimedOut(int iSeconds)
{
    return Make(ErrorNumber::TimedOut,
                QCoreApplication::translate("DatabaseFault", "The database server did not answer within %1, so nothing was read or saved. Try "
                               "again in a moment.")
                    .arg(Seconds(iSeconds)));
}

std::optional<AppError> DatabaseFault::FromDriver(const AppError& eDriver, const Origin& oOrigin)
{
    const QString& sState = eDriver.SqlState();
    if (oOrigin.SQLite)
        return FromSQLite(eDriver, oOrigin);
    // Timeouts are tested before the state of the connection, so HYT00 on a connection that is
    // also reported dead is told as a timeout. This holds while connecting too.
    if (IsTimeoutState(sState))
        return TimedOut(oOrigin.WaitSeconds);
    // A server that cannot be reached at login is the login's own failure.
    if (!oOrigin.Connecting && (oOrigin.ConnectionDead || IsLostState(sState)))
        return Lost();
    return std::nullopt;
}

std::optional<AppError> DatabaseFault::FromSQLite(const AppError& eDriver, const Origin& oOrigin)
{
    // The file is looked for before the code is read. Otherwise a missing file reported as code 14
    // would be told as read-only. An empty name skips this test.
    const QString& sFile = oOrigin.DatabaseFile;
    if (!sFile.isEmpty() && !QFileInfo::exists(sFile))
        return Make(ErrorNumber::DatabaseMissing,
                    oOrigin.Connecting
                        ? QCoreApplication::translate("DatabaseFault", "The database file '%1' is missing.").arg(sFile)
                        : QCoreApplication::translate("DatabaseFault", "The database file '%1' has been deleted or moved, so nothing was saved.")
                              .arg(sFile));
    switch (eDriver.Number()) {
    case Busy:
    case Locked:
        return Make(ErrorNumber::DatabaseLocked,
                    QCoreApplication::translate("DatabaseFault", "Another user kept the database file '%1' locked for %2, so nothing was read or "
                                   "saved. Try again in a moment.")
                        .arg(sFile, Seconds(oOrigin.WaitSeconds)));
    // The folder is named only when the file's own bits allow writing: a 0644 file in a 0555
    // folder, both owned by this user, gives the folder's message.
    case ReadOnly:
    case CantOpen:
        // SQLite writes a journal beside the file, so its folder must take new files too.
        if (!DeniesWriting(QFileInfo(sFile)) && DeniesWriting(QFileInfo(QFileInfo(sFile).absolutePath())))
            return Make(ErrorNumber::DatabaseReadOnly,
                        QCoreApplication::translate("DatabaseFault", "The folder of the database file '%1' is read-only, so nothing was saved.")
                            .arg(sFile));
        return Make(ErrorNumber::DatabaseReadOnly,
                    QCoreApplication::translate("DatabaseFault", "The database file '%1' is read-only, so nothing was saved.").arg(sFile));
    case IoError:
        return Make(ErrorNumber::DiskError,
                    QCoreApplication::translate("DatabaseFault", "The disk or network failed while the database file '%1' was read or written, so "
                                   "nothing was saved.")
                        .arg(sFile));
    // Shares its number with IoError, so only the text tells a full disk from a failing one.
    case Full:
        return Make(ErrorNumber::DiskError,
                    QCoreApplication::translate("DatabaseFault", "The disk of the database file '%1' is full, so nothing was saved.").arg(sFile));
    // Other codes, such as 19 for a violated constraint, concern the statement itself, and the
    // caller keeps the driver's error.
    default:
        return std::nullopt;
    }
}

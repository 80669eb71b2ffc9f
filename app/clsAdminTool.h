#pragma once

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

class OdbcConnection;
class QDate;
struct CalendarImportOptions;

// The commands of planwright-admin. Each returns the process exit code.
class clsAdminTool
{
public:
    int Run(const QStringList& vArgs);

private:
    int Init(const QString& sDsnFile);
    int AddUser(const QString& sDsnFile, const QString& sName, int iAuthority, bool bPasswordStdin);
    int Demo(const QString& sDsnFile, std::optional<int> cTasks, bool bPasswordStdin);
    int Rehash(const QString& sDsnFile, bool bPasswordStdin);
    int Upgrade(const QString& sDsnFile);
    int ExportIcs(const QString& sDsnFile, const QString& sFile, const QDate& dFrom, const QDate& dTo);
    int ImportIcs(const QString& sDsnFile, const QString& sFile, const CalendarImportOptions& oOptions);
    int Usage(const QString& sProblem = {});

    static int Connect(const QString& sDsnFile, OdbcConnection& oConnection);
    // Connect, and refuse a database that has no Planwright tables yet.
    static int ConnectToSchema(const QString& sDsnFile, OdbcConnection& oConnection);
    static bool ReadPassword(bool bPasswordStdin, QString& sPassword);
    // Every user's name and stored password (empty for Null).
    static QList<std::pair<QString, QString>> StoredPasswords(OdbcConnection& oConnection);
};

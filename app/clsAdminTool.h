#pragma once

#include <QStringList>

class OdbcConnection;

// The commands of planwright-admin. Each returns the process exit code.
class clsAdminTool
{
public:
    int Run(const QStringList& vArgs);

private:
    int Init(const QString& sDsnFile);
    int Usage();
    static int Connect(const QString& sDsnFile, OdbcConnection& oConnection);
};

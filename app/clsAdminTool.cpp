#include "app/clsAdminTool.h"

#include "app/AppError.h"
#include "data/DatabaseSchema.h"
#include "data/OdbcConnection.h"
#include "data/SqlDialect.h"

#include <QFileInfo>
#include <cstdio>

namespace {

enum ExitCode { Ok = 0, BadUsage = 2, NoFile = 3, Unreachable = 4, SchemaExists = 5, Failed = 6 };

void Print(const QString& sText)
{
    std::fprintf(stderr, "planwright-admin: %s\n", qPrintable(sText));
}

}

int clsAdminTool::Run(const QStringList& vArgs)
{
    if (vArgs.size() == 2 && vArgs.at(0) == QLatin1String("init"))
        return Init(vArgs.at(1));
    return Usage();
}

int clsAdminTool::Usage()
{
    Print(QStringLiteral("usage: planwright-admin init DSNFILE"));
    return BadUsage;
}

int clsAdminTool::Connect(const QString& sDsnFile, OdbcConnection& oConnection)
{
    const QFileInfo oInfo(sDsnFile);
    if (!oInfo.isFile()) {
        Print(QStringLiteral("no data source file %1").arg(sDsnFile));
        return NoFile;
    }
    try {
        oConnection.Open(QStringLiteral("FileDSN=") + oInfo.absoluteFilePath());
    } catch (const AppError& e) {
        Print(QStringLiteral("cannot connect through %1: %2").arg(sDsnFile, e.Description()));
        return Unreachable;
    }
    return Ok;
}

int clsAdminTool::Init(const QString& sDsnFile)
{
    OdbcConnection oConnection;
    if (const int iRc = Connect(sDsnFile, oConnection))
        return iRc;
    if (DatabaseSchema::Exists(oConnection)) {
        Print(QStringLiteral("%1 already holds a Planwright schema").arg(sDsnFile));
        return SchemaExists;
    }
    try {
        DatabaseSchema::Create(oConnection, SqlDialect(oConnection.DbmsName()));
    } catch (const AppError& e) {
        Print(QStringLiteral("creating the tables failed: %1").arg(e.Description()));
        return Failed;
    }
    Print(QStringLiteral("created the Planwright tables in %1").arg(sDsnFile));
    return Ok;
}

#pragma once

#include "app/common/AppError.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTextStream>

// The report programs' data source file for a SQLite database, written into sFolder.
inline QString WriteSqliteDsn(const QString& sFolder, const QString& sName, const QString& sDatabase)
{
    const QString sDsn = QDir(sFolder).filePath(sName);
    QFile oFile(sDsn);
    if (!oFile.open(QIODevice::WriteOnly | QIODevice::Text))
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), QStringLiteral("cannot write ") + sDsn);
    QTextStream(&oFile) << "[ODBC]\nDRIVER=SQLite3\nDatabase=" << sDatabase << "\nTimeout=10000\n";
    return sDsn;
}

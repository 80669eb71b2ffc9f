#pragma once

#include <QString>

#include <sql.h>

class AppError;

// Turns the diagnostic records of a failed ODBC call into the program's error:
// SQLSTATE, native number and message. A driver that cannot be loaded becomes 3706.
namespace OdbcDiagnostics {

[[noreturn]] void Throw(SQLSMALLINT iHandleType, SQLHANDLE hHandle, const QString& sSource);

// Throws when rc is an error; a success with information passes.
void Check(SQLRETURN rc, SQLSMALLINT iHandleType, SQLHANDLE hHandle, const QString& sSource);

}

#pragma once

#include "app/common/AppError.h"

#include <QString>

#include <sql.h>

// Turns the diagnostic records of a failed ODBC call into the program's error:
// SQLSTATE, native number and message. A driver that cannot be loaded becomes 3706.
namespace OdbcDiagnostics {

AppError Error(SQLSMALLINT iHandleType, SQLHANDLE hHandle, const QString& sSource);
[[noreturn]] void Throw(SQLSMALLINT iHandleType, SQLHANDLE hHandle, const QString& sSource);

// Throws when rc is an error; a success with information passes.
void Check(SQLRETURN rc, SQLSMALLINT iHandleType, SQLHANDLE hHandle, const QString& sSource);

}

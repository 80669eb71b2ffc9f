/*
 * Folds the diagnostic records of an ODBC handle into one AppError: the messages are joined, while
 * the state and native number come from the first record. Check lets a success pass and otherwise
 * goes through Throw to Error. The records must be read before another ODBC call on the same
 * handle, since that call discards them.
 */
#include "data/OdbcDiagnostics.h"

#include "app/common/AppError.h"

#include <QStringList>
#include <QCoreApplication>

#include <sqlext.h>

namespace OdbcDiagnostics {

AppError Error(SQLSMALLINT iHandleType, SQLHANDLE hHandle, const QString& sSource)
{
    QStringList vMessages;
    QString sFirstState;
    SQLINTEGER lFirstNative = 0;
    // Records are numbered from 1, and the first number without a record ends the loop. A handle
    // with no records leaves vMessages empty, hence the fallback text below.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR szState[6] = {0};
        SQLINTEGER lNative = 0;
        SQLCHAR szMessage[SQL_MAX_MESSAGE_LENGTH] = {0};
        SQLSMALLINT iLength = 0;
        const SQLRETURN rc = SQLGetDiagRec(iHandleType, hHandle, i, szState, &lNative, szMessage,
                                           sizeof szMessage, &iLength);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (i == 1) {
            sFirstState = QString::fromLatin1(reinterpret_cast<char*>(szState));
            lFirstNative = lNative;
        }
        vMessages << QString::fromUtf8(reinterpret_cast<char*>(szMessage)).trimmed();
    }
    const QString sDescription = vMessages.isEmpty() ? QCoreApplication::translate("OdbcDiagnostics", "Unknown database error")
                                                     : vMessages.join(QLatin1Char(' '));
    const bool bNoDriver = sFirstState == QLatin1String("IM002") || sFirstState == QLatin1String("IM003")
                           || sDescription.contains(QLatin1String("Can't open lib"));
    if (bNoDriver)
        return AppError(ErrorNumber::ProviderNotFound, sSource, sDescription);
    // A native number of 0 carries no information, so DatabaseError takes its place; the SQLSTATE
    // is still passed on.
    return AppError(lFirstNative != 0 ? lFirstNative : ErrorNumber::DatabaseError, sSource, sDescription,
                    sFirstState);
}

void Throw(SQLSMALLINT iHandleType, SQLHANDLE hHandle, const QString& sSource)
{
    throw Error(iHandleType, hHandle, sSource);
}

void Check(SQLRETURN rc, SQLSMALLINT iHandleType, SQLHANDLE hHandle, const QString& sSource)
{
    if (!SQL_SUCCEEDED(rc))
        Throw(iHandleType, hHandle, sSource);
}

}

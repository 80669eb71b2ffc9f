#pragma once

#include <QString>
#include <exception>

// The one error type of the program: a number, the routine or class that raised it,
// and a description, as the message box at the top of the event loop shows them. An error
// of the database also keeps the engine's SQLSTATE.
class AppError : public std::exception
{
public:
    AppError(long lNumber, QString sSource, QString sDescription, QString sSqlState = QString());

    long Number() const { return m_Number; }
    const QString& Source() const { return m_Source; }
    const QString& Description() const { return m_Description; }
    const QString& SqlState() const { return m_SqlState; }
    const char* what() const noexcept override { return m_What.constData(); }

private:
    long m_Number;
    QString m_Source;
    QString m_Description;
    QString m_SqlState;
    QByteArray m_What;
};

// Error numbers that callers test for.
namespace ErrorNumber {
constexpr long General = 1000;
constexpr long SubscriptOutOfRange = 9;         // an index outside a collection
constexpr long ObjectNotSet = 91;               // a reference used before it was set
constexpr long InvalidUseOfNull = 94;           // a Null where a value is needed
constexpr long CannotCreateObject = 429;        // a control or component cannot be created
constexpr long BadArguments = 3001;             // bad filter, sort or find criteria
constexpr long NoCurrentRecord = 3021;          // before the first or after the last row
constexpr long ItemNotFound = 3265;             // no field of that name
constexpr long NotAllowed = 3251;               // operation not allowed on this set
constexpr long ObjectClosed = 3704;             // the record set is closed
constexpr long ProviderNotFound = 3706;         // the data source's driver cannot be loaded
constexpr long OperationCancelled = -2147217842; // 0x80040E4E
constexpr long RowNotLocated = -2147217864;     // 0x80040E38, an optimistic update found no row
constexpr long CannotStoreValue = -2147217887;  // 0x80040E21, value does not fit the field
constexpr long DatabaseError = -2147467259;     // 0x80004005, any other driver failure
// Faults of the database itself (data/DatabaseFault): told in plain words, none ends the program.
constexpr long ConnectionLost = 3709;           // the connection broke; the next action connects again
constexpr long TimedOut = -2147217871;          // 0x80040E31, the server did not answer in time
constexpr long DatabaseLocked = 3218;           // another user held a lock longer than the wait
constexpr long DatabaseMissing = 3024;          // the database file is not there
constexpr long DatabaseReadOnly = 3027;         // the database file or its folder cannot be written
constexpr long DiskError = 3043;                // the disk or network failed under the database file
}

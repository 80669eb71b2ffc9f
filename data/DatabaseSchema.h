#pragma once

#include <QStringList>

class OdbcConnection;
class SqlDialect;

// The tables of a Planwright database, the links of exchanged calendar items among them,
// created on an empty SQLite or PostgreSQL database.
namespace DatabaseSchema {

QStringList CreateStatements(const SqlDialect& oDialect);

// True when the database already holds the tables.
bool Exists(OdbcConnection& oConnection);

// Creates every table in one transaction; throws AppError on failure.
void Create(OdbcConnection& oConnection, const SqlDialect& oDialect);

// Adds, in one transaction, what a database made by an earlier version lacks: the indexes of
// open tasks by due date and of tasks by person and project, the table of calendar links, and on PostgreSQL the triggers that send change notices. Returns
// what was added, in words, and nothing when nothing was missing, so it may run again.
// Throws AppError on failure.
QStringList Upgrade(OdbcConnection& oConnection, const SqlDialect& oDialect);

}

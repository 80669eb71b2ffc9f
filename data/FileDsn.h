#pragma once

#include <QHash>
#include <QString>

// unixODBC resolves "FileDSN=" only for names ending in a lower-case ".dsn" (it appends
// ".dsn" to anything else), while Planwright's data sources are "*.DSN" files. So a
// "FileDSN=path" attribute is expanded here into the keys of the file's [ODBC] section.
namespace FileDsn {

// The connection string with any FileDSN attribute replaced by the file's keys; keys given
// in the string itself win. Throws AppError when the named file cannot be read.
QString Expand(const QString& sConnect);

struct Attribute
{
    QString Key;
    QString Value;
};

// The attributes of a connection string, in order, and the string made of them again. Join
// puts a value between braces, with each "}" doubled, when it NeedsBraces: when it holds a
// ";", "{" or "}", or blanks at either end.
bool NeedsBraces(const QString& sValue);
QList<Attribute> Attributes(const QString& sConnect);
QString Join(const QList<Attribute>& vAttributes);

// Whether a DRIVER value names SQLite's driver. An SQLite data source may name its Database
// file relative to the data source's own folder; Expand and Keys give it as a full path.
bool IsSQLiteDriver(const QString& sDriver);

// The keys of the file's [ODBC] section by lower-case name, for what connects to the same
// database without ODBC. Throws AppError when the file cannot be read.
QHash<QString, QString> Keys(const QString& sPath);

}

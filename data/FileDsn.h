#pragma once

#include <QString>

// unixODBC resolves "FileDSN=" only for names ending in a lower-case ".dsn" (it appends
// ".dsn" to anything else), while Planwright's data sources are "*.DSN" files. So a
// "FileDSN=path" attribute is expanded here into the keys of the file's [ODBC] section.
namespace FileDsn {

// The connection string with any FileDSN attribute replaced by the file's keys; keys given
// in the string itself win. Throws AppError when the named file cannot be read.
QString Expand(const QString& sConnect);

}

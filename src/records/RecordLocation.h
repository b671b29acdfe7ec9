#pragma once
// Where a journal lives: a SQLite file path, or a PostgreSQL server named as
// postgresql://user[:password]@host[:port]/dbname.

#include <QSqlDatabase>
#include <QString>

namespace RecordLocation {
// True when `location` names a server (it begins with postgresql://).
bool isServer(const QString &location);

// The location as shown to the technician: a server's password left out.
QString shown(const QString &location);

// Why `location` cannot name a journal (a server's address not of the form
// above, an empty file name, a folder); empty when it can.
QString malformed(const QString &location);

// Adds the Qt SQL connection `connection` for the server `location`, set up
// but not open. An invalid database with the reason in `why` when the string
// is malformed or the PostgreSQL driver is missing.
QSqlDatabase addServer(const QString &location, const QString &connection, QString *why);
} // namespace RecordLocation

#pragma once

#include <QString>

namespace kestrova {

// Translates the few T-SQL idioms of the system's statements into SQLite.
QString rewriteTsqlForSqlite(const QString &tsql);

} // namespace kestrova

#pragma once

#include "core/database/Database.h"
#include "core/database/DbTimeouts.h"

#include <QString>

#include <memory>

namespace kestrova {

struct OdbcConnectionHandles;

// A database reached through unixODBC on the wide-character API, so that text of
// any length and any script arrives intact whatever the driver's narrow
// character handling (FreeTDS, SQLite ODBC).  Each result is read completely
// when the statement runs and then handed out forward-only: SQL Server without
// MARS serves one pending result per connection, and the computations open
// further statements while they walk a result.
class OdbcDatabase : public Database {
public:
    // Opens the connection from an ODBC connection string (DRIVER=… or DSN=…),
    // waiting at most the login time-out; every statement then waits at most
    // the query time-out.  Throws DbError.
    explicit OdbcDatabase(const QString &connectionString, DbTimeouts timeouts = {});
    ~OdbcDatabase() override;
    // Runs the statement as written; on a SQLite data source (as the driver
    // reports it) through the same T-SQL rewriting as the embedded database.
    std::unique_ptr<Recordset> open(const QString &sql) override;
    // Runs it in manual-commit mode and rolls back once the result is read.
    // A driver that has no transactions runs it as open() does.
    std::unique_ptr<Recordset> openRolledBack(const QString &sql) override;
    bool rewritesForSqlite() const { return m_rewriteForSqlite; }
    // A SQLite file behind ODBC keeps values as given, as the embedded database does.
    bool keepsValuesAsGiven() const override { return m_rewriteForSqlite; }

private:
    std::shared_ptr<OdbcConnectionHandles> m_handles;
    DbTimeouts m_timeouts;
    bool m_rewriteForSqlite = false;
};

} // namespace kestrova

#pragma once

#include "core/database/Database.h"

#include <QString>

#include <memory>

namespace kestrova {

// Passes every statement on and appends one line per statement to a file for
// support staff: when it started, how long it took, how many rows the program
// read (or the failure), then the statement with its line breaks escaped:
//   2026-03-05T10:00:00.123  12.4 ms  35 rows  Select ... \n ...
// A file that cannot be written loses the line, never the statement.
class StatementLog : public Database {
public:
    StatementLog(std::unique_ptr<Database> inner, QString path);
    std::unique_ptr<Recordset> open(const QString &sql) override;
    // Logged as open() is; the statement is rolled back by the database behind.
    std::unique_ptr<Recordset> openRolledBack(const QString &sql) override;
    bool keepsValuesAsGiven() const override { return m_inner->keepsValuesAsGiven(); }

    // One statement on one line: "\" as "\\", CR, LF and TAB as \r, \n and \t.
    static QString escaped(const QString &sql);

private:
    template <typename Run>
    std::unique_ptr<Recordset> logged(const QString &sql, Run run);

    std::unique_ptr<Database> m_inner;
    QString m_path;
};

// The file named by KESTROVA_SQL_LOG, or "" when the variable is not set.
QString statementLogPathFromEnvironment();

// `db` itself when `path` is empty, otherwise `db` behind a StatementLog.
std::unique_ptr<Database> withStatementLog(std::unique_ptr<Database> db, const QString &path);

} // namespace kestrova

#pragma once

#include "core/database/Database.h"

#include <QString>

namespace kestrova {

// The embedded database: a SQLite file opened read-only, reached with the
// system's T-SQL statements through the rewriting layer.
class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const QString &path); // throws DbError
    ~SqliteDatabase() override;
    std::unique_ptr<Recordset> open(const QString &sql) override;
    bool keepsValuesAsGiven() const override { return true; }

private:
    QString m_connectionName;
};

} // namespace kestrova

#pragma once

#include "demo/RowSink.h"

#include <QHash>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrova::demo {

// Writes rows into a freshly created SQLite file: one transaction, one
// statement per table prepared once, every row bound straight into it (no
// text is made per row).
class SqliteSink : public RowSink {
public:
    // Creates the file and the schema; the file must not exist yet.  Throws std::runtime_error.
    explicit SqliteSink(const QString &path);
    ~SqliteSink() override;

    void begin() override;
    void add(const TableDef &table, const RowValues &values) override;
    void finish() override;

private:
    void exec(const QString &sql);
    sqlite3_stmt *insertFor(const TableDef &table);
    void finalizeInserts();
    QString m_connectionName;
    sqlite3 *m_handle = nullptr;
    QHash<const TableDef *, sqlite3_stmt *> m_inserts;
};

} // namespace kestrova::demo

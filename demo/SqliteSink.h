#pragma once

#include "demo/RowSink.h"

#include <QHash>
#include <QSqlQuery>

namespace kestrova::demo {

// Writes rows into a freshly created SQLite file: one transaction, one
// prepared statement per table.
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
    QString m_connectionName;
    QHash<QString, QSqlQuery> m_inserts;
};

} // namespace kestrova::demo

#pragma once

#include "demo/RowSink.h"

#include <QHash>
#include <QTemporaryFile>

#include <memory>

class QIODevice;

namespace kestrova::demo {

// Writes the schema and the rows as a T-SQL script for SQL Server: N''
// literals, ISO dates, explicit identity values, a GO every few hundred rows.
// Rows are collected per table in temporary files and written table by table.
class TsqlSink : public RowSink {
public:
    explicit TsqlSink(QIODevice &out, SchemaVariant variant = SchemaVariant::Plain);
    ~TsqlSink() override;

    void begin() override;
    void add(const TableDef &table, const RowValues &values) override;
    void finish() override;

    static QString literal(const ColumnDef &column, const QVariant &value);

private:
    QIODevice &m_out;
    SchemaVariant m_variant;
    QHash<QString, std::shared_ptr<QTemporaryFile>> m_rows;
    QHash<QString, qint64> m_counts;
};

} // namespace kestrova::demo

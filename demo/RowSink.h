#pragma once

#include "demo/Schema.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <initializer_list>
#include <utility>

namespace kestrova::demo {

// One row in the column order of its table definition; a null QVariant is NULL.
using RowValues = QVector<QVariant>;

// Where generated rows go: a SQLite file or a T-SQL script.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void begin() {}
    virtual void add(const TableDef &table, const RowValues &values) = 0;
    virtual void finish() {}
};

// Builds rows by column name so the generator never depends on column order.
class RowBuilder {
public:
    explicit RowBuilder(RowSink &sink) : m_sink(sink) {}
    using Cells = std::initializer_list<std::pair<const char *, QVariant>>;
    // Throws std::logic_error for an unknown table or column.
    void add(const char *table, Cells cells);

private:
    struct Layout {
        const TableDef *table = nullptr;
        QHash<QString, int> positions;
        // The generator names columns with literals: their addresses find
        // the position again without decoding the name for every row.
        QHash<const char *, int> byLiteral;
    };
    Layout &layout(const char *table);
    int position(Layout &layout, const char *table, const char *column);

    RowSink &m_sink;
    QHash<const char *, Layout> m_layouts;
};

} // namespace kestrova::demo

/*
 * Turns rows given as column-name/value pairs into full RowValues in their table's column order
 * and passes them to the sink. The first row of a table looks up its definition once and builds a
 * name-to-position map. After that, each literal column name is decoded only once, keyed by its
 * address. Bit columns a row leaves out become 0 before the sink sees the row.
 */
#include "demo/RowSink.h"

#include <stdexcept>

namespace kestrova::demo {

RowBuilder::Layout &RowBuilder::layout(const char *table)
{
    auto it = m_layouts.find(table);
    if (it != m_layouts.end())
        return *it;
    Layout l;
    // schemaTable throws std::out_of_range for an unknown table, so nothing is cached for a bad
    // name.
    l.table = &schemaTable(QString::fromUtf8(table));
    for (int i = 0; i < l.table->columns.size(); ++i)
        l.positions.insert(l.table->columns.at(i).name, i);
    return *m_layouts.insert(table, l);
}

int RowBuilder::position(Layout &l, const char *table, const char *column)
{
    const auto known = l.byLiteral.constFind(column);
    if (known != l.byLiteral.constEnd())
        return *known;
    const auto pos = l.positions.constFind(QString::fromUtf8(column));
    if (pos == l.positions.constEnd())
        throw std::logic_error(std::string("demo row for unknown column ") + table + "." + column);
    l.byLiteral.insert(column, *pos);
    return *pos;
}

void RowBuilder::add(const char *table, Cells cells)
{
    Layout &l = layout(table);
    RowValues values(l.table->columns.size());
    for (const auto &[column, value] : cells)
        values[position(l, table, column)] = value;
    // Flags left out are 0, as the column default would make them.
    for (int i = 0; i < values.size(); ++i)
        if (values.at(i).isNull() && l.table->columns.at(i).type == ColumnType::Bit)
            values[i] = 0;
    m_sink.add(*l.table, values);
}

} // namespace kestrova::demo

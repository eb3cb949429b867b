#pragma once

#include "demo/RowSink.h"

#include <QHash>
#include <QString>

namespace kestrova::demo {

// Passes the demo's rows on as a company database grown over the years holds
// them: char(n)/nchar(n) columns padded with blanks, plan numbers and charge
// item codes in another letter case in some tables, amounts with 3 and 4
// decimals, datetimes with milliseconds (month-end payments at 23:59:59.997),
// NULL addresses and payers, notes over 4000 characters, characters outside
// GBK, and document lines split in two so that listings meet equal sort keys.
// Every change depends on the row's position only, so the output stays
// deterministic.  A split line keeps its document's total; the other changes
// move amounts by fractions of a cent and dates within their month.
class RealisticSink : public RowSink {
public:
    explicit RealisticSink(RowSink &inner) : m_inner(inner) {}
    void begin() override { m_inner.begin(); }
    void add(const TableDef &table, const RowValues &values) override;
    void finish() override { m_inner.finish(); }

private:
    void pass(const TableDef &table, RowValues values);

    RowSink &m_inner;
    QHash<QString, qint64> m_received; // rows the generator gave, per table
    QHash<QString, qint64> m_emitted;  // rows passed on, per table (IDs of split tables)
};

} // namespace kestrova::demo

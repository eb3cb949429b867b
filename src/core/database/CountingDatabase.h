#pragma once

#include "core/database/Database.h"

namespace kestrova {

// Passes every statement on and counts them: how many statements a report
// sends is a figure the benchmarks and tests watch.  It counts what a server
// is sent, so it does not pass on that the database behind keeps values as
// given: the check of stored forms the embedded database alone needs is not
// part of those figures.
class CountingDatabase : public Database {
public:
    explicit CountingDatabase(Database &inner) : m_inner(inner) {}
    std::unique_ptr<Recordset> open(const QString &sql) override
    {
        ++m_count;
        return m_inner.open(sql);
    }
    std::unique_ptr<Recordset> openRolledBack(const QString &sql) override
    {
        ++m_count;
        return m_inner.openRolledBack(sql);
    }
    int count() const { return m_count; }
    void reset() { m_count = 0; }

private:
    Database &m_inner;
    int m_count = 0;
};

} // namespace kestrova

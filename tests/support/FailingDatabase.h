#pragma once

#include "core/database/Database.h"

#include <QString>

#include <memory>
#include <utility>

namespace kestrova::testing {

// Fails every statement that contains a marker, as a lost connection would.
class FailingDatabase : public Database {
public:
    FailingDatabase(Database &inner, QString marker) : m_inner(inner), m_marker(std::move(marker)) {}
    std::unique_ptr<Recordset> open(const QString &sql) override
    {
        if (sql.contains(m_marker))
            throw DbError(QStringLiteral("连接已断开"));
        return m_inner.open(sql);
    }

private:
    Database &m_inner;
    QString m_marker;
};

} // namespace kestrova::testing

#include "demo/SqliteSink.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

#include <stdexcept>

namespace kestrova::demo {

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("kestrova-demo-writer-%1").arg(counter.fetchAndAddRelaxed(1));
}

[[noreturn]] void fail(const QString &what) { throw std::runtime_error(what.toStdString()); }

} // namespace

SqliteSink::SqliteSink(const QString &path) : m_connectionName(nextConnectionName())
{
    if (QFileInfo::exists(path))
        fail(QStringLiteral("%1 already exists").arg(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        fail(QStringLiteral("cannot create %1: %2").arg(path, db.lastError().text()));
    // The file is written once, start to finish, and renamed into place by the
    // caller only when complete: no journal is needed.
    exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    exec(QStringLiteral("PRAGMA synchronous=OFF"));
    exec(QStringLiteral("PRAGMA page_size=4096"));
    createSchema(db);
}

SqliteSink::~SqliteSink()
{
    m_inserts.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void SqliteSink::exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(sql))
        fail(QStringLiteral("demo database: %1 in: %2").arg(query.lastError().text(), sql));
}

void SqliteSink::begin() { exec(QStringLiteral("BEGIN")); }

void SqliteSink::add(const TableDef &table, const RowValues &values)
{
    auto it = m_inserts.find(table.name);
    if (it == m_inserts.end()) {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        QStringList marks;
        for (int i = 0; i < table.columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table.name, marks.join(QLatin1Char(',')));
        if (!query.prepare(sql))
            fail(QStringLiteral("demo database: %1 in: %2").arg(query.lastError().text(), sql));
        it = m_inserts.insert(table.name, query);
    }
    QSqlQuery &query = *it;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        fail(QStringLiteral("demo database: %1 while filling %2").arg(query.lastError().text(), table.name));
}

void SqliteSink::finish()
{
    m_inserts.clear();
    exec(QStringLiteral("COMMIT"));
    // Statistics for the query planner: the report statements join many tables.
    exec(QStringLiteral("ANALYZE"));
}

} // namespace kestrova::demo

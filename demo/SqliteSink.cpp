#include "demo/SqliteSink.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>

namespace kestrova::demo {

namespace {

// Qt keeps named connections in one process-wide registry, so every sink needs its own name; the
// atomic counter yields 0, 1, 2… even when sinks are created on several threads.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("kestrova-demo-writer-%1").arg(counter.fetchAndAddRelaxed(1));
}

[[noreturn]] void fail(const QString &what) { throw std::runtime_error(what.toStdString()); }

} // namespace

SqliteSink::SqliteSink(const QString &path) : m_connectionName(nextConnectionName())
{
    // A file that already exists is refused rather than added to, so tables are always created in
    // an empty database.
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
    // The rows of some thirty tables arrive interleaved; a larger page cache
    // keeps their pages at hand, and the indexes are built once at the end.
    exec(QStringLiteral("PRAGMA cache_size=-65536"));
    createTables(db);
    // Rows are bound through the driver's own connection: Qt's per-row
    // conversions cost more than the inserts themselves.
    const QVariant handle = db.driver()->handle();
    // The driver hands its handle over as a QVariant; the cast is made only when that QVariant
    // holds a sqlite3*, otherwise m_handle stays null and the check below throws.
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    if (!m_handle)
        fail(QStringLiteral("cannot reach the SQLite connection of %1").arg(path));
}

// finish calls this before creating the indexes and the destructor calls it again; clearing the
// hash makes that second call do nothing.
void SqliteSink::finalizeInserts()
{
    for (sqlite3_stmt *statement : std::as_const(m_inserts))
        sqlite3_finalize(statement);
    m_inserts.clear();
}

SqliteSink::~SqliteSink()
{
    finalizeInserts();
    {
        // The inner block destroys this QSqlDatabase copy before removeDatabase runs; while a copy
        // is alive, Qt reports the connection as still in use.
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

sqlite3_stmt *SqliteSink::insertFor(const TableDef &table)
{
    // The cache is keyed by the TableDef's address, so a table passed as a different copy gets its
    // own prepared statement.
    auto it = m_inserts.constFind(&table);
    if (it != m_inserts.constEnd())
        return *it;
    QStringList marks;
    for (int i = 0; i < table.columns.size(); ++i)
        marks << QStringLiteral("?");
    // There is no column list, so values must come in the order of table.columns, one placeholder
    // each; a three-column table gives VALUES (?,?,?).
    const QString sql = QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table.name, marks.join(QLatin1Char(',')));
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        fail(QStringLiteral("demo database: %1 in: %2").arg(QString::fromUtf8(sqlite3_errmsg(m_handle)), sql));
    m_inserts.insert(&table, statement);
    return statement;
}

void SqliteSink::add(const TableDef &table, const RowValues &values)
{
    sqlite3_stmt *statement = insertFor(table);
    // The same storage classes the Qt driver would bind: integers, doubles,
    // texts and NULL.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        // SQLite numbers its parameters from 1.
        const int at = i + 1;
        if (v.isNull()) {
            sqlite3_bind_null(statement, at);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        // Booleans are stored as the integers 0 and 1, which is how Bit columns hold their flags.
        case QMetaType::Bool:
        case QMetaType::UInt:
            sqlite3_bind_int(statement, at, v.toInt());
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            sqlite3_bind_int64(statement, at, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(statement, at, v.toDouble());
            break;
        case QMetaType::QString: {
            const QString &text = *static_cast<const QString *>(v.constData());
            // A null QString inside a non-null QVariant still becomes SQL NULL; an empty but
            // non-null string is bound as empty text.
            if (text.isNull())
                sqlite3_bind_null(statement, at);
            else
                sqlite3_bind_text16(statement, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString text = v.toString();
            sqlite3_bind_text16(statement, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    const int rc = sqlite3_step(statement);
    // The statement is reset before rc is checked, so it can be bound again even when this row
    // fails and throws.
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("demo database: %1 while filling %2").arg(QString::fromUtf8(sqlite3_errmsg(m_handle)), table.name));
}

void SqliteSink::finish()
{
    finalizeInserts();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        createIndexes(db);
    }
    // The indexes are built inside the same transaction as the rows, and both are committed
    // together.
    exec(QStringLiteral("COMMIT"));
    // Statistics for the query planner: the report statements join many tables.
    exec(QStringLiteral("ANALYZE"));
}

} // namespace kestrova::demo

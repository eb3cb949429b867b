/*
 * Builds a throw-away SQLite company database for one test. The constructor makes a temporary
 * directory holding a file, opens a Qt SQL connection to it under a name of its own, turns off
 * durability and creates the schema. exec() and insert() then write through that named connection.
 * insert() first turns dates and bools into their stored forms. open() returns the program's own
 * Database for the same file, and the destructor closes and removes the named connection.
 */
#include "FixtureDb.h"

#include "demo/Schema.h"
#include "core/database/Connection.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <stdexcept>

namespace kestrova {

namespace {

QString nextConnectionName()
{
    // The counter gives every fixture a distinct connection name, so that two fixtures alive at
    // once never share a Qt connection.
    static QAtomicInt counter;
    return QStringLiteral("kestrova-fixture-%1").arg(counter.fetchAndAddRelaxed(1));
}

QVariant storedValue(const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    // A QDate of 2026-03-10 becomes "2026-03-10 00:00:00" and true becomes 1. Any other type is
    // bound unchanged.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

} // namespace

FixtureDb::FixtureDb() : m_connectionName(nextConnectionName())
{
    if (!m_dir.isValid())
        fail(QStringLiteral("FixtureDb: cannot create a temporary directory"));
    m_path = m_dir.filePath(QStringLiteral("fixture.sqlite"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    if (!db.open())
        fail(QStringLiteral("FixtureDb: cannot open ") + m_path + QStringLiteral(": ") + db.lastError().text());
    // A fixture is rebuilt for every test: durability is worth nothing here.
    exec(QStringLiteral("PRAGMA synchronous=OFF"));
    exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    demo::createSchema(db);
}

FixtureDb::~FixtureDb()
{
    {
        // The handle lives in its own scope so it is destroyed before removeDatabase(), which
        // expects no QSqlDatabase copies to be left in use.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void FixtureDb::exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(sql))
        fail(QStringLiteral("FixtureDb: ") + query.lastError().text() + QStringLiteral(" in: ") + sql);
}

qint64 FixtureDb::insert(const QString &table, Row values)
{
    QStringList columns;
    QStringList marks;
    for (const auto &[column, value] : values) {
        columns << QLatin1Char('"') + column + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    // An empty Row would give an empty column list "()", which is not valid SQL, so DEFAULT VALUES
    // is used instead.
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(sql))
        fail(QStringLiteral("FixtureDb: ") + query.lastError().text() + QStringLiteral(" in: ") + sql);
    // Values are bound in the same order the loop above listed their columns and "?" marks.
    for (const auto &entry : values)
        query.addBindValue(storedValue(entry.second));
    if (!query.exec())
        fail(QStringLiteral("FixtureDb: ") + query.lastError().text() + QStringLiteral(" in: ") + sql);
    return query.lastInsertId().toLongLong();
}

QString FixtureDb::path() const { return m_path; }

QString FixtureDb::connectionString() const { return QStringLiteral("Provider=SQLite;Data Source=") + m_path; }

std::unique_ptr<Database> FixtureDb::open() const { return openDatabase(connectionString()); }

QString FixtureDb::dateText(int year, int month, int day)
{
    // Uses the same format storedValue() gives a QDate, so the text can be compared with stored
    // dates.
    return QDate(year, month, day).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

} // namespace kestrova

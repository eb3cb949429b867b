/*
 * Opens a SQLite file read-only through Qt's QSQLITE driver, under a connection name of its own,
 * and registers the collation rules on the raw sqlite3 handle. Each statement is rewritten from
 * T-SQL and answered with a forward-only recordset. Errors from opening, running or stepping a
 * query all become DbError, with the read-only refusal replaced by a message in the program's
 * language.
 */
#include "core/database/SqliteDatabase.h"

#include "core/database/Collation.h"
#include "core/database/TsqlRewriter.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace kestrova {

namespace {

// SQLite's own words, except for the refusal to write, which the user reads
// in the program's language.
QString sqliteErrorText(const QSqlError &error)
{
    static const QString readOnly = QStringLiteral("8"); // SQLITE_READONLY
    if (error.nativeErrorCode() == readOnly)
        return QStringLiteral("数据库以只读方式打开，不能写入");
    return error.text();
}

class SqlQueryRecordset : public Recordset {
public:
    // Moves to the first row at once, so eof() is already true for an empty result, and a failure
    // of that first step throws here.
    explicit SqlQueryRecordset(QSqlQuery query) : m_query(std::move(query))
    {
        const QSqlRecord rec = m_query.record();
        for (int i = 0; i < rec.count(); ++i)
            m_names.append(rec.fieldName(i));
        m_eof = !m_query.next();
        checkError();
    }
    bool eof() const override { return m_eof; }
    void moveNext() override
    {
        if (!m_eof) {
            m_eof = !m_query.next();
            checkError();
        }
    }
    int fieldCount() const override { return int(m_names.size()); }
    QString fieldName(int index) const override { return m_names.value(index); }
    QVariant value(int index) const override
    {
        // Reading with no current row throws instead of returning an empty value.
        if (m_eof)
            throw DbError(QStringLiteral("当前没有记录（已到结果末尾）"));
        return m_query.value(index);
    }

private:
    void checkError() const
    {
        if (m_query.lastError().isValid())
            throw DbError(sqliteErrorText(m_query.lastError()));
    }
    QSqlQuery m_query;
    QStringList m_names;
    bool m_eof = true;
};

QString nextConnectionName()
{
    // Qt keeps connections in a registry keyed by name. A unique name per instance keeps two open
    // files from replacing each other's connection, and the atomic counter keeps that true across
    // threads.
    static QAtomicInt counter;
    return QStringLiteral("kestrova-sqlite-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

SqliteDatabase::SqliteDatabase(const QString &path) : m_connectionName(nextConnectionName())
{
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("嵌入式数据库文件不存在: %1").arg(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    // Read-only at the driver level: a write is impossible, not merely unlikely.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        const QString why = db.lastError().text();
        // The local handle is dropped before removeDatabase so that no copy of the connection is
        // still alive when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DbError(QStringLiteral("无法打开嵌入式数据库 %1: %2").arg(path, why));
    }
    // A file whose text columns are declared COLLATE Chinese_PRC_CI_AS compares
    // them as the company's SQL Server does; without the collation SQLite
    // would refuse every statement that touches them.
    const QVariant handle = db.driver()->handle();
    // The driver handle is a QVariant. Its type name is checked before the cast, and anything else
    // is treated as no handle.
    sqlite3 *raw = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                       ? *static_cast<sqlite3 *const *>(handle.constData())
                       : nullptr;
    if (!raw || registerCompanyRules(raw) != SQLITE_OK) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DbError(QStringLiteral("无法打开嵌入式数据库 %1: %2").arg(path, QStringLiteral("不能登记排序规则 %1 与精确求和").arg(kCompanyCollation)));
    }
}

SqliteDatabase::~SqliteDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<Recordset> SqliteDatabase::open(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    // Rows are only ever read with next(), so forward-only mode suffices.
    query.setForwardOnly(true);
    if (!query.exec(rewriteTsqlForSqlite(sql)))
        throw DbError(sqliteErrorText(query.lastError()));
    return std::make_unique<SqlQueryRecordset>(std::move(query));
}

} // namespace kestrova

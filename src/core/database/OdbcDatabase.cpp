/*
 * Implements Database over ODBC. The constructor opens one connection with a login time-out and
 * notes whether the server is SQLite. open runs each statement on a fresh statement handle and
 * reads every row into a BufferedRecordset before returning. OdbcConnectionHandles owns the
 * environment and connection handles, and its destructor disconnects and frees them. ColumnReader
 * turns each column into a QVariant by its SQL type, and every ODBC failure becomes a DbError
 * through odbcFailureText.
 */
#include "core/database/OdbcDatabase.h"

#include "core/database/OdbcFailureText.h"
#include "core/database/TsqlRewriter.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace kestrova {

// wide and fromWide pass QString's UTF-16 storage straight to the W functions, which holds only
// when SQLWCHAR is two bytes.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is expected to be UTF-16");

namespace {

// The pointer stays valid only while text lives unchanged; callers pass the length alongside it.
SQLWCHAR *wide(const QString &text)
{
    return const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(text.utf16()));
}

QString fromWide(const SQLWCHAR *text, qsizetype length)
{
    QString out = QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
    // Some drivers report names with garbage after a NUL.
    const qsizetype nul = out.indexOf(QChar(0));
    if (nul >= 0)
        out.truncate(nul);
    return out;
}

// All diagnostic records of a handle.
QList<OdbcDiagnostic> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<OdbcDiagnostic> records;
    // Record numbers start at 1, and the loop stops at the first record that fails, normally with
    // SQL_NO_DATA after the last one.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message.data(),
                                      SQLSMALLINT(message.size()), &length);
        // A message longer than the buffer is read again with room for its reported length plus
        // the terminator.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(message.size())) {
            message.resize(size_t(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message.data(),
                                SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        // The state is always five characters. The message length is capped at one less than the
        // buffer in case the driver still reports more.
        records.append({fromWide(state, 5), long(native),
                        fromWide(message.data(), qMin<qsizetype>(length, message.size() - 1))});
    }
    return records;
}

[[noreturn]] void throwDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const QString &what,
                                   bool connecting = false)
{
    const QList<OdbcDiagnostic> records = diagnostics(handleType, handle);
    // When the records give no text, the caller's fallback description is used; the error number
    // comes from the records either way.
    const QString text = odbcFailureText(records, connecting);
    throw DbError(text.isEmpty() ? what : text, odbcFailureNumber(records));
}

// A statement's failure.  A connection reset in the middle of a row leaves
// FreeTDS with nothing better than "[HY000] Unknown error"; the connection
// itself knows it is dead, and that is what the user is told.
[[noreturn]] void throwStatementDiagnostics(SQLHSTMT stmt, SQLHDBC dbc, const QString &what)
{
    const QList<OdbcDiagnostic> records = diagnostics(SQL_HANDLE_STMT, stmt);
    SQLUINTEGER dead = SQL_CD_FALSE;
    // If the dead-connection attribute cannot be read, the connection is not reported as lost.
    const bool lost = SQL_SUCCEEDED(SQLGetConnectAttrW(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr))
        && dead == SQL_CD_TRUE;
    const QString text = odbcFailureText(records, false, lost);
    throw DbError(text.isEmpty() ? what : text, odbcFailureNumber(records));
}

bool isIntegerType(SQLSMALLINT type)
{
    return type == SQL_BIT || type == SQL_TINYINT || type == SQL_SMALLINT || type == SQL_INTEGER
        || type == SQL_BIGINT;
}

bool isFloatingType(SQLSMALLINT type)
{
    return type == SQL_DECIMAL || type == SQL_NUMERIC || type == SQL_REAL || type == SQL_FLOAT
        || type == SQL_DOUBLE;
}

bool isDateTimeType(SQLSMALLINT type)
{
    return type == SQL_TYPE_DATE || type == SQL_TYPE_TIMESTAMP || type == SQL_DATE || type == SQL_TIMESTAMP
        || type == SQL_DATETIME;
}

} // namespace

// connected is set only after SQLDriverConnectW succeeds, so a failed connect is freed without a
// disconnect. The destructor releases in reverse order of allocation: disconnect, then the
// connection handle, then the environment.
struct OdbcConnectionHandles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;

    ~OdbcConnectionHandles()
    {
        if (connected)
            SQLDisconnect(dbc);
        if (dbc != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

namespace {

// Frees the statement handle however reading ends.
class StatementHandle {
public:
    explicit StatementHandle(SQLHDBC dbc)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt)))
            throwDiagnostics(SQL_HANDLE_DBC, dbc, QStringLiteral("无法分配 ODBC 语句句柄"));
    }
    ~StatementHandle() { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }
    StatementHandle(const StatementHandle &) = delete;
    StatementHandle &operator=(const StatementHandle &) = delete;
    SQLHSTMT get() const { return m_stmt; }

private:
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

class ColumnReader {
public:
    ColumnReader(SQLHSTMT stmt, SQLHDBC dbc) : m_stmt(stmt), m_dbc(dbc) {}

    // Integer types are read as 64-bit integers and decimal and floating types as double. Date and
    // time types are read as text in a fixed format, and all other types are read as text.
    QVariant read(SQLUSMALLINT column, SQLSMALLINT type)
    {
        if (isIntegerType(type))
            return readFixed<qlonglong>(column, SQL_C_SBIGINT);
        if (isFloatingType(type))
            return readFixed<double>(column, SQL_C_DOUBLE);
        if (isDateTimeType(type))
            return readTimestamp(column);
        return readText(column);
    }

private:
    template <typename T>
    QVariant readFixed(SQLUSMALLINT column, SQLSMALLINT cType)
    {
        T value{};
        SQLLEN indicator = 0;
        check(SQLGetData(m_stmt, column, cType, &value, sizeof value, &indicator));
        if (indicator == SQL_NULL_DATA)
            return QVariant();
        return QVariant::fromValue(value);
    }

    QVariant readTimestamp(SQLUSMALLINT column)
    {
        SQL_TIMESTAMP_STRUCT ts{};
        SQLLEN indicator = 0;
        check(SQLGetData(m_stmt, column, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator));
        if (indicator == SQL_NULL_DATA)
            return QVariant();
        // Fractions of a second are dropped, and the value reaches readers as text of the form
        // yyyy-MM-dd hh:mm:ss.
        const QDateTime when(QDate(ts.year, ts.month, ts.day), QTime(ts.hour, ts.minute, ts.second));
        return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }

    // Text arrives in as many pieces as it takes: the buffer grows to what the
    // driver says is left, or doubles when it cannot say.
    QVariant readText(SQLUSMALLINT column)
    {
        // Starts as an empty string rather than a null one, so an empty text column reads as ""
        // and not as NULL.
        QString text = QLatin1String("");
        for (;;) {
            const SQLLEN capacityChars = SQLLEN(m_buffer.size()) - 1; // one for the terminating NUL
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(m_stmt, column, SQL_C_WCHAR, m_buffer.data(),
                                            SQLLEN(m_buffer.size() * sizeof(SQLWCHAR)), &indicator);
            // SQL_NO_DATA after a piece means the previous call already delivered the last part.
            if (rc == SQL_NO_DATA)
                break;
            check(rc);
            if (indicator == SQL_NULL_DATA)
                return QVariant();
            // The indicator counts bytes. Example: a 1024-unit buffer holds 1023 characters, so a
            // 3000-character value gives an indicator of 6000. Then 1023 characters are appended
            // and the buffer grows to 1978 for the 1977 that remain, which arrive whole on the
            // next call.
            const bool truncated = rc == SQL_SUCCESS_WITH_INFO
                && (indicator == SQL_NO_TOTAL || indicator / SQLLEN(sizeof(SQLWCHAR)) > capacityChars);
            if (!truncated) {
                text += QStringView(reinterpret_cast<const char16_t *>(m_buffer.data()),
                                    qsizetype(indicator / SQLLEN(sizeof(SQLWCHAR))));
                break;
            }
            text += QStringView(reinterpret_cast<const char16_t *>(m_buffer.data()), qsizetype(capacityChars));
            // When the driver gives no total, the request doubles the capacity: 1023 characters
            // become 2046, in a buffer of 2047.
            const SQLLEN remaining = indicator == SQL_NO_TOTAL
                ? capacityChars * 2
                : indicator / SQLLEN(sizeof(SQLWCHAR)) - capacityChars;
            // The buffer only grows and is reused for later columns and rows of the same
            // statement.
            if (remaining + 1 > SQLLEN(m_buffer.size()))
                m_buffer.resize(size_t(remaining) + 1);
        }
        return text;
    }

    void check(SQLRETURN rc)
    {
        // SQL_NO_DATA is let through for readText to handle.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            throwStatementDiagnostics(m_stmt, m_dbc, QStringLiteral("读取字段失败"));
    }

    SQLHSTMT m_stmt;
    SQLHDBC m_dbc;
    std::vector<SQLWCHAR> m_buffer = std::vector<SQLWCHAR>(1024);
};

// Holds the whole result in memory, so it stays readable after the statement handle has been
// freed.
class BufferedRecordset : public Recordset {
public:
    BufferedRecordset(QStringList names, QList<QVariantList> rows) : m_names(std::move(names)), m_rows(std::move(rows))
    {
    }
    bool eof() const override { return m_current >= m_rows.size(); }
    void moveNext() override
    {
        // Rows already passed are cleared to free their values; the list keeps its length, so eof
        // remains an index test.
        if (!eof())
            m_rows[m_current++].clear(); // a row read once is not needed again
    }
    int fieldCount() const override { return int(m_names.size()); }
    // An index out of range gives an empty name.
    QString fieldName(int index) const override { return m_names.value(index); }
    QVariant value(int index) const override
    {
        if (eof())
            throw DbError(QStringLiteral("当前没有记录（已到结果末尾）"));
        if (index < 0 || index >= m_names.size())
            throw DbError(QStringLiteral("字段序号 %1 超出范围").arg(index));
        return m_rows.at(m_current).at(index);
    }

private:
    QStringList m_names;
    QList<QVariantList> m_rows;
    qsizetype m_current = 0;
};

} // namespace

// The environment, then the connection, then the attributes, then the connect; a throw at any step
// leaves m_handles to free what was already allocated.
OdbcDatabase::OdbcDatabase(const QString &connectionString, DbTimeouts timeouts)
    : m_handles(std::make_shared<OdbcConnectionHandles>()), m_timeouts(timeouts)
{
    OdbcConnectionHandles &h = *m_handles;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env)))
        throw DbError(QStringLiteral("无法初始化 ODBC 环境"));
    SQLSetEnvAttr(h.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc)))
        throwDiagnostics(SQL_HANDLE_ENV, h.env, QStringLiteral("无法分配 ODBC 连接句柄"));
    // The program only reads; a driver that honours the hint refuses writes as well.
    SQLSetConnectAttrW(h.dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    // The login time-out is set before SQLDriverConnectW so that it applies to the login; 0 waits
    // for ever.
    SQLSetConnectAttrW(h.dbc, SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeouts.loginSeconds)), 0);

    SQLWCHAR completed[1024];
    SQLSMALLINT completedLength = 0;
    // With SQL_DRIVER_NOPROMPT and no window handle, the driver cannot ask for missing values, so
    // an incomplete string fails. The completed string is not used.
    const SQLRETURN rc = SQLDriverConnectW(h.dbc, nullptr, wide(connectionString), SQLSMALLINT(connectionString.size()),
                                           completed, SQLSMALLINT(std::size(completed)), &completedLength,
                                           SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc))
        throwDiagnostics(SQL_HANDLE_DBC, h.dbc, QStringLiteral("无法连接数据库"), true);
    h.connected = true;

    // The statements are SQL Server's; a SQLite file behind ODBC needs them
    // translated exactly as on the embedded path.
    SQLWCHAR dbms[256] = {};
    SQLSMALLINT dbmsLength = 0;
    // If the DBMS name cannot be read, statements are sent unchanged. dbmsLength is in bytes,
    // hence the division.
    if (SQL_SUCCEEDED(SQLGetInfoW(h.dbc, SQL_DBMS_NAME, dbms, SQLSMALLINT(sizeof dbms), &dbmsLength)))
        m_rewriteForSqlite = fromWide(dbms, qMin<qsizetype>(dbmsLength / SQLSMALLINT(sizeof(SQLWCHAR)), 255))
                                 .startsWith(QLatin1String("SQLite"), Qt::CaseInsensitive);
}

OdbcDatabase::~OdbcDatabase() = default;

std::unique_ptr<Recordset> OdbcDatabase::open(const QString &sql)
{
    // Each call gets its own statement handle, freed when open returns or throws.
    StatementHandle statement(m_handles->dbc);
    const SQLHSTMT stmt = statement.get();
    const QString text = m_rewriteForSqlite ? rewriteTsqlForSqlite(sql) : sql;
    // The query time-out is set per statement, and a failure to set it is ignored.
    SQLSetStmtAttrW(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_timeouts.querySeconds)),
                    0);
    SQLRETURN rc = SQLExecDirectW(stmt, wide(text), SQLINTEGER(text.size()));
    // SQL_NO_DATA from execution, such as a searched update that touched no rows, is not treated
    // as a failure.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throwStatementDiagnostics(stmt, m_handles->dbc, QStringLiteral("语句执行失败"));

    // Skip results without columns (row counts of a batch) up to the first row set.
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    // A batch whose first statements only report row counts yields results with zero columns. Each
    // one is skipped until a result with columns appears or the results end. If none appears, the
    // recordset has no columns and no rows.
    while (columns == 0 && rc != SQL_NO_DATA) {
        rc = SQLMoreResults(stmt);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            throwStatementDiagnostics(stmt, m_handles->dbc, QStringLiteral("语句执行失败"));
        SQLNumResultCols(stmt, &columns);
    }

    QStringList names;
    QList<SQLSMALLINT> types;
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
        std::vector<SQLWCHAR> name(256);
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        rc = SQLDescribeColW(stmt, c, name.data(), SQLSMALLINT(name.size()), &nameLength, &type, &size, &digits,
                             &nullable);
        // A name longer than the buffer is described again with room for its reported length.
        if (SQL_SUCCEEDED(rc) && nameLength >= SQLSMALLINT(name.size())) {
            name.resize(size_t(nameLength) + 1);
            rc = SQLDescribeColW(stmt, c, name.data(), SQLSMALLINT(name.size()), &nameLength, &type, &size, &digits,
                                 &nullable);
        }
        if (!SQL_SUCCEEDED(rc))
            throwStatementDiagnostics(stmt, m_handles->dbc, QStringLiteral("无法读取结果的列"));
        names.append(fromWide(name.data(), qMin<qsizetype>(nameLength, qsizetype(name.size()) - 1)));
        types.append(type);
    }

    QList<QVariantList> rows;
    // Every row is fetched before open returns, so the result outlives the statement handle and a
    // later rollback loses no rows.
    if (columns > 0) {
        ColumnReader reader(stmt, m_handles->dbc);
        for (;;) {
            rc = SQLFetch(stmt);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                throwStatementDiagnostics(stmt, m_handles->dbc, QStringLiteral("读取记录失败"));
            QVariantList row;
            row.reserve(columns);
            for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c)
                row.append(reader.read(c, types.at(c - 1)));
            rows.append(std::move(row));
        }
    }
    return std::make_unique<BufferedRecordset>(std::move(names), std::move(rows));
}

std::unique_ptr<Recordset> OdbcDatabase::openRolledBack(const QString &sql)
{
    const SQLHDBC dbc = m_handles->dbc;
    // When the driver refuses manual commit, the statement simply runs with autocommit as it was.
    const bool manualCommit = SQL_SUCCEEDED(SQLSetConnectAttrW(
        dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER));
    if (!manualCommit)
        return open(sql);
    // Rolled back whether the statement succeeded or not.  Autocommit comes
    // back only after a successful rollback: switching it on commits what is
    // still pending.
    const auto rollBack = [dbc] {
        if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK)))
            return false;
        SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER);
        return true;
    };
    std::unique_ptr<Recordset> result;
    try {
        result = open(sql); // read whole before it returns, so the rollback loses nothing
    } catch (...) {
        // The outcome of this rollback is ignored so that the statement's own error is what
        // propagates.
        rollBack();
        throw;
    }
    // After a successful statement, a failed rollback is thrown in place of the result, with
    // autocommit left off.
    if (!rollBack())
        throwDiagnostics(SQL_HANDLE_DBC, dbc, QStringLiteral("无法撤销语句所在的事务"));
    return result;
}

} // namespace kestrova

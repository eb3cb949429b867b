// The query engine behind the TDS test server: runs each statement on a SQLite
// file exactly as the embedded back end would (same T-SQL rewriting), and
// tells the server where every result column comes from, so that the server
// can put it on the wire with the type the company schema declares.
//
// One request per line on stdin: {"sql": "..."}; one answer per line on
// stdout: {"results": [{"columns": [{"name", "table", "column", "real"}], "rows": [[...]],
// "changes": n}], "error": {"message", "code", "write"}}.  "error" is there
// only when a statement failed; the results before it stay.  "real" is there
// (true) for a column that held a floating-point value.

#include "core/database/Collation.h"
#include "core/database/TsqlRewriter.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

QString text16(const void *p)
{
    return p ? QString::fromUtf16(static_cast<const char16_t *>(p)) : QString();
}

QJsonValue cell(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QJsonValue(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QJsonValue(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        return QJsonValue(QJsonValue::Null);
    case SQLITE_BLOB:
        return QJsonValue(QString::fromLatin1(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i))
                .toBase64()));
    default:
        return QJsonValue(text16(sqlite3_column_text16(stmt, i)));
    }
}

QJsonObject failure(sqlite3 *db, bool write = false)
{
    return {{QStringLiteral("message"), QString::fromUtf8(sqlite3_errmsg(db))},
            {QStringLiteral("code"), sqlite3_errcode(db)},
            {QStringLiteral("write"), write}};
}

QJsonObject answer(sqlite3 *db, const QString &tsql, bool readOnly)
{
    const QByteArray sql = kestrova::rewriteTsqlForSqlite(tsql).toUtf8();
    QJsonArray results;
    const char *tail = sql.constData();
    const char *end = tail + sql.size();
    while (tail < end) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &stmt, &tail) != SQLITE_OK)
            return {{QStringLiteral("results"), results}, {QStringLiteral("error"), failure(db)}};
        if (!stmt) // only blanks or comments were left
            break;
        if (readOnly && !sqlite3_stmt_readonly(stmt)) {
            sqlite3_finalize(stmt);
            QJsonObject refused{{QStringLiteral("message"), QStringLiteral("statement writes")},
                                {QStringLiteral("code"), SQLITE_READONLY},
                                {QStringLiteral("write"), true}};
            return {{QStringLiteral("results"), results}, {QStringLiteral("error"), refused}};
        }
        QJsonArray columns;
        const int count = sqlite3_column_count(stmt);
        for (int i = 0; i < count; ++i) {
            columns.append(QJsonObject{{QStringLiteral("name"), text16(sqlite3_column_name16(stmt, i))},
                                       {QStringLiteral("table"), text16(sqlite3_column_table_name16(stmt, i))},
                                       {QStringLiteral("column"), text16(sqlite3_column_origin_name16(stmt, i))}});
        }
        QJsonArray rows;
        // Columns that held a floating-point value: JSON writes 100.0 as 100,
        // and the server must tell a sum of amounts from a count.
        QVector<bool> real(count, false);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QJsonArray row;
            for (int i = 0; i < count; ++i) {
                real[i] = real[i] || sqlite3_column_type(stmt, i) == SQLITE_FLOAT;
                row.append(cell(stmt, i));
            }
            rows.append(row);
        }
        for (int i = 0; i < count; ++i)
            if (real.at(i)) {
                QJsonObject column = columns.at(i).toObject();
                column.insert(QStringLiteral("real"), true);
                columns.replace(i, column);
            }
        if (rc != SQLITE_DONE) {
            const QJsonObject error = failure(db);
            sqlite3_finalize(stmt);
            return {{QStringLiteral("results"), results}, {QStringLiteral("error"), error}};
        }
        sqlite3_finalize(stmt);
        results.append(QJsonObject{{QStringLiteral("columns"), columns},
                                   {QStringLiteral("rows"), rows},
                                   {QStringLiteral("changes"), count > 0 ? qint64(rows.size())
                                                                         : qint64(sqlite3_changes64(db))}});
    }
    return {{QStringLiteral("results"), results}};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tds-backend <sqlite file> [--read-only]\n");
        return 2;
    }
    const bool readOnly = argc > 2 && std::strcmp(argv[2], "--read-only") == 0;
    sqlite3 *db = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(argv[1], &db, flags, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "tds-backend: cannot open %s: %s\n", argv[1], sqlite3_errmsg(db));
        return 1;
    }
    // The same collation as the embedded database's, so that both roads
    // compare the company's text columns by one rule.
    if (kestrova::registerCompanyRules(db) != SQLITE_OK) {
        std::fprintf(stderr, "tds-backend: cannot register the company rules: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const QJsonObject reply = answer(db, request.value(QStringLiteral("sql")).toString(), readOnly);
        const QByteArray out = QJsonDocument(reply).toJson(QJsonDocument::Compact);
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    sqlite3_close(db);
    return 0;
}

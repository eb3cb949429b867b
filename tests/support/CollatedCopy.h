#pragma once

// A copy of a SQLite company file whose text columns are declared COLLATE
// Chinese_PRC_CI_AS, as the company's SQL Server database has them, with
// statements applied to the copy afterwards (the stored forms the collation
// must see through: codes padded with blanks, letters in another case).
// Writable connection of its own with the company rules registered, since
// SQLite cannot build an index on a collation it does not know.

#include "core/database/Collation.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace kestrova::testing {

inline bool writeCollatedCopy(const QString &from, const QString &to, const QStringList &afterwards,
                              QString *error = nullptr)
{
    sqlite3 *db = nullptr;
    auto fail = [&](const QString &what) {
        if (error)
            *error = what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    };
    if (sqlite3_open_v2(to.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        return fail(QStringLiteral("open ") + to);
    if (registerCompanyRules(db) != SQLITE_OK)
        return fail(QStringLiteral("rules"));
    auto exec = [&](const QString &sql) { return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (!exec(QStringLiteral("ATTACH DATABASE '%1' AS plain").arg(QString(from).replace(u'\'', u"''"_qs))))
        return fail(QStringLiteral("attach"));
    QStringList tables;
    QStringList indexes;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, sql FROM plain.sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%'",
                       -1, &stmt, nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2)));
        if (type == QLatin1String("table")) {
            static const QRegularExpression textColumn(QStringLiteral("(\\S+\\s+TEXT)\\b"),
                                                       QRegularExpression::CaseInsensitiveOption);
            sql.replace(textColumn, QStringLiteral("\\1 COLLATE Chinese_PRC_CI_AS"));
            tables << name;
            if (!exec(sql)) {
                sqlite3_finalize(stmt);
                return fail(sql);
            }
        } else if (type == QLatin1String("index")) {
            indexes << sql;
        }
    }
    sqlite3_finalize(stmt);
    exec(QStringLiteral("BEGIN"));
    for (const QString &t : std::as_const(tables))
        if (!exec(QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM plain.\"%1\"").arg(t)))
            return fail(t);
    for (const QString &sql : std::as_const(afterwards))
        if (!exec(sql))
            return fail(sql);
    exec(QStringLiteral("COMMIT"));
    for (const QString &sql : std::as_const(indexes))
        if (!exec(sql))
            return fail(sql);
    if (!exec(QStringLiteral("DETACH DATABASE plain")) || !exec(QStringLiteral("ANALYZE")))
        return fail(QStringLiteral("analyze"));
    sqlite3_close(db);
    return true;
}

} // namespace kestrova::testing

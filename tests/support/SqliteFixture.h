#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QtTest>

// Writes a small SQLite file for a test through a writable connection of its
// own, closed again before the code under test opens the file.
inline bool writeSqliteFile(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("fixture-") + path;
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        for (const QString &s : statements) {
            if (!q.exec(s)) {
                qWarning("fixture statement failed: %s: %s", qPrintable(s), qPrintable(q.lastError().text()));
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

#include "core/database/ConnectionString.h"

// Debian's libsqliteodbc registers itself as "SQLite3"; without that entry its
// library is named by path.
inline QString sqliteOdbcConnectionString(const QString &path)
{
    const QString driver = kestrova::odbcDriverRegistered(QStringLiteral("SQLite3"))
        ? QStringLiteral("{SQLite3}")
        : QStringLiteral("{/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so}");
    return QStringLiteral("DRIVER=") + driver + QStringLiteral(";Database=") + path + QLatin1Char(';');
}

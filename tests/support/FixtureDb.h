#pragma once

#include "core/database/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

namespace kestrova {

// A throw-away company database for tests: a temporary SQLite file with the
// full schema and no rows.  Fill it with exec()/insert(), then open() it the
// way the program does (read-only, through the T-SQL rewriting layer).
//
//   FixtureDb db;
//   db.insert("职能部门new", {{"职能部门编号", "0101"}, {"职能部门名称", "锦绣花园"}});
//   auto conn = db.open();
//
// Values: a null QVariant writes NULL; QDate/QDateTime are written as the
// text "yyyy-mm-dd hh:mm:ss" the dates are stored as; bools as 0/1.  Bit
// columns left out default to 0, every other column to NULL.
class FixtureDb {
public:
    using Row = std::initializer_list<std::pair<QString, QVariant>>;

    FixtureDb();  // throws std::runtime_error when the file cannot be made
    ~FixtureDb();
    FixtureDb(const FixtureDb &) = delete;
    FixtureDb &operator=(const FixtureDb &) = delete;

    // Runs one statement on the writable connection; throws std::runtime_error.
    void exec(const QString &sql);
    // Inserts one row and returns its rowid (the value of an ID key column).
    qint64 insert(const QString &table, Row values);

    QString path() const;
    QString connectionString() const;  // "Provider=SQLite;Data Source=<path>"
    std::unique_ptr<Database> open() const;

    // Text of a date as it is stored: "yyyy-mm-dd hh:mm:ss".
    static QString dateText(int year, int month, int day);

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_connectionName;
};

} // namespace kestrova

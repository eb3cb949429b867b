#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace kestrova {

// Raised by every database failure: opening, a rejected statement, a lost
// connection, a field name the result does not have.  `number` follows the
// data-access convention of a native error code (0 when there is none).
class DbError : public std::runtime_error {
public:
    DbError(QString description, long number = 0)
        : std::runtime_error(description.toStdString()), m_description(std::move(description)), m_number(number) {}
    const QString &description() const { return m_description; }
    long number() const { return m_number; }

private:
    QString m_description;
    long m_number;
};

// A forward-only, read-only result: rows are read front to back, fields by
// name (case-insensitive, as SQL Server compares column names).
class Recordset {
public:
    virtual ~Recordset() = default;

    virtual bool eof() const = 0;
    virtual void moveNext() = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;
    // The current row's value; a null QVariant stands for SQL NULL.
    virtual QVariant value(int index) const = 0;

    // Index of the first field of that name (case-insensitive), or -1.
    int indexOf(const QString &name) const;
    // Throws DbError when the result has no such field.
    QVariant value(const QString &name) const;
    bool isNull(const QString &name) const;
    // NULL reads as "" or 0, the way every reader of this system treats it.
    QString text(const QString &name) const;
    double number(const QString &name) const;
};

// The one door to the company database.  The database is only ever read.
class Database {
public:
    virtual ~Database() = default;
    // Runs one statement (T-SQL as the statements are written; an embedded
    // back end rewrites it) and returns its forward-only result.
    virtual std::unique_ptr<Recordset> open(const QString &sql) = 0;
    // Runs a statement typed by a person so that nothing it may have changed
    // is kept: inside a transaction that is rolled back, where the back end
    // has them.  A back end that cannot write at all just runs it.
    virtual std::unique_ptr<Recordset> openRolledBack(const QString &sql) { return open(sql); }
    // Whether a column may hold a value of another kind than it was declared
    // with.  SQL Server converts or refuses on writing; the embedded database
    // keeps what it was given, so a date column may hold "20260615" and an
    // amount column "1,234.50".  Readers check such forms only where this holds.
    virtual bool keepsValuesAsGiven() const { return false; }
};

} // namespace kestrova

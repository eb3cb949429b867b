#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace kestrova::demo {

// The kinds of column the company database uses.  Each kind maps to one
// declared type per dialect, so that every pair of join columns carries the
// same declared type (and the same default collation) on both sides.
enum class ColumnType {
    Key,      // integer row identifier (SQLite INTEGER PRIMARY KEY, T-SQL int identity)
    Integer,  // int; also every column that refers to a Key
    SmallInt, // 16-bit sequence numbers (序)
    Bit,      // flags stored as 0/1
    Money,    // amounts (REAL / decimal(18,4))
    Rate,     // tax rates (REAL / decimal(9,4))
    Date,     // ISO text "yyyy-mm-dd hh:mm:ss" in SQLite, datetime in T-SQL
    Text,     // codes, names, yyyymm texts (TEXT / nvarchar(length))
};

// How a Text column is declared in the realistic schema.  Company databases
// grown over the years declare some code and kind columns char(n)/nchar(n),
// which store trailing blanks up to the width, and long notes nvarchar(max);
// the plain demo declares every text nvarchar(n).
enum class RealisticText {
    NVarChar, // as in the plain schema
    Char,     // char(length): ASCII codes, padded with blanks to the width
    NChar,    // nchar(length): Chinese kinds, padded with blanks to the width
    Max,      // nvarchar(max): notes longer than 4000 characters
};

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int length = 0;        // nvarchar length of a Text column
    bool notNull = false;  // only the keys and the few columns that can never be NULL
    RealisticText realistic = RealisticText::NVarChar;

    // char(n)/nchar(n) in the realistic schema: its values carry trailing blanks up to `length`.
    bool fixedWidthWhenRealistic() const
    {
        return realistic == RealisticText::Char || realistic == RealisticText::NChar;
    }
};

// The plain demo schema, or the realistic one (char/nchar/nvarchar(max) where
// a grown company database has them).  Only the T-SQL declarations differ: a
// SQLite column is TEXT either way.
enum class SchemaVariant { Plain, Realistic };

struct IndexDef {
    QString name;
    QStringList columns;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;

    QStringList columnNames() const;
    // nullptr when the table has no such column (exact name).
    const ColumnDef *column(const QString &columnName) const;
};

// Every table of the company database that the system reads, in creation order.
const QList<TableDef> &schemaTables();
// Throws std::out_of_range for an unknown table.
const TableDef &schemaTable(const QString &tableName);

QString sqliteColumnType(const ColumnDef &column);
QString tsqlColumnType(const ColumnDef &column, SchemaVariant variant = SchemaVariant::Plain);

// The whole schema as one script: tables, then indexes.
QString sqliteDdl();
QString tsqlDdl(SchemaVariant variant = SchemaVariant::Plain);

// Creates every table and index in an open SQLite connection; throws
// std::runtime_error naming the statement that failed.
void createSchema(QSqlDatabase &db);
// The same in two steps, for a bulk load: the tables, then (after the rows)
// the indexes, which are built far faster at once than row by row.
void createTables(QSqlDatabase &db);
void createIndexes(QSqlDatabase &db);

} // namespace kestrova::demo

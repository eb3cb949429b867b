/*
 * Writes a T-SQL script for SQL Server. begin writes a UTF-8 byte order mark, a header and the DDL
 * for the chosen variant straight to the output. add turns each row into a parenthesised tuple of
 * literals and appends it to a temporary file kept for its table. finish reads those files back in
 * schema creation order and emits grouped INSERT statements, so the output follows table order
 * whatever order the rows arrived in.
 */
#include "demo/TsqlSink.h"

#include <QIODevice>
#include <QStringList>

#include <stdexcept>

namespace kestrova::demo {

namespace {

// With these values each GO batch holds five INSERT statements. For 1234 rows the batches cover
// rows 0–499, 500–999 and 1000–1233, and the last batch's INSERTs hold 100, 100 and 34 rows.
constexpr int RowsPerInsert = 100;   // SQL Server accepts at most 1000 rows per VALUES list
constexpr int RowsPerBatch = 500;

void write(QIODevice &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // A short write throws, so a full disk cannot leave a silently truncated script.
    if (out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the T-SQL script: " + out.errorString().toStdString());
}

} // namespace

TsqlSink::TsqlSink(QIODevice &out, SchemaVariant variant) : m_out(out), m_variant(variant) {}

TsqlSink::~TsqlSink() = default;

QString TsqlSink::literal(const ColumnDef &column, const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (column.type) {
    case ColumnType::Key:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::Bit:
        // A Bit value true becomes 1.
        return QString::number(value.toLongLong());
    case ColumnType::Money:
    case ColumnType::Rate:
        // Four decimals always, so 12.5 is written as 12.5000.
        return QString::number(value.toDouble(), 'f', 4);
    case ColumnType::Date: {
        // ISO 8601 with the T: the one datetime literal SQL Server reads the
        // same under every language and DATEFORMAT setting.
        QString text = value.toString();
        // A value with a blank after its ten-character date part gets a T in its place; a bare
        // ten-character date gets T00:00:00 appended; any other shape is passed through unchanged.
        if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
            text[10] = QLatin1Char('T');
        else if (text.size() == 10)
            text += QStringLiteral("T00:00:00");
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    case ColumnType::Text:
        break;
    }
    QString text = value.toString();
    // Quotes are doubled and the literal is given the N prefix, so the text it's becomes N'it''s'.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("N'") + text + QLatin1Char('\'');
}

void TsqlSink::begin()
{
    write(m_out, QStringLiteral("\xFEFF"));
    write(m_out, QStringLiteral("-- Kestrova demo company: schema and data for Microsoft SQL Server.\n"
                                "-- Run it in an empty database with a Chinese collation: the report's statements\n"
                                "-- compare with non-Unicode literals such as '收入预算' and '三月', e.g.\n"
                                "--   CREATE DATABASE KestrovaDemo COLLATE Chinese_PRC_CI_AS;\n"
                                "--   sqlcmd -d KestrovaDemo -f 65001 -i <this file>\n"
                                "SET NOCOUNT ON;\nGO\n\n"));
    write(m_out, tsqlDdl(m_variant));
    write(m_out, QStringLiteral("\n"));
}

void TsqlSink::add(const TableDef &table, const RowValues &values)
{
    // The first row of a table creates that table's temporary file; the shared_ptr in m_rows owns
    // it.
    auto it = m_rows.find(table.name);
    if (it == m_rows.end()) {
        auto file = std::make_shared<QTemporaryFile>();
        if (!file->open())
            throw std::runtime_error("cannot create a temporary file for the T-SQL script");
        it = m_rows.insert(table.name, file);
    }
    QStringList cells;
    cells.reserve(values.size());
    for (int i = 0; i < values.size(); ++i)
        cells << literal(table.columns.at(i), values.at(i));
    // One row per line; a text holding a line break stays inside its literal,
    // so rows are separated by a marker line instead.
    write(**it, QStringLiteral("(") + cells.join(QLatin1Char(',')) + QStringLiteral(")\n\x1E\n"));
    ++m_counts[table.name];
}

void TsqlSink::finish()
{
    // Tables are visited in schema creation order; a table that received no rows produces no
    // output at all.
    for (const TableDef &table : schemaTables()) {
        auto it = m_rows.find(table.name);
        if (it == m_rows.end())
            continue;
        QTemporaryFile &file = **it;
        file.seek(0);
        // SkipEmptyParts drops the empty piece that follows the final marker.
        const QStringList rows = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n\x1E\n"), Qt::SkipEmptyParts);
        // When the first column is the key, its values are inserted explicitly, which SQL Server
        // accepts only while IDENTITY_INSERT is ON; it is switched OFF again before each GO
        // because only one table in a session may have it ON.
        const bool hasKey = table.columns.first().type == ColumnType::Key;
        QStringList columns;
        for (const ColumnDef &c : table.columns)
            columns << QLatin1Char('[') + c.name + QLatin1Char(']');
        const QString head = QStringLiteral("INSERT INTO [dbo].[%1] (%2) VALUES\n").arg(table.name, columns.join(QLatin1Char(',')));
        write(m_out, QStringLiteral("-- %1: %2 rows\n").arg(table.name).arg(rows.size()));
        for (int start = 0; start < rows.size(); start += RowsPerBatch) {
            if (hasKey)
                write(m_out, QStringLiteral("SET IDENTITY_INSERT [dbo].[%1] ON;\n").arg(table.name));
            const int batchEnd = std::min<int>(start + RowsPerBatch, rows.size());
            for (int s = start; s < batchEnd; s += RowsPerInsert) {
                const int e = std::min(s + RowsPerInsert, batchEnd);
                write(m_out, head + rows.mid(s, e - s).join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
            }
            if (hasKey)
                write(m_out, QStringLiteral("SET IDENTITY_INSERT [dbo].[%1] OFF;\n").arg(table.name));
            write(m_out, QStringLiteral("GO\n"));
        }
        write(m_out, QStringLiteral("\n"));
        // Releasing the pointer deletes the temporary file as soon as its table has been written.
        it->reset();
    }
    m_rows.clear();
}

} // namespace kestrova::demo

/*
 * Wraps another Database. open and openRolledBack time the inner call and hand back its recordset
 * inside a LoggedRecordset, which writes the statement's line when it is destroyed. A statement
 * whose inner call throws DbError is logged at once as failed, and the same exception is rethrown.
 * Each line is appended by opening, writing and closing the file, so nothing stays open between
 * statements.
 */
#include "core/database/StatementLog.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

namespace kestrova {

namespace {

void appendLine(const QString &path, const QString &line)
{
    QFile file(path);
    // When the file cannot be opened, the line is dropped silently.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

QString head(const QDateTime &started, qint64 nanoseconds)
{
    // Milliseconds with one decimal: 12,400,000 ns prints as "12.4 ms".
    return started.toString(Qt::ISODateWithMs) + QStringLiteral("  %1 ms  ").arg(double(nanoseconds) / 1e6, 0, 'f', 1);
}

// Counts the rows the program walks and writes the line when the result is
// dropped: only then is the number known.
class LoggedRecordset : public Recordset {
public:
    LoggedRecordset(std::unique_ptr<Recordset> inner, QString path, QString lineHead, QString statement)
        : m_inner(std::move(inner)), m_path(std::move(path)), m_head(std::move(lineHead)),
          m_statement(std::move(statement))
    {
    }
    ~LoggedRecordset() override
    {
        // The row the recordset stands on counts as read. A three-row result starts on its first
        // row; three moveNext calls bring m_rows to 3 and reach eof, giving 3. A result dropped
        // right after opening gives 0 + 1 = 1.
        const qsizetype rows = m_rows + (m_inner->eof() ? 0 : 1);
        appendLine(m_path, m_head + QStringLiteral("%1 rows  ").arg(rows) + m_statement);
    }
    bool eof() const override { return m_inner->eof(); }
    void moveNext() override
    {
        if (!m_inner->eof())
            ++m_rows;
        m_inner->moveNext();
    }
    int fieldCount() const override { return m_inner->fieldCount(); }
    QString fieldName(int index) const override { return m_inner->fieldName(index); }
    QVariant value(int index) const override { return m_inner->value(index); }

private:
    std::unique_ptr<Recordset> m_inner;
    QString m_path;
    QString m_head;
    QString m_statement;
    qsizetype m_rows = 0;
};

} // namespace

StatementLog::StatementLog(std::unique_ptr<Database> inner, QString path)
    : m_inner(std::move(inner)), m_path(std::move(path))
{
}

QString StatementLog::escaped(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    for (const QChar c : sql) {
        // The backslash is doubled so that a statement's own backslash-n characters stay
        // distinguishable from an escaped line break.
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else
            out += c;
    }
    return out;
}

template <typename Run>
std::unique_ptr<Recordset> StatementLog::logged(const QString &sql, Run run)
{
    const QDateTime started = QDateTime::currentDateTime();
    QElapsedTimer timer;
    // The time covers only the inner call, not the reading of rows afterwards.
    timer.start();
    try {
        std::unique_ptr<Recordset> result = run();
        return std::make_unique<LoggedRecordset>(std::move(result), m_path, head(started, timer.nsecsElapsed()),
                                                 escaped(sql));
    } catch (const DbError &e) {
        appendLine(m_path, head(started, timer.nsecsElapsed()) + QStringLiteral("failed: ")
                               + escaped(e.description()) + QStringLiteral("  ") + escaped(sql));
        // Only DbError is logged; any other exception passes through with no line written.
        throw;
    }
}

std::unique_ptr<Recordset> StatementLog::open(const QString &sql)
{
    return logged(sql, [&] { return m_inner->open(sql); });
}

std::unique_ptr<Recordset> StatementLog::openRolledBack(const QString &sql)
{
    return logged(sql, [&] { return m_inner->openRolledBack(sql); });
}

QString statementLogPathFromEnvironment()
{
    return qEnvironmentVariable("KESTROVA_SQL_LOG");
}

std::unique_ptr<Database> withStatementLog(std::unique_ptr<Database> db, const QString &path)
{
    // An empty path means no log, and no wrapper is added.
    if (path.isEmpty())
        return db;
    return std::make_unique<StatementLog>(std::move(db), path);
}

} // namespace kestrova

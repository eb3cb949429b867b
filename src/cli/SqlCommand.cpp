#include "cli/CliText.h"
#include "cli/CommandSupport.h"

#include "core/database/ReadStatement.h"

#include <QVariant>

namespace kestrova::cli {

namespace {

// One TSV field.  A tab or line break inside a value would split the field or
// the row, so each one (a CR LF pair counting as one) is replaced by a blank:
// the output stays one line per row, readable and loadable as it is.
QString tsvField(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : out) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return out;
}

} // namespace

int runSqlCommand(CliContext &context)
{
    const QString statement = context.command.arguments.first();
    if (statement.trimmed().isEmpty())
        return reportUsageError(context, CliText::tr("the statement is empty"));
    // Whatever the back end, only one statement that reads is run: the
    // company database is never written, not even by hand.
    const QString refusal = readStatementProblem(statement);
    if (!refusal.isEmpty()) {
        reportCliProblem(context, refusal);
        return 1;
    }
    try {
        const std::unique_ptr<Database> db = openCliDatabase(context);
        const std::unique_ptr<Recordset> rs = db->openRolledBack(statement);
        // The table is written only once it was read whole: a failure half-way
        // leaves no half table on stdout.
        QString table;
        QStringList line;
        for (int i = 0; i < rs->fieldCount(); ++i)
            line.append(tsvField(rs->fieldName(i)));
        table += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
        for (; !rs->eof(); rs->moveNext()) {
            line.clear();
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const QVariant value = rs->value(i);
                line.append(value.isNull() ? QString() : tsvField(value.toString()));
            }
            table += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        context.out << table;
        return ExitSuccess;
    } catch (const DbError &e) {
        reportCliProblem(context, e.description());
        return ExitRunFailed;
    }
}

} // namespace kestrova::cli

#include "cli/Commands.h"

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

int runSqlCommand(CliContext &context, const QStringList &args)
{
    if (args.size() != 1 || args.first().trimmed().isEmpty()) {
        context.err << "usage: kestrova-report [--db CONN] sql \"<statement>\"\n";
        return 2;
    }
    // Whatever the back end, only one statement that reads is run: the
    // company database is never written, not even by hand.
    const QString refusal = readStatementProblem(args.first());
    if (!refusal.isEmpty()) {
        context.err << "kestrova-report: " << refusal << '\n';
        return 1;
    }
    try {
        const std::unique_ptr<Database> db = openCliDatabase(context);
        const std::unique_ptr<Recordset> rs = db->openRolledBack(args.first());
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
        return 0;
    } catch (const DbError &e) {
        context.err << "kestrova-report: " << e.description() << '\n';
        return 1;
    }
}

} // namespace kestrova::cli

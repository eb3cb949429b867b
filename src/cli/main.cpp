#include "cli/Commands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

void printUsage(QTextStream &out)
{
    out << "usage: kestrova-report [--db CONN] <command> [options]\n"
           "\n"
           "  --db CONN   a connection string, a path to a SQLite file, or the word demo;\n"
           "              without it the DBConfig settings of the desktop program are used\n"
           "\n"
           "commands:\n"
           "  sql \"<statement>\"                                   run one statement, print TSV\n"
           "  demo create <path> [--scale N] [--seed S]           build a demo database\n"
           "  demo tsql <file>                                    write the demo as T-SQL\n"
           "  report --dept CODE --year YYYY --month MM [--xlsx FILE [--sheet NAME]]\n"
           "  detail --dept CODE --year YYYY --month MM --account CODE [--ytd] [--xlsx FILE [--sheet NAME]]\n"
           "  rollup --dept CODE --year YYYY --month MM [--xlsx FILE [--sheet NAME]]\n"
           "  batch --year YYYY --month MM --xlsx FILE [--dept CODE ...]\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrova-report"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTROVA_VERSION_TEXT));

    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    kestrova::cli::CliContext context{QString(), out, err};
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--db") && !args.isEmpty()) {
            context.dbOption = args.takeFirst();
        } else if (option == QLatin1String("--help")) {
            printUsage(out);
            return 0;
        } else if (option == QLatin1String("--version")) {
            out << "kestrova-report " << KESTROVA_VERSION_TEXT << "\n";
            return 0;
        } else {
            err << "kestrova-report: unknown option " << option << "\n";
            printUsage(err);
            return 2;
        }
    }
    if (args.isEmpty()) {
        printUsage(err);
        return 2;
    }

    const QString command = args.takeFirst();
    int code = 2;
    if (command == QLatin1String("sql"))
        code = kestrova::cli::runSqlCommand(context, args);
    else if (command == QLatin1String("demo"))
        code = kestrova::cli::runDemoCommand(context, args);
    else if (command == QLatin1String("report"))
        code = kestrova::cli::runReportCommand(context, args);
    else if (command == QLatin1String("detail"))
        code = kestrova::cli::runDetailCommand(context, args);
    else if (command == QLatin1String("rollup"))
        code = kestrova::cli::runRollupCommand(context, args);
    else if (command == QLatin1String("batch"))
        code = kestrova::cli::runBatchCommand(context, args);
    else {
        err << "kestrova-report: unknown command " << command << "\n";
        printUsage(err);
    }
    out.flush();
    err.flush();
    return code;
}

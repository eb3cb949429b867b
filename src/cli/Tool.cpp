/*
 * Runs the command-line tool once the application exists: it parses the arguments against the
 * command table, answers help, version and usage errors itself, and otherwise runs the chosen
 * command's handler with the output streams.
 */
#include "cli/Commands.h"

namespace kestrova::cli {

int runTool(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const CommandTable &table = commandTable();
    const CommandLineOutcome line = parseCommandLine(table, arguments);
    // Only Run goes on to the command; every other action answers and returns here.
    switch (line.action) {
    case CommandLineAction::Help:
        out << helpText(table, line.topic);
        return ExitSuccess;
    case CommandLineAction::Version:
        out << "kestrova-report " << KESTROVA_VERSION_TEXT << "\n";
        return ExitSuccess;
    case CommandLineAction::UsageError:
        return printUsageError(err, table, line.topic, line.problem);
    case CommandLineAction::Run:
        break;
    }
    // The database layer logs wherever this variable points.
    if (line.parsed.isSet(QStringLiteral("log-sql")))
        qputenv("KESTROVA_SQL_LOG", line.parsed.value(QStringLiteral("log-sql")).toLocal8Bit());
    CliContext context{line.parsed, out, err};
    return line.parsed.spec->run(context);
}

} // namespace kestrova::cli

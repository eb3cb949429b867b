#pragma once

#include "cli/CommandLine.h"
#include "core/database/Database.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace kestrova::cli {

// What every command of the headless tool gets: what the command line said
// (checked against the command table), and the two output streams.
struct CliContext {
    const ParsedCommand &command;
    QTextStream &out;
    QTextStream &err;
};

// Every command and option of kestrova-report: the one place to add one.
const CommandTable &commandTable();

// Runs kestrova-report with `arguments` (without the program name) and
// returns the exit status.
int runTool(const QStringList &arguments, QTextStream &out, QTextStream &err);

// Opens the database named by --db: a connection string, a path to a SQLite
// file, or the word "demo"; without --db, the DBConfig settings.  Throws DbError.
std::unique_ptr<Database> openCliDatabase(const CliContext &context);

// Each command returns the process exit status.
int runCheckCommand(CliContext &context);
int runSqlCommand(CliContext &context);
int runDemoCreateCommand(CliContext &context);
int runDemoTsqlCommand(CliContext &context);
int runReportCommand(CliContext &context);
int runDetailCommand(CliContext &context);
int runBatchCommand(CliContext &context);
int runRollupCommand(CliContext &context);
int runPaceCommand(CliContext &context);
int runCompareCommand(CliContext &context);
int runTrendCommand(CliContext &context);

} // namespace kestrova::cli

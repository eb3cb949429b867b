#pragma once

#include "core/database/Database.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace kestrova::cli {

// What every command of the headless tool gets: the --db value (empty when
// absent: then the DBConfig settings are used) and the two output streams.
struct CliContext {
    QString dbOption;
    QTextStream &out;
    QTextStream &err;
};

// Opens the database named by --db: a connection string, a path to a SQLite
// file, or the word "demo"; without --db, the DBConfig settings.  Throws DbError.
std::unique_ptr<Database> openCliDatabase(const CliContext &context);

// Each command returns the process exit code; args exclude the command word.
int runSqlCommand(CliContext &context, const QStringList &args);
int runDemoCommand(CliContext &context, const QStringList &args);
int runReportCommand(CliContext &context, const QStringList &args);
int runDetailCommand(CliContext &context, const QStringList &args);
int runBatchCommand(CliContext &context, const QStringList &args);
int runRollupCommand(CliContext &context, const QStringList &args);

} // namespace kestrova::cli

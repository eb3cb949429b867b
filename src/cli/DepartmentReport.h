#pragma once

#include "cli/Commands.h"
#include "core/grid/GridModel.h"
#include "core/report/StatisticsRun.h"
#include "cli/XlsxOutput.h"

#include <memory>

namespace kestrova::cli {

// What the department commands start from: the database of --db and the
// report of --dept for --year and --month, computed as the window computes it.
struct DepartmentReport {
    QString dept;
    QString year;
    QString month;
    std::unique_ptr<Database> db;
    GridModel grid;
    RunResult run;
    StatementPath statements = StatementPath::SetBased; // --literal
};

// Opens the database and runs the report.  What goes wrong (no database, no
// plan, a failing statement...) is printed on stderr; then false, and the
// command ends with ExitRunFailed.
bool computeDepartmentReport(const CliContext &context, DepartmentReport &report);

// --xlsx FILE and --sheet NAME as the command line gave them.
CliXlsxOption xlsxOptionOf(const CliContext &context);

} // namespace kestrova::cli

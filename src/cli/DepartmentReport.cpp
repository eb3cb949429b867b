/*
 * Computes one department's report for the department commands. It fills a DepartmentReport that
 * keeps the opened database, the grid and the run result for the command's later output.
 */
#include "cli/DepartmentReport.h"

#include "cli/CliText.h"
#include "cli/CommandSupport.h"
#include "cli/TerminalText.h"

namespace kestrova::cli {

bool computeDepartmentReport(const CliContext &context, DepartmentReport &report)
{
    const ParsedCommand &command = context.command;
    report.dept = command.value(QStringLiteral("dept"));
    report.year = command.value(QStringLiteral("year"));
    report.month = command.value(QStringLiteral("month"));
    report.db = openCliDatabaseOrReport(context);
    if (!report.db)
        return false;
    // Writes straight to stderr and answers every question no; it lives only for the run below.
    StderrMessenger messenger(context.err);
    report.statements =
        command.isSet(QStringLiteral("literal")) ? StatementPath::Literal : StatementPath::SetBased;
    const RunOptions options{report.statements, nullptr};
    report.run =
        runReportForDepartment(*report.db, report.dept, report.year, report.month, report.grid, messenger, options);
    // A warning is printed but does not fail the command; only a Completed outcome returns true.
    if (!report.run.warning.isEmpty())
        reportCliProblem(context, CliText::tr("warning: %1").arg(terminalSafe(report.run.warning)));
    return report.run.outcome == RunOutcome::Completed;
}

CliXlsxOption xlsxOptionOf(const CliContext &context)
{
    return {context.command.value(QStringLiteral("xlsx")), context.command.value(QStringLiteral("sheet"))};
}

} // namespace kestrova::cli

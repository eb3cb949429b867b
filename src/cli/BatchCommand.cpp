/*
 * Runs the batch export from the command line. It puts the year, month, xlsx path, dept codes,
 * view and literal options into one BatchRequest, opens the database and hands both to
 * runBatchExport, whose progress lines go straight to stderr. It then turns the outcome into an
 * exit code. Every thrown failure gives ExitRunFailed, as does a run that wrote no sheet. A run
 * whose outcome is not complete gives ExitLeftOut.
 */
#include "cli/CliText.h"
#include "cli/CommandSupport.h"
#include "cli/TerminalText.h"

#include "core/workbook/BatchExport.h"
#include "core/workbook/ExportError.h"
#include "core/views/ViewKind.h"

namespace kestrova::cli {

int runBatchCommand(CliContext &context)
{
    BatchRequest request;
    request.year = context.command.value(QStringLiteral("year"));
    request.month = context.command.value(QStringLiteral("month"));
    request.path = context.command.value(QStringLiteral("xlsx"));
    request.deptCodes = context.command.values(QStringLiteral("dept"));
    // writesView is set whenever --view is given, whatever word follows it.
    if (context.command.isSet(QStringLiteral("view"))) {
        request.writesView = true;
        viewKindFromWord(context.command.value(QStringLiteral("view")), &request.view);
    }
    request.statements =
        context.command.isSet(QStringLiteral("literal")) ? StatementPath::Literal : StatementPath::SetBased;
    // A null result ends the command here with no message of its own.
    const std::unique_ptr<Database> db = openCliDatabaseOrReport(context);
    if (!db)
        return ExitRunFailed;

    BatchOutcome outcome;
    try {
        // Each progress line is made terminal-safe and flushed at once, so it shows while the
        // export is still running.
        outcome = runBatchExport(*db, request, [&context](const QString &line) {
            context.err << terminalSafe(line) << "\n";
            context.err.flush();
        });
    } catch (const ExportError &e) {
        reportCliProblem(context, QStringLiteral("输出到Execl失败: ") + e.description());
        return ExitRunFailed;
    } catch (const BatchFailure &e) {
        StderrMessenger(context.err).inform(e.description(), QString(), MessageIcon::Information);
        context.err << CliText::tr("nothing was written: %1 is as it was").arg(terminalSafe(request.path)) << "\n";
        return ExitRunFailed;
    } catch (const DbError &e) {
        reportCliProblem(context, e.description());
        return ExitRunFailed;
    }

    context.err << CliText::tr("wrote %1 worksheets to %2; skipped %3 departments")
                       .arg(outcome.sheets.size())
                       .arg(terminalSafe(request.path))
                       .arg(outcome.skipped.size())
                << "\n";
    // Skipped departments print their name only when it is known; departments left out of rollups
    // always print code, blank and name.
    for (const BatchSkip &skip : outcome.skipped)
        context.err << "  " << terminalSafe(skip.deptCode)
                    << (skip.deptName.isEmpty() ? QString() : QLatin1Char(' ') + terminalSafe(skip.deptName)) << ": "
                    << terminalSafe(skip.reason) << "\n";
    for (const BatchSkip &skip : outcome.leftOutOfRollups)
        context.err << "  " << terminalSafe(skip.deptCode) << QLatin1Char(' ') << terminalSafe(skip.deptName) << ": "
                    << terminalSafe(skip.reason) << "\n";
    // A run that throws nothing but yields no sheet still fails, and nothing is written.
    if (outcome.sheets.isEmpty()) {
        context.err << CliText::tr("no department to write: the file was not written") << "\n";
        return ExitRunFailed;
    }
    return outcome.complete() ? ExitSuccess : ExitLeftOut;
}

} // namespace kestrova::cli

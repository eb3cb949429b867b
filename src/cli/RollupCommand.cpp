#include "cli/CommandSupport.h"
#include "cli/DepartmentReport.h"
#include "cli/PdfOption.h"

#include "core/grid/GridModel.h"
#include "core/report/ReportTsv.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupRun.h"
#include "cli/XlsxOutput.h"
#include "core/workbook/ExportPeriod.h"
#include "core/workbook/ExportTable.h"
#include "cli/CliText.h"
#include "cli/TerminalText.h"

namespace kestrova::cli {

int runRollupCommand(CliContext &context)
{
    const QString dept = context.command.value(QStringLiteral("dept"));
    const QString year = context.command.value(QStringLiteral("year"));
    const QString month = context.command.value(QStringLiteral("month"));
    const std::unique_ptr<Database> db = openCliDatabaseOrReport(context);
    if (!db)
        return ExitRunFailed;

    // Support staff run the tool for the whole company, as the finance
    // manager's special audit would let them.
    const StatementPath statements =
        context.command.isSet(QStringLiteral("literal")) ? StatementPath::Literal : StatementPath::SetBased;
    StatisticsLeafReports reports(*db, ReportPeriod{year, month}, RunOptions{statements, nullptr});
    GridModel grid;
    const RollupResult result = runRollup(*db, dept, RollupAccess{true, QString()}, reports, grid);
    for (const RollupGap &gap : result.summary.gaps)
        context.err << rollupGapsLead() << terminalSafe(rollupGapText(gap)) << "\n";
    // A summed department whose own figures need a second look makes the
    // total need one too.
    for (const RollupWarning &warning : result.summary.warnings)
        reportCliProblem(context, CliText::tr("warning: %1")
                                      .arg(terminalSafe(warning.deptCode + QLatin1Char(' ') + warning.deptName
                                                        + QStringLiteral("：") + warning.text)));
    if (result.outcome != RollupOutcome::Completed) {
        StderrMessenger(context.err).inform(result.message, QString(), MessageIcon::Information);
        return ExitRunFailed;
    }
    const CliXlsxOption xlsx = xlsxOptionOf(context);
    const QString pdf = context.command.value(QStringLiteral("pdf"));
    // Sums without some departments are written, and said to be so.
    const int written = result.summary.gaps.isEmpty() ? ExitSuccess : ExitLeftOut;
    if (!xlsx.requested() && pdf.isEmpty()) {
        context.out << reportGridTsv(grid);
        return written;
    }
    const QString title = rollupTitle(result.deptName, result.summary.summed);
    const QString period = exportPeriodLine(year, month);
    // The departments left out and the warnings go with the figures, as on
    // the batch's sheet and under the window's grid.
    const QStringList notes = rollupNoteLines(result.summary);
    int code = ExitSuccess;
    if (xlsx.requested())
        code = writeGridForCli(xlsx, grid, QStringLiteral("月度Orvanta汇总"), title, period, context.err, notes);
    if (!pdf.isEmpty()) {
        ExportTable table = buildExportTable(grid, captionedColumns(grid), title, period, QDate::currentDate());
        appendNoteLines(table, notes);
        code = qMax(code, writeTablePdfForCli(pdf, table, context.err));
    }
    return code == ExitSuccess ? written : code;
}

} // namespace kestrova::cli

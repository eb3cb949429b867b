/*
 * Runs the pace, compare and trend commands. Each one computes the department report and builds
 * the chosen view from it. It then saves a trend chart as a PNG, prints the view grid as TSV, or
 * writes the view's sheet to a workbook, a PDF or both. One ViewSheet serves both --xlsx and
 * --pdf.
 */
#include "cli/CliText.h"
#include "cli/CommandSupport.h"
#include "cli/DepartmentReport.h"
#include "cli/PdfOption.h"
#include "cli/XlsxOutput.h"

#include "core/grid/GridModel.h"
#include "core/views/TrendView.h"
#include "core/views/ViewGrid.h"
#include "core/views/ViewRun.h"
#include "core/workbook/ExportError.h"
#include "gui/charts/TrendChart.h"

#include <QSize>

namespace kestrova::cli {

namespace {

// Charts one account of the view as a 1000×600 picture; an account missing from the report, or a
// file that cannot be saved, is reported and gives ExitRunFailed.
int writeChartPng(CliContext &context, const DepartmentReport &report, const GridModel &grid, const ViewResult &result)
{
    const QString account = context.command.value(QStringLiteral("chart"));
    const QString png = context.command.value(QStringLiteral("png"));
    AccountTrend trend;
    if (!accountTrend(grid, result.trend, report.month.toInt(), account, &trend)) {
        reportCliProblem(context, QStringLiteral("科目 %1 不在部门 %2 的报表中").arg(account, report.dept));
        return ExitRunFailed;
    }
    if (!saveTrendChartPng(trend, png, QSize(1000, 600))) {
        reportCliProblem(context, QStringLiteral("图片无法保存到 %1").arg(png));
        return ExitRunFailed;
    }
    context.err << "kestrova-report: " << CliText::tr("wrote the picture %1").arg(png) << "\n";
    return ExitSuccess;
}

// The department's report, then the view of it.
int runViewCommand(CliContext &context, ViewKind kind)
{
    DepartmentReport report;
    if (!computeDepartmentReport(context, report))
        return ExitRunFailed;
    StderrMessenger messenger(context.err);
    GridModel grid;
    const ViewRequest request{kind, ReportPeriod{report.year, report.month},
                              context.command.isSet(QStringLiteral("to-december")),
                              RunOptions{report.statements, nullptr}};
    // The view reads the report grid computed above and fills its own grid; the messenger sends
    // its messages to stderr.
    const ViewResult result = buildViewFromReport(*report.db, request, ReportTarget{report.dept, report.run.deptName, false},
                                                  report.grid, report.run.planNumber, grid, messenger);
    if (result.outcome != RunOutcome::Completed)
        return ExitRunFailed;
    // A note does not stop the command; it is printed as a problem and the output still follows.
    if (!result.note.isEmpty())
        reportCliProblem(context, result.note);
    // --png returns here, so --xlsx and --pdf given with it are not written.
    if (context.command.isSet(QStringLiteral("png")))
        return writeChartPng(context, report, grid, result);
    const CliXlsxOption xlsx = xlsxOptionOf(context);
    const QString pdf = context.command.value(QStringLiteral("pdf"));
    if (!xlsx.requested() && pdf.isEmpty()) {
        context.out << viewGridTsv(grid);
        return ExitSuccess;
    }
    ViewSheet sheet;
    // The sheet is built before either file is written, so an account the view lacks fails the
    // command before any workbook or PDF is made.
    try {
        sheet = viewSheetForCli(kind, result, report.year, report.month, grid,
                                context.command.value(QStringLiteral("chart")));
    } catch (const ExportError &e) {
        reportCliProblem(context, e.description());
        return ExitRunFailed;
    }
    int code = ExitSuccess;
    if (xlsx.requested())
        code = writeViewSheetForCli(xlsx, kind, sheet, context.err);
    if (!pdf.isEmpty())
        code = qMax(code, writeTablePdfForCli(pdf, sheet.table, context.err));
    return code;
}

} // namespace

int runPaceCommand(CliContext &context)
{
    return runViewCommand(context, ViewKind::Pace);
}

int runCompareCommand(CliContext &context)
{
    return runViewCommand(context, ViewKind::Compare);
}

int runTrendCommand(CliContext &context)
{
    return runViewCommand(context, ViewKind::Trend);
}

} // namespace kestrova::cli

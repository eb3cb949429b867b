#include "cli/CommandSupport.h"
#include "cli/PdfOption.h"

#include "core/report/StatisticsRun.h"
#include "core/report/ReportTsv.h"
#include "core/workbook/CliXlsxOption.h"
#include "core/grid/GridModel.h"

namespace kestrova::cli {

namespace {

struct ReportArgs {
    QString dept;
    QString year;
    QString month;
};

// Returns an error text, empty when the arguments are complete and valid.
QString parseReportArgs(const QStringList &args, ReportArgs &out)
{
    QString problem = parseCliOptions(args, {valueOption("--dept", out.dept),
                                                   valueOption("--year", out.year),
                                                   valueOption("--month", out.month)});
    if (!problem.isEmpty())
        return problem;
    if (out.dept.isEmpty() || out.year.isEmpty() || out.month.isEmpty())
        return QStringLiteral("report needs --dept CODE --year YYYY --month MM");
    return checkCliPeriod(out.year, out.month);
}

} // namespace

int runReportCommand(CliContext &context, const QStringList &commandArgs)
{
    QStringList args = commandArgs;
    CliXlsxOption xlsx;
    QString pdf;
    ReportArgs report;
    QString problem = takeXlsxOption(args, xlsx);
    if (problem.isEmpty())
        problem = takePdfOption(args, pdf);
    if (problem.isEmpty())
        problem = parseReportArgs(args, report);
    if (!problem.isEmpty()) {
        reportCliProblem(context, problem);
        return 2;
    }
    const std::unique_ptr<Database> db = openCliDatabaseOrReport(context);
    if (!db)
        return 1;
    StderrMessenger messenger(context.err);
    GridModel grid;
    const RunResult result = runReportForDepartment(*db, report.dept, report.year, report.month, grid, messenger);
    if (result.outcome != RunOutcome::Completed)
        return 1;
    if (!xlsx.requested() && pdf.isEmpty()) {
        context.out << reportGridTsv(grid);
        return 0;
    }
    int code = 0;
    if (xlsx.requested())
        code = writeReportGridForCli(xlsx, result.deptName, report.year, report.month, grid, context.err);
    if (!pdf.isEmpty())
        code = qMax(code, writeGridPdfForCli(pdf, grid, QStringLiteral("部门：") + result.deptName,
                                             exportPeriodLine(report.year, report.month), context.err));
    return code;
}

} // namespace kestrova::cli

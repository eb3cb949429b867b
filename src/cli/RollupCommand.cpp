#include "cli/CommandSupport.h"

#include "core/grid/GridModel.h"
#include "core/report/ReportTsv.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupRun.h"
#include "core/workbook/CliXlsxOption.h"

namespace kestrova::cli {

namespace {

struct RollupArgs {
    QString dept;
    QString year;
    QString month;
};

// Returns an error text, empty when the arguments are complete and valid.
QString parseRollupArgs(const QStringList &args, RollupArgs &out)
{
    QString problem = parseCliOptions(args, {valueOption("--dept", out.dept),
                                             valueOption("--year", out.year),
                                             valueOption("--month", out.month)});
    if (!problem.isEmpty())
        return problem;
    if (out.dept.isEmpty() || out.year.isEmpty() || out.month.isEmpty())
        return QStringLiteral("rollup needs --dept CODE --year YYYY --month MM");
    return checkCliPeriod(out.year, out.month);
}

} // namespace

int runRollupCommand(CliContext &context, const QStringList &commandArgs)
{
    QStringList args = commandArgs;
    CliXlsxOption xlsx;
    RollupArgs rollup;
    QString problem = takeXlsxOption(args, xlsx);
    if (problem.isEmpty())
        problem = parseRollupArgs(args, rollup);
    if (!problem.isEmpty()) {
        reportCliProblem(context, problem);
        return 2;
    }
    const std::unique_ptr<Database> db = openCliDatabaseOrReport(context);
    if (!db)
        return 1;

    // Support staff run the tool for the whole company, as the finance
    // manager's special audit would let them.
    StatisticsLeafReports reports(*db, ReportPeriod{rollup.year, rollup.month});
    GridModel grid;
    const RollupResult result = runRollup(*db, rollup.dept, RollupAccess{true, QString()}, reports, grid);
    for (const RollupGap &gap : result.summary.gaps)
        context.err << rollupGapsLead() << rollupGapText(gap) << "\n";
    if (result.outcome != RollupOutcome::Completed) {
        StderrMessenger(context.err).inform(result.message, QString(), MessageIcon::Information);
        return 1;
    }
    if (xlsx.requested())
        return writeGridForCli(xlsx, grid, QStringLiteral("月度Orvanta汇总"),
                               rollupHeading(result.deptName, result.summary.summed),
                               exportPeriodLine(rollup.year, rollup.month), context.err);
    context.out << reportGridTsv(grid);
    return 0;
}

} // namespace kestrova::cli

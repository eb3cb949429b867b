#include "cli/CommandSupport.h"

#include "core/grid/GridModel.h"
#include "core/views/TrendView.h"
#include "gui/charts/TrendChart.h"

#include <QSize>
#include "core/views/ViewGrid.h"
#include "core/views/ViewRun.h"
#include "core/workbook/CliXlsxOption.h"

namespace kestrova::cli {

namespace {

struct ViewArgs {
    QString dept;
    QString year;
    QString month;
    bool throughDecember = false;
    QString chartAccount;
    QString png;
};

QString parseViewArgs(ViewKind kind, const QStringList &args, ViewArgs &out)
{
    QString problem;
    if (kind == ViewKind::Trend)
        problem = parseCliOptions(args, {valueOption("--dept", out.dept), valueOption("--year", out.year),
                                         valueOption("--month", out.month),
                                         flagOption("--to-december", out.throughDecember),
                                         valueOption("--chart", out.chartAccount), valueOption("--png", out.png)});
    else
        problem = parseCliOptions(args, {valueOption("--dept", out.dept), valueOption("--year", out.year),
                                         valueOption("--month", out.month)});
    if (!problem.isEmpty())
        return problem;
    if (out.dept.isEmpty() || out.year.isEmpty() || out.month.isEmpty())
        return QStringLiteral("%1 needs --dept CODE --year YYYY --month MM").arg(viewCommandWord(kind));
    if (!out.png.isEmpty() && out.chartAccount.isEmpty())
        return QStringLiteral("--png needs --chart ACCOUNT");
    return checkCliPeriod(out.year, out.month);
}

int writeChartPng(CliContext &context, const GridModel &grid, const ViewResult &result, const ViewArgs &view)
{
    AccountTrend trend;
    if (!accountTrend(grid, result.trend, view.month.toInt(), view.chartAccount, &trend)) {
        reportCliProblem(context, QStringLiteral("科目 %1 不在部门 %2 的报表中").arg(view.chartAccount, view.dept));
        return 1;
    }
    if (!saveTrendChartPng(trend, view.png, QSize(1000, 600))) {
        reportCliProblem(context, QStringLiteral("图片无法保存到 %1").arg(view.png));
        return 1;
    }
    context.err << "kestrova-report: wrote " << view.png << "\n";
    return 0;
}

} // namespace

int runViewCommand(CliContext &context, ViewKind kind, const QStringList &commandArgs)
{
    QStringList args = commandArgs;
    CliXlsxOption xlsx;
    ViewArgs view;
    QString problem = takeXlsxOption(args, xlsx);
    if (problem.isEmpty())
        problem = parseViewArgs(kind, args, view);
    if (!problem.isEmpty()) {
        reportCliProblem(context, problem);
        return 2;
    }
    const std::unique_ptr<Database> db = openCliDatabaseOrReport(context);
    if (!db)
        return 1;
    StderrMessenger messenger(context.err);
    GridModel grid;
    ViewRequest request{kind, ReportPeriod{view.year, view.month}, view.throughDecember};
    const ViewResult result = runViewForDepartment(*db, request, view.dept, grid, messenger);
    if (result.outcome != RunOutcome::Completed)
        return 1;
    if (!result.note.isEmpty())
        context.err << "kestrova-report: " << result.note << "\n";
    if (!view.png.isEmpty())
        return writeChartPng(context, grid, result, view);
    if (xlsx.requested())
        return writeViewGridForCli(xlsx, kind, result, view.year, view.month, grid, view.chartAccount, context.err);
    context.out << viewGridTsv(grid);
    return 0;
}

} // namespace kestrova::cli

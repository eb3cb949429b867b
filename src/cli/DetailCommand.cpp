#include "cli/CommandSupport.h"
#include "cli/PdfOption.h"

#include "core/listing/DetailListing.h"
#include "core/listing/DetailListingTitle.h"
#include "core/report/ReportTsv.h"
#include "core/report/StatisticsRun.h"
#include "core/workbook/CliXlsxOption.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"

namespace kestrova::cli {

namespace {

struct DetailArgs {
    QString dept;
    QString year;
    QString month;
    QString account;
    bool yearToDate = false;
};

// Returns an error text, empty when the arguments are complete and valid.
QString parseDetailArgs(const QStringList &args, DetailArgs &out)
{
    QString problem = parseCliOptions(args, {valueOption("--dept", out.dept),
                                                   valueOption("--year", out.year),
                                                   valueOption("--month", out.month),
                                                   valueOption("--account", out.account),
                                                   flagOption("--ytd", out.yearToDate)});
    if (!problem.isEmpty())
        return problem;
    if (out.dept.isEmpty() || out.year.isEmpty() || out.month.isEmpty() || out.account.isEmpty())
        return QStringLiteral("detail needs --dept CODE --year YYYY --month MM --account CODE [--ytd]");
    return checkCliPeriod(out.year, out.month);
}

// The report row of the account.
int accountRow(const GridModel &report, const QString &code)
{
    for (int r = 1; r < report.Rows(); ++r)
        if (report.TextMatrix(r, ReportColumn::AccountCode) == code)
            return r;
    return -1;
}

} // namespace

int runDetailCommand(CliContext &context, const QStringList &commandArgs)
{
    QStringList args = commandArgs;
    CliXlsxOption xlsx;
    QString pdf;
    DetailArgs detail;
    QString problem = takeXlsxOption(args, xlsx);
    if (problem.isEmpty())
        problem = takePdfOption(args, pdf);
    if (problem.isEmpty())
        problem = parseDetailArgs(args, detail);
    if (!problem.isEmpty()) {
        reportCliProblem(context, problem);
        return 2;
    }
    const std::unique_ptr<Database> db = openCliDatabaseOrReport(context);
    if (!db)
        return 1;

    // The account's name and kind come from its report row, as in the window.
    StderrMessenger messenger(context.err);
    GridModel report;
    const RunResult run = runReportForDepartment(*db, detail.dept, detail.year, detail.month, report, messenger);
    if (run.outcome != RunOutcome::Completed)
        return 1;
    const int row = accountRow(report, detail.account);
    if (row < 0) {
        context.err << "kestrova-report: 科目 " << detail.account << " 不在部门 " << detail.dept << " 的报表中\n";
        return 1;
    }
    const DetailAccount account{detail.account, report.TextMatrix(row, ReportColumn::AccountName), detail.dept,
                                report.TextMatrix(row, ReportColumn::Remark)};

    GridModel grid;
    明细表格初始化(grid);
    // The designed text of the formula line: what the window shows until a
    // listing finds documents.
    QString formulaLine = QStringLiteral("月度执行数计算公式");
    const ReportPeriod period{detail.year, detail.month};
    try {
        const auto line = detail.yearToDate
            ? 累计执行明细(grid, *db, period, account, &GridModel::estimateTextWidth)
            : 月度执行明细(grid, *db, period, account, &GridModel::estimateTextWidth);
        if (line)
            formulaLine = *line;
    } catch (const DbError &e) {
        context.err << "kestrova-report: 科目 " << account.code << " " << account.name.trimmed()
                    << " 的明细无法列出: " << e.description() << "\n";
        return 1;
    }

    if (xlsx.requested() || !pdf.isEmpty()) {
        const QString title = detailListingTitle(QStringLiteral("部门：") + run.deptName, account,
                                                 detail.yearToDate ? DetailPeriod::YearToDate : DetailPeriod::Monthly,
                                                 period);
        int code = 0;
        if (xlsx.requested())
            code = writeDetailGridForCli(xlsx, title, detail.year, detail.month, grid, context.err);
        if (!pdf.isEmpty())
            code = qMax(code, writeGridPdfForCli(pdf, grid, title, exportPeriodLine(detail.year, detail.month),
                                                 context.err));
        return code;
    }
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.Cols(); ++c)
            cells << tsvCellText(grid.TextMatrix(r, c));
        context.out << cells.join(QLatin1Char('\t')) << "\n";
    }
    context.out << formulaLine << "\n";
    return 0;
}

} // namespace kestrova::cli

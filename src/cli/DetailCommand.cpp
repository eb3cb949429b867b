#include "cli/CliText.h"
#include "cli/CommandSupport.h"
#include "cli/DepartmentReport.h"
#include "cli/PdfOption.h"
#include "core/workbook/ExportPeriod.h"

#include "core/listing/DetailListing.h"
#include "core/listing/DetailListingTitle.h"
#include "core/report/ReportTsv.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"

namespace kestrova::cli {

namespace {

// The report row of the account.
int accountRow(const GridModel &report, const QString &code)
{
    for (int r = 1; r < report.Rows(); ++r)
        if (report.TextMatrix(r, ReportColumn::AccountCode) == code)
            return r;
    return -1;
}

} // namespace

int runDetailCommand(CliContext &context)
{
    // The account's name and kind come from its report row, as in the window.
    DepartmentReport report;
    if (!computeDepartmentReport(context, report))
        return ExitRunFailed;
    const QString code = context.command.value(QStringLiteral("account"));
    const int row = accountRow(report.grid, code);
    if (row < 0) {
        reportCliProblem(context, CliText::tr("account %1 is not in the report of department %2").arg(code, report.dept));
        return ExitRunFailed;
    }
    const DetailAccount account{code, report.grid.TextMatrix(row, ReportColumn::AccountName), report.dept,
                                report.grid.TextMatrix(row, ReportColumn::Remark)};

    GridModel grid;
    明细表格初始化(grid);
    // The designed text of the formula line: what the window shows until a
    // listing finds documents.
    QString formulaLine = QStringLiteral("月度执行数计算公式");
    const ReportPeriod period{report.year, report.month};
    const bool yearToDate = context.command.isSet(QStringLiteral("ytd"));
    try {
        const auto line = yearToDate
            ? 累计执行明细(grid, *report.db, period, account, &GridModel::estimateTextWidth)
            : 月度执行明细(grid, *report.db, period, account, &GridModel::estimateTextWidth);
        if (line)
            formulaLine = *line;
    } catch (const DbError &e) {
        reportCliProblem(context, CliText::tr("the documents of account %1 %2 cannot be listed: %3")
                                      .arg(account.code, account.name.trimmed(), e.description()));
        return ExitRunFailed;
    }

    const CliXlsxOption xlsx = xlsxOptionOf(context);
    const QString pdf = context.command.value(QStringLiteral("pdf"));
    if (xlsx.requested() || !pdf.isEmpty()) {
        const QString title = detailListingTitle(QStringLiteral("部门：") + report.run.deptName, account,
                                                 yearToDate ? DetailPeriod::YearToDate : DetailPeriod::Monthly, period);
        int code = ExitSuccess;
        if (xlsx.requested())
            code = writeDetailGridForCli(xlsx, title, report.year, report.month, grid, context.err);
        if (!pdf.isEmpty())
            code = qMax(code, writeGridPdfForCli(pdf, grid, title, exportPeriodLine(report.year, report.month),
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
    return ExitSuccess;
}

} // namespace kestrova::cli

/*
 * Lists the documents behind one account of a department's report, for a month or the year to
 * date. It opens the database, finds the account with lookUpReportAccount, and fills a grid with
 * the monthly or the year-to-date listing. It then either writes that grid into a workbook, a PDF
 * or both, or prints it as TSV followed by the formula line.
 */
#include "cli/CliText.h"
#include "cli/CommandSupport.h"
#include "cli/DepartmentReport.h"
#include "cli/PdfOption.h"
#include "core/workbook/ExportPeriod.h"

#include "core/listing/DetailListing.h"
#include "core/listing/DetailListingTitle.h"
#include "core/listing/ReportAccountLookup.h"
#include "core/report/StoredData.h"
#include "core/report/ReportTsv.h"
#include "core/grid/ReportGridLayout.h"

namespace kestrova::cli {

int runDetailCommand(CliContext &context)
{
    // The account's name and kind as its report row shows them, found without
    // computing the report.
    const ParsedCommand &command = context.command;
    const QString dept = command.value(QStringLiteral("dept"));
    const ReportPeriod period{command.value(QStringLiteral("year")), command.value(QStringLiteral("month"))};
    const QString code = command.value(QStringLiteral("account"));
    const std::unique_ptr<Database> db = openCliDatabaseOrReport(context);
    if (!db)
        return ExitRunFailed;
    StderrMessenger messenger(context.err);
    ReportAccountLookup lookup;
    try {
        lookup = lookUpReportAccount(*db, dept, period, code, messenger);
    } catch (const DbError &e) {
        reportCliProblem(context, e.description());
        return ExitRunFailed;
    }
    // A lookup that did not complete ends the command here, with no further message from this
    // function.
    if (lookup.run.outcome != RunOutcome::Completed)
        return ExitRunFailed;
    if (!lookup.account) {
        reportCliProblem(context, CliText::tr("account %1 is not in the report of department %2").arg(code, dept));
        return ExitRunFailed;
    }
    const DetailAccount &account = *lookup.account;

    GridModel grid;
    明细表格初始化(grid);
    // The designed text of the formula line: what the window shows until a
    // listing finds documents.
    QString formulaLine = QStringLiteral("月度执行数计算公式");
    const bool yearToDate = command.isSet(QStringLiteral("ytd"));
    try {
        // Both listings fill the grid and may return a formula line; when none comes back, the
        // designed text above is printed.
        const auto line = yearToDate ? 累计执行明细(grid, *db, period, account, &GridModel::estimateTextWidth)
                                     : 月度执行明细(grid, *db, period, account, &GridModel::estimateTextWidth);
        if (line)
            formulaLine = *line;
    } catch (const DbError &e) {
        reportCliProblem(context, CliText::tr("the documents of account %1 %2 cannot be listed: %3")
                                      .arg(account.code, account.name.trimmed(), e.description()));
        return ExitRunFailed;
    } catch (const BadStoredData &e) {
        // The department's own documents, named as the report names them.
        reportCliProblem(context, CliText::tr("the documents of account %1 %2 cannot be listed: %3")
                                      .arg(account.code, account.name.trimmed(), e.description));
        return ExitRunFailed;
    }

    const CliXlsxOption xlsx = xlsxOptionOf(context);
    const QString pdf = command.value(QStringLiteral("pdf"));
    // Either file output replaces the TSV: nothing goes to stdout then, and the formula line is
    // left out.
    if (xlsx.requested() || !pdf.isEmpty()) {
        const QString title = detailListingTitle(QStringLiteral("部门：") + lookup.run.deptName, account,
                                                 yearToDate ? DetailPeriod::YearToDate : DetailPeriod::Monthly, period);
        int exit = ExitSuccess;
        if (xlsx.requested())
            exit = writeDetailGridForCli(xlsx, title, period.year, period.month, grid, context.err);
        if (!pdf.isEmpty())
            exit = qMax(exit, writeGridPdfForCli(pdf, grid, title, exportPeriodLine(period.year, period.month),
                                                 context.err));
        return exit;
    }
    // One line per grid row, each cell passed through tsvCellText before the tab join.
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

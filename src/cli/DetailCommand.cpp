#include "cli/CommandSupport.h"
#include "cli/DepartmentReport.h"

#include "core/listing/DetailListing.h"
#include "core/listing/ReportAccountLookup.h"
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
    if (lookup.run.outcome != RunOutcome::Completed)
        return ExitRunFailed;
    if (!lookup.account) {
        context.err << "kestrova-report: 科目 " << code << " 不在部门 " << dept << " 的报表中\n";
        return ExitRunFailed;
    }
    const DetailAccount &account = *lookup.account;

    GridModel grid;
    明细表格初始化(grid);
    // The designed text of the formula line: what the window shows until a
    // listing finds documents.
    QString formulaLine = QStringLiteral("月度执行数计算公式");
    try {
        const auto line = context.command.isSet(QStringLiteral("ytd"))
            ? 累计执行明细(grid, *db, period, account, &GridModel::estimateTextWidth)
            : 月度执行明细(grid, *db, period, account, &GridModel::estimateTextWidth);
        if (line)
            formulaLine = *line;
    } catch (const DbError &e) {
        context.err << "kestrova-report: 科目 " << account.code << " " << account.name.trimmed()
                    << " 的明细无法列出: " << e.description() << "\n";
        return ExitRunFailed;
    }

    const CliXlsxOption xlsx = xlsxOptionOf(context);
    if (xlsx.requested())
        return writeDetailGridForCli(xlsx, lookup.run.deptName, period.year, period.month, grid, context.err);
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

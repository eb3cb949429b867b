/*
 * Turns a view's grid into a worksheet with all captioned columns and their fills. For the trend
 * view, it also adds one account's monthly figures below the grid and a chart over them.
 * buildViewSheet only assembles the ViewSheet in memory; writeViewSheet then checks the name and
 * path, takes the run lock, and reads, changes and saves the workbook.
 */
#include "core/workbook/ViewExport.h"

#include "core/formula/NumberFormat.h"
#include "core/grid/GridModel.h"
#include "core/views/TrendView.h"
#include "core/views/ViewRun.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportPeriod.h"
#include "core/workbook/SheetName.h"
#include "core/workbook/WorkbookLock.h"
#include "core/workbook/XlsxWorkbook.h"

namespace kestrova {

namespace {

QString amountText(double value)
{
    return formatNumber(value, NumberPattern::ZeroDot00);
}

// One appendix row: the label in the first cell, then one formatted amount per value.
QStringList labelled(const QString &label, const QVector<double> &values)
{
    QStringList row{label};
    for (double v : values)
        row.append(amountText(v));
    return row;
}

// The account's figures under the grid, and a chart over them below.
void addTrendChart(ViewSheet &sheet, const AccountTrend &t)
{
    ExportTable &table = sheet.table;
    // Header row: "月份", then one caption per month, for as many months as the trend has monthly
    // values.
    QStringList months{QStringLiteral("月份")};
    for (int m = 1; m <= t.monthly.size(); ++m)
        months.append(monthCaption(m));
    table.appendix.append(months);
    table.appendix.append(labelled(QStringLiteral("月度执行数"), t.monthly));
    table.appendix.append(labelled(QStringLiteral("累计执行数"), t.cumulative));
    if (t.hasBudget) {
        // The budget is repeated for every month, so it draws as a level series.
        table.appendix.append(labelled(QStringLiteral("年度预算"), QVector<double>(t.monthly.size(), t.budget)));
        table.appendix.append(labelled(QStringLiteral("序时进度"), t.calendarLine()));
    }

    SheetChart &chart = sheet.chart;
    sheet.hasChart = true;
    chart.title = trendChartTitle(t.code, t.name);
    // Row numbers come from the table: the months row is the first appendix row, and each series
    // sits i rows below it. Values start in column 2 because column 1 holds the label, so twelve
    // months span columns 2 to 13.
    const int first = table.firstAppendixRow();
    chart.categoriesRow = first;
    chart.firstCol = 2;
    chart.lastCol = 1 + int(t.monthly.size());
    chart.categories = months.mid(1);
    static const char *const colours[] = {"4472C4", "ED7D31", "A5A5A5", "70AD47"};
    // Each appendix row after the months becomes a series named by its label. Only the first (the
    // monthly figures) is drawn as bars, and colours are taken by position from the fixed list.
    for (int i = 1; i < table.appendix.size(); ++i) {
        const QStringList &row = table.appendix.at(i);
        chart.series.append({row.first(), 1, first + i, row.mid(1), i == 1, QString::fromLatin1(colours[i - 1])});
    }
    chart.fromCol = 0;
    chart.fromRow = table.lastWrittenRow() + 1; // zero-based: one blank row below
    // Over the first columns, where a printed page holds it whole.
    chart.toCol = 6;
    chart.toRow = chart.fromRow + 22;
}

} // namespace

QString viewPeriodLine(const ViewResult &result, const QString &year, const QString &month)
{
    const QString line = exportPeriodLine(year, month);
    return result.note.isEmpty() ? line : line + QStringLiteral("  ") + result.note;
}

ViewSheet buildViewSheet(const ViewSheetRequest &request)
{
    ViewSheet sheet;
    sheet.table = buildExportTable(*request.view, captionedColumns(*request.view), request.title, request.period,
                                   request.today, CellColours::Filled);
    if (request.kind != ViewKind::Trend)
        return sheet;
    // An empty chartAccount means the view's first account, and if that yields no trend the sheet
    // goes out without a chart. A named account that yields none is an error.
    const QString code = request.chartAccount.isEmpty() ? firstAccountCode(*request.view) : request.chartAccount;
    AccountTrend t;
    if (!accountTrend(*request.view, request.result->trend, request.reportMonth, code, &t)) {
        if (request.chartAccount.isEmpty())
            return sheet; // nothing to chart
        throw ExportError(QStringLiteral("科目 %1 不在报表中，无法作图").arg(code));
    }
    addTrendChart(sheet, t);
    return sheet;
}

void writeViewSheet(const QString &path, const QString &sheetName, const ViewSheet &sheet)
{
    const QString problem = sheetNameProblem(sheetName);
    if (!problem.isEmpty())
        throw ExportError(problem);
    checkWorkbookPath(path);
    const WorkbookRunLock lock(path, WorkbookRunLock::SheetWaitMs);
    XlsxWorkbook workbook(path);
    workbook.putSheet(sheetName, sheet.table, sheet.hasChart ? &sheet.chart : nullptr);
    workbook.save(path);
}

} // namespace kestrova

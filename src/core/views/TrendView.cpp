/*
 * Lays out the trend view from a computed report and its TrendFigures, and takes one account's
 * series out of the view for the chart. The number of month columns follows figures.lastMonth, so
 * the year-to-date, budget and remark columns move with it through the TrendColumn helpers. Row r
 * of the view is row r of the report and row r of the figures, so the view and accountTrend must
 * be given the same figures.
 */
#include "core/views/TrendView.h"

#include "core/formula/NumberFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/RedrawOff.h"
#include "core/grid/ReportColumns.h"
#include "core/views/ViewGrid.h"

namespace kestrova {

QString monthCaption(int month)
{
    static const char *const words[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                        "七月", "八月", "九月", "十月", "十一月", "十二月"};
    // A month outside 1..12 gives a null string.
    return month >= 1 && month <= 12 ? QString::fromUtf8(words[month - 1]) : QString();
}

void buildTrendView(const GridModel &report, const TrendFigures &figures, GridModel &view)
{
    const int last = figures.lastMonth;
    QVector<ViewColumn> columns{
        {QStringLiteral("序"), 500, AlignCenterCenter},
        {QStringLiteral("科目代号"), 1300, AlignLeftCenter},
        {QStringLiteral("科目名称"), 3000, AlignLeftCenter},
    };
    // For example, last month 3 gives account columns 0-2, January to March in 3-5, then year to
    // date in 6, budget in 7 and remark in 8: nine columns.
    for (int m = 1; m <= last; ++m)
        columns.append({monthCaption(m), 1400, AlignRightCenter});
    columns.append({QStringLiteral("本年累计执行数"), 1700, AlignRightCenter});
    columns.append({QStringLiteral("本年预算计划数"), 1700, AlignRightCenter});
    columns.append({QStringLiteral("备注"), 2500, AlignLeftCenter});

    // Report row 0 is the caption row, so view row r takes report row r. An empty report gives 0
    // data rows, not -1.
    const int rows = qMax(0, report.Rows() - 1);
    layoutViewGrid(view, columns, rows);
    RedrawOffScope redrawOff(view);
    for (int r = 1; r <= rows; ++r) {
        copyAccountColumns(report, r, view, r);
        for (int m = 1; m <= last; ++m)
            view.setTextMatrix(r, TrendColumn::FirstMonth + m - 1, figures.month.value(r).value(m - 1));
        view.setTextMatrix(r, TrendColumn::yearToDate(last), report.TextMatrix(r, ReportColumn::YearToDate));
        view.setTextMatrix(r, TrendColumn::budget(last), report.TextMatrix(r, ReportColumn::Budget));
        view.setTextMatrix(r, TrendColumn::remark(last), report.TextMatrix(r, ReportColumn::Remark));
        // The painting starts at the account code, so the 序 cell keeps its normal colours.
        if (isFormulaRow(report, r))
            paintSummaryRow(view, r, TrendColumn::AccountCode);
    }
}

QString trendChartTitle(const QString &code, const QString &name)
{
    return code + QLatin1Char(' ') + name + QStringLiteral(" 月度执行情况");
}

QVector<double> AccountTrend::calendarLine() const
{
    QVector<double> line;
    // There is one point per entry in monthly. For example, a budget of 1200 gives 100, 200 and
    // 300 over three months.
    for (int m = 1; m <= monthly.size(); ++m)
        line.append(budget * m / 12.0);
    return line;
}

bool accountTrend(const GridModel &trendView, const TrendFigures &figures, int reportMonth, const QString &code,
                  AccountTrend *out)
{
    // The code must match exactly and is not trimmed, unlike the name. Only the first matching row
    // is used.
    for (int r = 1; r < trendView.Rows(); ++r) {
        if (trendView.TextMatrix(r, TrendColumn::AccountCode) != code)
            continue;
        AccountTrend t;
        t.code = code;
        t.name = trendView.TextMatrix(r, TrendColumn::AccountName).trimmed();
        t.reportMonth = reportMonth;
        for (int m = 1; m <= figures.lastMonth; ++m) {
            t.monthly.append(leadingNumber(figures.month.value(r).value(m - 1)));
            t.cumulative.append(leadingNumber(figures.toDate.value(r).value(m - 1)));
        }
        const QString budget = trendView.TextMatrix(r, TrendColumn::budget(figures.lastMonth));
        // Records whether the budget cell had any text, apart from the number read from it.
        t.hasBudget = !budget.isEmpty();
        t.budget = leadingNumber(budget);
        *out = t;
        return true;
    }
    return false;
}

QString firstAccountCode(const GridModel &trendView)
{
    // Row 0 holds the captions, so a grid of only that row has no account.
    return trendView.Rows() > 1 ? trendView.TextMatrix(1, TrendColumn::AccountCode) : QString();
}

} // namespace kestrova

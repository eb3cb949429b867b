#pragma once

#include "core/views/TrendFigures.h"

#include <QString>
#include <QVector>

namespace kestrova {

class GridModel;

// Column layout of the trend view (月度趋势): 序, 科目代号, 科目名称, one column
// per month from January to the last month shown, then 本年累计执行数 (of the
// report month), 本年预算计划数 and 备注.
namespace TrendColumn {
constexpr int Sequence = 0;
constexpr int AccountCode = 1;
constexpr int AccountName = 2;
constexpr int FirstMonth = 3;
inline int yearToDate(int lastMonth) { return FirstMonth + lastMonth; }
inline int budget(int lastMonth) { return FirstMonth + lastMonth + 1; }
inline int remark(int lastMonth) { return FirstMonth + lastMonth + 2; }
} // namespace TrendColumn

// "一月" .. "十二月".
QString monthCaption(int month);

// Builds the view from the computed report grid of the report month and the
// month figures.
void buildTrendView(const GridModel &report, const TrendFigures &figures, GridModel &view);

// The title of an account's chart: code, name and "月度执行情况".
QString trendChartTitle(const QString &code, const QString &name);

// One account's figures as the chart draws them.
struct AccountTrend {
    QString code;
    QString name;      // trimmed
    int reportMonth = 0;
    QVector<double> monthly;    // executed in each month, January first
    QVector<double> cumulative; // January to each month
    bool hasBudget = false;
    double budget = 0;          // annual budget
    // 序时进度 line: the share of the budget due by the end of each month.
    QVector<double> calendarLine() const;
};

// The figures of the first row of the trend view with account code `code`;
// false when the view has no such account.
bool accountTrend(const GridModel &trendView, const TrendFigures &figures, int reportMonth, const QString &code,
                  AccountTrend *out);

// The account code of the first data row, which is charted when no account is
// chosen; empty for a view without rows.
QString firstAccountCode(const GridModel &trendView);

} // namespace kestrova

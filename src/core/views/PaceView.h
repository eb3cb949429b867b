#pragma once

#include "core/grid/GridModel.h"
#include "core/views/PlanRows.h"

#include <QHash>
#include <QString>

namespace kestrova {

// Columns of the pace view (执行进度).
namespace PaceColumn {
constexpr int Sequence = 0;   // 序
constexpr int AccountCode = 1;
constexpr int AccountName = 2;
constexpr int YearToDate = 3; // 本年累计执行数, as the report
constexpr int Budget = 4;     // 本年预算计划数, as the report
constexpr int Balance = 5;    // 预算余额 = budget - year to date
constexpr int Ratio = 6;      // 执行比例 = the report's 预算占比
constexpr int Calendar = 7;   // 序时进度 = month / 12
constexpr int Marker = 8;     // 进度提示
constexpr int Remark = 9;     // the report's 备注
constexpr int Count = 10;
} // namespace PaceColumn

// Fills of the marked cells (ratio and marker), on screen and in the workbook.
namespace PaceColor {
constexpr GridColor ExpenseAhead = gridRgb(255, 199, 206);
constexpr GridColor IncomeBehind = gridRgb(255, 235, 156);
} // namespace PaceColor

// The marker texts: an expense account that spends faster than the calendar,
// an income account (or money collected on behalf) that earns slower.
QString paceExpenseAheadText();
QString paceIncomeBehindText();

// 序时进度 of a report month: month / 12 as "0.00%".
QString calendarPaceText(int month);

// Builds the pace view of a computed report grid.  `planRows` gives each
// row's data-source kind (formula rows included), `month` is 1..12.
void buildPaceView(const GridModel &report, const QHash<int, PlanRow> &planRows, int month, GridModel &view);

} // namespace kestrova

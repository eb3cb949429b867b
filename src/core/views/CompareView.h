#pragma once

#include "core/grid/GridModel.h"

namespace kestrova {

// Columns of the same-period-last-year view (同比).
namespace CompareColumn {
constexpr int Sequence = 0;
constexpr int AccountCode = 1;
constexpr int AccountName = 2;
constexpr int Monthly = 3;          // 本月执行数
constexpr int LastYearMonthly = 4;  // 上年同月执行数
constexpr int MonthlyChange = 5;    // 同比增减额
constexpr int MonthlyChangePct = 6; // 同比增减%
constexpr int YearToDate = 7;       // 本年累计执行数
constexpr int LastYearToDate = 8;   // 上年同期累计数
constexpr int YtdChange = 9;        // 累计增减额
constexpr int YtdChangePct = 10;    // 累计增减%
constexpr int Remark = 11;          // 备注
constexpr int Count = 12;
} // namespace CompareColumn

// The remark of an account that only last year's plan has.
QString lastYearOnlyRemark();

// Builds the view from this year's report grid and last year's report grid
// of the same department and month (null: last year has no report, only this
// year is shown).  Accounts are matched by code; an account that one year
// does not have, or a figure that one year leaves empty, gives empty cells in
// that year's column and in the change, never zero.  Accounts of last year
// only follow this year's accounts, in last year's order.
void buildCompareView(const GridModel &thisYear, const GridModel *lastYear, GridModel &view);

} // namespace kestrova

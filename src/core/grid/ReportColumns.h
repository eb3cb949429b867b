#pragma once

#include "core/grid/GridModel.h"

namespace kestrova {

// Column numbers of the report grid.  The statistics run, the amount and
// formula computations, the click handling and the export all address cells
// by these numbers, so they never change.
namespace ReportColumn {
constexpr int Marker = 0;       // expand/collapse icon of a formula row
constexpr int Sequence = 1;     // 序: the row number as text
constexpr int AccountCode = 2;  // 科目代号
constexpr int AccountName = 3;  // 科目名称
constexpr int Monthly = 4;      // 月度执行数, "0.00"
constexpr int YearToDate = 5;   // 本年累计执行数, "0.00"
constexpr int Budget = 6;       // 本年预算计划数, "0.00"
constexpr int Ratio = 7;        // 预算占比 %, "0.00%"
constexpr int Remark = 8;       // 备注: data-source kind or "公式=" + formula
constexpr int ShownFormula = 9; // formula read by the click handling (Cols-2), hidden
constexpr int Formula = 10;     // formula evaluated by the run (Cols-1), hidden
constexpr int Count = 11;
} // namespace ReportColumn

// Row heights of the report grid, in twips.
constexpr int ReportRowShown = 300;
constexpr int ReportRowHidden = 0;

// Colours of the report grid.
namespace ReportColor {
constexpr GridColor FormulaText = gridRgb(0, 0, 255);
constexpr GridColor FormulaBack = gridRgb(100, 255, 255);
constexpr GridColor ClickedRowBack = gridRgb(150, 150, 255);
constexpr GridColor ReferencedRowBack = gridRgb(255, 234, 175);
constexpr GridColor Normal = 0;
} // namespace ReportColor

} // namespace kestrova

#pragma once

#include <QString>

namespace kestrova {

class GridModel;

// The value of a report formula for one amount column of the report grid,
// formatted "#.00" (113.50, .25, -3.00).  Every "R<n>E" is replaced by the
// value text of cell (n, column) before the expression is evaluated.  Reads
// the grid only.  Throws FormulaError (row() is -1: the caller knows the row).
QString 金额计算(const GridModel &grid, const QString &formula, int column);

// The formula pass over the report grid for one amount column: Rows-1 sweeps
// over the data rows; every row with a formula in the last column (Cols-1)
// gets in `column` the formula's value, stored "0.00".  Each sweep reads what
// earlier sweeps and earlier rows stored, so chained formulas settle in any
// order.  The pass ends early once a whole sweep changes no cell: every later
// sweep would then change nothing either.
//
// Repainting is off during the pass and on again afterwards, also when an
// error escapes.  Throws FormulaError carrying the grid row and the formula of
// the account that failed; cells stored before the failure stay.
void 公式计算轮次(GridModel &grid, int column);

// What a pass did, for measurements.
struct FormulaPassStatistics {
    int sweeps = 0;       // sweeps carried out
    int evaluations = 0;  // formula evaluations
    int distinctFormulas = 0;
};
FormulaPassStatistics runFormulaPass(GridModel &grid, int column);

} // namespace kestrova

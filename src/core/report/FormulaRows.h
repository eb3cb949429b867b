#pragma once

#include <QString>
#include <QVector>

namespace kestrova {

class GridModel;

// The rows a formula refers to, in the order a click on its row visits them.
// The formula is cut at every upper-case "R"; a piece that is empty or holds
// "(" is skipped; a piece without "E", with no row number before its "E", or
// with a row outside 1..rowCount-1 (row 0 is the header) ends the list there.
QVector<int> formulaReferencedRows(const QString &formula, int rowCount);

// Where one report row sits in the outline of formula rows.
struct OutlineRow {
    int level = 0;         // how many groups hold the row; 0: none
    int groupEnd = -1;     // a formula row heading a group: the group's last row
};

// The deepest level a worksheet outline has.
constexpr int MaxOutlineLevel = 7;

// The outline that folding formula rows makes of the report grid.  A formula
// row (the expand icon in column 0 and a formula in the column the click
// reads) heads a group when the rows it expands to, each with the group it
// heads in turn, fill exactly the rows right below it: "R7E+...+R11E" under
// row 6, "R6E+R12E+..." over the groups of 6, 12, ... under row 5.  A formula
// that reaches up, skips rows or reaches into another group (R5E-R30E under
// row 1) heads none; its rows keep their places.  Groups deeper than
// MaxOutlineLevel are not made.  One entry per grid row.
QVector<OutlineRow> formulaOutline(const GridModel &grid);

} // namespace kestrova

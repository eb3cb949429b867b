#pragma once

#include <QString>

namespace kestrova {

class GridModel;

// The selected cells of a grid (from the current cell to RowSel, ColSel) as
// tab-separated lines, as a spreadsheet takes them from the clipboard.  Rows
// and columns the grid hides (height or width 0) are left out.
QString selectedCellsText(const GridModel &grid);

} // namespace kestrova

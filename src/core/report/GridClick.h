#pragma once

#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"

#include <QString>

namespace kestrova {

// What the window must do with its detail button after a click.
struct DetailButtonDecision {
    enum class Action {
        Keep,       // not touched (empty report)
        Hide,
        ShowAtCell, // lay it over cell (row, col): the window knows the geometry
    };
    Action action = Action::Keep;
    QString tag; // "4" or "5" when the click set it; empty when it did not
    int row = -1;
    int col = -1;
};

// The click on the report grid at cell (row, col) of the model: moves the
// current cell there, decides the detail button, repaints the formula
// backgrounds, marks the clicked row, shows a formula's rows, and expands or
// collapses a formula row by its icon in column 0 (collapsing also hides what
// the expanded formula rows among its rows had shown).  Each step runs on its
// own: a failing step is skipped and the next one runs.  The detail panel is
// the window's to hide before calling this.
DetailButtonDecision reportGridClick(GridModel &grid, int row, int col);

// Marks (highlightOnly), shows (show) or hides the rows a formula refers to
// (formulaReferencedRows).
void 公式引用行显示(GridModel &grid, const QString &formula, bool show, bool highlightOnly);

// "全部展开": every formula row shows the rows it refers to.
void expandAllFormulaRows(GridModel &grid);
// "全部折叠": every formula row hides them again, as a click on each icon
// would; a referenced row with a formula of its own stays.
void collapseAllFormulaRows(GridModel &grid);

// The click on the detail grid: the whole current row becomes the selection.
void detailGridClick(GridModel &detailGrid);

} // namespace kestrova

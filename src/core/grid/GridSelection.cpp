/*
 * Copies a grid's selection as clipboard text. The rectangle between the current cell and
 * RowSel/ColSel is walked row by row. Cells in hidden rows and columns are skipped, and the rest
 * are joined with tabs, one line per row.
 */
#include "core/grid/GridSelection.h"

#include "core/grid/GridModel.h"

#include <QStringList>

namespace kestrova {

QString selectedCellsText(const GridModel &grid)
{
    // The current cell may lie below or to the right of RowSel/ColSel, so min/max order the
    // corners; for example, Row 5 with RowSel 2 gives rows 2 to 5.
    const int r0 = qMin(grid.Row(), grid.RowSel());
    const int r1 = qMax(grid.Row(), grid.RowSel());
    const int c0 = qMin(grid.Col(), grid.ColSel());
    const int c1 = qMax(grid.Col(), grid.ColSel());
    QStringList lines;
    for (int r = qMax(0, r0); r <= r1 && r < grid.Rows(); ++r) {
        if (grid.RowHeight(r) == 0)
            continue;
        QStringList cells;
        for (int c = qMax(0, c0); c <= c1 && c < grid.Cols(); ++c) {
            if (grid.ColWidth(c) == 0)
                continue;
            // A tab or line break inside a cell would split it in the spreadsheet.
            QString text = grid.TextMatrix(r, c);
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            text.remove(QLatin1Char('\r'));
            cells << text;
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    // Each emitted row ends with a newline; a range with no rows gives an empty string.
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace kestrova

/*
 * Handles clicks on the report grid and its detail grid, and folds or unfolds formula rows. A
 * formula row carries an icon in the marker column and its formula in the second-to-last column.
 * formulaReferencedRows turns that formula into the rows to show, hide or paint. reportGridClick
 * runs its steps in a fixed order through runStep, so a failing step is dropped while the later
 * ones still run, including the last one, which makes the grid visible again.
 */
#include "core/report/GridClick.h"

#include "core/formula/NumberFormat.h"
#include "core/grid/RedrawOff.h"
#include "core/report/FormulaRows.h"

#include <QSet>

#include <exception>

namespace kestrova {

namespace {

// A step of the click that fails (a cell outside the grid, a column the grid
// does not have) is skipped, and the click goes on with the next one.
template <typename Step>
void runStep(Step &&step)
{
    // Only std::exception and its subclasses are caught; anything else still leaves the click.
    try {
        step();
    } catch (const std::exception &) {
    }
}

void paintRow(GridModel &grid, int row, int firstCol, int lastCol, GridColor color)
{
    // Both ends are included: firstCol 1 and lastCol 3 paint columns 1, 2 and 3.
    for (int c = firstCol; c <= lastCol; ++c)
        grid.setBackColorAt(row, c, color);
}

QString shownFormula(const GridModel &grid, int row)
{
    return grid.TextMatrix(row, grid.Cols() - 2);
}

// Hides the rows a formula row shows; a referenced row with a formula of its
// own stays, but what it had shown in turn goes with it.
void collapseFormulaRow(GridModel &grid, int row, QSet<int> &seen)
{
    if (seen.contains(row))
        return; // formulas that refer to each other
    seen.insert(row);
    // A referenced row that carries a formula but is shown collapsed is left as it is; only an
    // expanded one has its own rows folded.
    for (const int n : formulaReferencedRows(shownFormula(grid, row), grid.Rows())) {
        if (shownFormula(grid, n).isEmpty())
            grid.setRowHeight(n, ReportRowHidden);
        else if (grid.pictureAt(n, ReportColumn::Marker) == PictureExpanded)
            collapseFormulaRow(grid, n, seen);
    }
    grid.setPictureAt(row, ReportColumn::Marker, PictureCollapsed);
}

} // namespace

void expandAllFormulaRows(GridModel &grid)
{
    RedrawOffScope redrawOff(grid);
    // Row 0 is the header; an icon in any state marks a formula row.
    for (int row = 1; row < grid.Rows(); ++row) {
        if (grid.pictureAt(row, ReportColumn::Marker) == NoPicture)
            continue;
        for (const int n : formulaReferencedRows(shownFormula(grid, row), grid.Rows()))
            grid.setRowHeight(n, ReportRowShown);
        grid.setPictureAt(row, ReportColumn::Marker, PictureExpanded);
    }
}

void collapseAllFormulaRows(GridModel &grid)
{
    RedrawOffScope redrawOff(grid);
    // One set serves the whole pass, so a row already folded through another formula row's rows is
    // not folded again.
    QSet<int> seen;
    for (int row = 1; row < grid.Rows(); ++row) {
        if (grid.pictureAt(row, ReportColumn::Marker) != NoPicture)
            collapseFormulaRow(grid, row, seen);
    }
}

void 公式引用行显示(GridModel &grid, const QString &formula, bool show, bool highlightOnly)
{
    const int formulaCol = grid.Cols() - 2;
    for (int n : formulaReferencedRows(formula, grid.Rows())) {
        if (highlightOnly) {
            // Painting stops at Cols() - 3, which leaves out the formula column and the last one;
            // the clicked row is painted through the last column.
            paintRow(grid, n, ReportColumn::AccountCode, grid.Cols() - 3, ReportColor::ReferencedRowBack);
        } else if (show) {
            grid.setRowHeight(n, ReportRowShown);
            paintRow(grid, n, ReportColumn::AccountCode, grid.Cols() - 3, ReportColor::ReferencedRowBack);
        } else if (grid.TextMatrix(n, formulaCol).isEmpty()) {
            // A referenced row with a formula of its own stays visible.
            grid.setRowHeight(n, ReportRowHidden);
        }
    }
}

DetailButtonDecision reportGridClick(GridModel &grid, int row, int col)
{
    DetailButtonDecision decision;
    // With only the header row there is nothing to click, and the button is left as it is.
    if (grid.Rows() <= 1)
        return decision;

    const int r = row;
    const int c = col;
    // The clicked cell is the current one; nothing below moves it.
    runStep([&] {
        grid.setRow(r);
        grid.setCol(c);
    });
    runStep([&] { grid.setVisible(false); });

    bool stop = false;
    runStep([&] {
        // The tag records the amount column even when the button ends up hidden.
        if (c == ReportColumn::Monthly || c == ReportColumn::YearToDate) {
            decision.tag = QString::number(c);
            if (leadingNumber(grid.TextMatrix(r, c)) == 0) {
                decision.action = DetailButtonDecision::Action::Hide;
                stop = true;
                return;
            }
            // The button is offered only on a row with no icon whose remark does not mention 公式.
            if (grid.TextMatrix(r, ReportColumn::Marker).isEmpty()
                && !grid.TextMatrix(r, ReportColumn::Remark).contains(QStringLiteral("公式"))) {
                decision.action = DetailButtonDecision::Action::ShowAtCell;
                decision.row = r;
                decision.col = c;
            } else {
                decision.action = DetailButtonDecision::Action::Hide;
            }
        } else {
            decision.action = DetailButtonDecision::Action::Hide;
        }
    });
    // The lambda's return only leaves its own step, so stop carries the early end out here. The
    // final step is skipped on this path, so the grid is shown again here.
    if (stop) {
        runStep([&] { grid.setVisible(true); });
        return decision;
    }

    runStep([&] {
        // Every cell from row 1 and column 1 gets its base color back, which clears the marks of
        // the previous click. Cells with formula-colored text keep the formula background, and all
        // others go to normal.
        for (int rr = 1; rr < grid.Rows(); ++rr) {
            for (int cc = 1; cc < grid.Cols(); ++cc) {
                grid.setBackColorAt(rr, cc, grid.foreColorAt(rr, cc) == ReportColor::FormulaText
                                                ? ReportColor::FormulaBack
                                                : ReportColor::Normal);
            }
        }
    });
    runStep([&] { paintRow(grid, r, ReportColumn::AccountCode, grid.Cols() - 1, ReportColor::ClickedRowBack); });
    runStep([&] {
        // A click on the icon column does not mark rows here; expanding paints the referenced rows
        // as it shows them, and collapsing paints nothing.
        if (c != ReportColumn::Marker) {
            const QString formula = grid.TextMatrix(r, grid.Cols() - 2);
            if (!formula.isEmpty())
                公式引用行显示(grid, formula, false, true);
        }
    });
    runStep([&] {
        if (c != ReportColumn::Marker)
            return;
        const int picture = grid.pictureAt(r, ReportColumn::Marker);
        if (picture == NoPicture)
            return;
        if (picture == PictureCollapsed) {
            公式引用行显示(grid, shownFormula(grid, r), true, false);
            grid.setPictureAt(r, ReportColumn::Marker, PictureExpanded);
        } else {
            QSet<int> seen;
            collapseFormulaRow(grid, r, seen);
        }
    });
    runStep([&] { grid.setVisible(true); });
    return decision;
}

void detailGridClick(GridModel &detailGrid)
{
    runStep([&] {
        // Selecting from column 0 to the last column on the current row makes the selection span
        // the row.
        detailGrid.setCol(0);
        detailGrid.setColSel(detailGrid.Cols() - 1);
    });
}

} // namespace kestrova

#include "core/report/GridClick.h"

#include "core/formula/NumberFormat.h"
#include "core/report/FormulaRows.h"

#include <exception>

namespace kestrova {

namespace {

// A step of the click that fails (a cell outside the grid, a column the grid
// does not have) is skipped, and the click goes on with the next one.
template <typename Step>
void runStep(Step &&step)
{
    try {
        step();
    } catch (const std::exception &) {
    }
}

void paintRow(GridModel &grid, int row, int firstCol, int lastCol, GridColor color)
{
    for (int c = firstCol; c <= lastCol; ++c)
        grid.setBackColorAt(row, c, color);
}

} // namespace

void 公式引用行显示(GridModel &grid, const QString &formula, bool show, bool highlightOnly)
{
    const int formulaCol = grid.Cols() - 2;
    for (int n : formulaReferencedRows(formula, grid.Rows())) {
        if (highlightOnly) {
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
        if (c == ReportColumn::Monthly || c == ReportColumn::YearToDate) {
            decision.tag = QString::number(c);
            if (leadingNumber(grid.TextMatrix(r, c)) == 0) {
                decision.action = DetailButtonDecision::Action::Hide;
                stop = true;
                return;
            }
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
    if (stop) {
        runStep([&] { grid.setVisible(true); });
        return decision;
    }

    runStep([&] {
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
        const QString formula = grid.TextMatrix(r, grid.Cols() - 2);
        const bool collapsed = picture == PictureCollapsed;
        公式引用行显示(grid, formula, collapsed, false);
        grid.setPictureAt(r, ReportColumn::Marker, collapsed ? PictureExpanded : PictureCollapsed);
    });
    runStep([&] { grid.setVisible(true); });
    return decision;
}

void detailGridClick(GridModel &detailGrid)
{
    runStep([&] {
        detailGrid.setCol(0);
        detailGrid.setColSel(detailGrid.Cols() - 1);
    });
}

} // namespace kestrova

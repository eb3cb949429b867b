/*
 * Lays out a six-column grid with one fixed header row and one fixed column. It then appends a row
 * for each contribution and feeds that row's three figure texts into FigureSum objects, so the
 * closing total row is an exact sum in hundredths, not a running double. Redrawing stays off while
 * the rows are added.
 */
#include "core/rollup/ContributionGrid.h"

#include "core/grid/GridModel.h"
#include "core/grid/RedrawOff.h"
#include "core/rollup/FigureSum.h"

namespace kestrova {

QString contributionTotalLabel()
{
    return QStringLiteral("合计");
}

int fillContributionGrid(GridModel &grid, const QVector<RollupContribution> &contributions)
{
    grid.setFormatString(QStringLiteral("^序|<部门代号|<部门名称|>月度执行数|>本年累计执行数|>本年预算计划数"));
    static constexpr int widths[ContributionColumn::Count] = {500, 1200, 3600, 1800, 1800, 1800};
    for (int c = 0; c < ContributionColumn::Count; ++c)
        grid.setColWidth(c, widths[c]);
    // With one fixed row, setRows(1) leaves only the header, so any rows from an earlier fill are
    // dropped and the first department lands on row 1.
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setRows(1);
    for (int c = 0; c < grid.Cols(); ++c)
        grid.setFixedAlignment(c, AlignCenterCenter);
    RedrawOffScope redrawOff(grid);
    FigureSum monthly, yearToDate, budget;
    for (const RollupContribution &c : contributions) {
        const int row = grid.Rows();
        grid.setRows(row + 1);
        // The sequence number is the grid row itself: row 0 is the header, so departments are
        // numbered from 1.
        grid.setTextMatrix(row, ContributionColumn::Sequence, QString::number(row));
        grid.setTextMatrix(row, ContributionColumn::DeptCode, c.deptCode);
        grid.setTextMatrix(row, ContributionColumn::DeptName, c.deptName);
        grid.setTextMatrix(row, ContributionColumn::Monthly, c.monthly);
        grid.setTextMatrix(row, ContributionColumn::YearToDate, c.yearToDate);
        grid.setTextMatrix(row, ContributionColumn::Budget, c.budget);
        monthly.add(c.monthly);
        yearToDate.add(c.yearToDate);
        budget.add(c.budget);
    }
    const int total = grid.Rows();
    grid.setRows(total + 1);
    grid.setTextMatrix(total, ContributionColumn::DeptCode, contributionTotalLabel());
    // The month and year-to-date totals are blank only when every department's cell was empty, so
    // a sum of "0.00" figures still shows "0.00". The budget total is blanked on a zero sum
    // instead, as each department's report leaves a zero budget empty.
    grid.setTextMatrix(total, ContributionColumn::Monthly, monthly.hasFigure() ? monthly.text() : QString());
    grid.setTextMatrix(total, ContributionColumn::YearToDate, yearToDate.hasFigure() ? yearToDate.text() : QString());
    grid.setTextMatrix(total, ContributionColumn::Budget, budget.isZero() ? QString() : budget.text());
    // Bolding starts at column 1 because the sequence cell of the total row stays empty.
    for (int c = 1; c < grid.Cols(); ++c)
        grid.setBoldAt(total, c, true);
    return int(contributions.size());
}

} // namespace kestrova

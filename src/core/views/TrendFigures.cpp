/*
 * Computes every report row's executed amount for each month from January to the last month, for
 * the month alone and for the year to date. Plan rows and monthly sources come from the read-ahead
 * when it has them, and are otherwise read once for all months. For each figure and month, a
 * scratch grid holding only the accounts and formulas gets that month's amounts in its report
 * column. The formula pass then fills the formula rows, and each row's text is appended to its
 * list.
 */
#include "core/views/TrendFigures.h"

#include "core/formula/FormulaPass.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"
#include "core/views/MonthlySources.h"
#include "core/views/ViewReadAhead.h"
#include "core/views/PlanRows.h"

namespace kestrova {

namespace {

// A report grid holding only what the formula pass reads: the accounts and
// their formulas.
void copyAccountsAndFormulas(const GridModel &report, GridModel &scratch)
{
    报表表格初始化(scratch);
    scratch.setRows(report.Rows());
    for (int r = 1; r < report.Rows(); ++r)
        for (int c : {ReportColumn::Sequence, ReportColumn::AccountCode, ReportColumn::AccountName,
                      ReportColumn::ShownFormula, ReportColumn::Formula})
            scratch.setTextMatrix(r, c, report.TextMatrix(r, c));
}

} // namespace

TrendFigures computeTrendFigures(Database &db, const GridModel &report, const QString &plan, const QString &dept,
                                 const QString &year, int lastMonth, const ViewReadAhead *ahead)
{
    TrendFigures figures;
    // The month is clamped, so 0 becomes 1 and 15 becomes 12; each row gets between 1 and 12
    // entries.
    figures.lastMonth = qBound(1, lastMonth, 12);
    const int rows = report.Rows();
    figures.month.fill(QStringList(), rows);
    figures.toDate.fill(QStringList(), rows);

    const QHash<int, PlanRow> *planRowsAhead = ahead ? ahead->planRows(plan) : nullptr;
    const QHash<int, PlanRow> planRows = planRowsAhead ? *planRowsAhead : readPlanRows(db, plan);
    const MonthlySourcesRequest request{plan, dept, year, figures.lastMonth};
    const MonthlySources *sourcesAhead = ahead ? ahead->monthlySources(request) : nullptr;
    const MonthlySources sources = sourcesAhead ? *sourcesAhead : readMonthlySources(db, request);
    // Counts only what this call sent: the sources' own statement count when they were read here,
    // plus one when the plan rows were read here. With both read ahead, the count is 0.
    figures.statements = (sourcesAhead ? 0 : sources.statements) + (planRowsAhead ? 0 : 1);

    GridModel scratch;
    copyAccountsAndFormulas(report, scratch);
    const MonthlySourceRow none;
    for (const MonthFigure figure : {MonthFigure::Month, MonthFigure::ToDate}) {
        const int column = figure == MonthFigure::Month ? ReportColumn::Monthly : ReportColumn::YearToDate;
        QVector<QStringList> &out = figure == MonthFigure::Month ? figures.month : figures.toDate;
        for (int m = 1; m <= figures.lastMonth; ++m) {
            // The column is cleared each month, so a row with no amount this month keeps none of
            // last month's, and formula rows sum only this month's inputs.
            for (int r = 1; r < rows; ++r)
                scratch.setTextMatrix(r, column, QString());
            for (auto it = planRows.constBegin(); it != planRows.constEnd(); ++it) {
                const int r = it.key();
                if (r < 1 || r >= rows)
                    continue; // the report itself stops at such a row
                const auto found = sources.rows.constFind(r);
                // A plan row with no documents uses the empty row and still goes through the
                // amount calculation.
                const MonthlySourceRow &row = found == sources.rows.constEnd() ? none : *found;
                const double income =
                    incomeForMonth(row, it->kind, it->formulaIsNull, year, m, figure).toDouble();
                const QString amount = executedAmountText(it->kind, income, expensesForMonth(row, m, figure));
                // A null amount leaves the cell empty, so "" is stored for that month.
                if (!amount.isNull())
                    scratch.setTextMatrix(r, column, amount);
            }
            公式计算轮次(scratch, column);
            // Row 0 is never appended to; for rows 1 and up, entry m-1 holds month m.
            for (int r = 1; r < rows; ++r)
                out[r].append(scratch.TextMatrix(r, column));
        }
    }
    return figures;
}

} // namespace kestrova

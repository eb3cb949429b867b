/*
 * Builds the pace view from a report grid. For each data row it copies the account columns,
 * year-to-date, budget, ratio and remark, and adds the balance and the calendar share of the year
 * where a budget cell is filled. paceMark then compares the row against that calendar share
 * according to the kind of its plan row. Rows it marks get a text in the marker column and a
 * background colour on the ratio and marker cells.
 */
#include "core/views/PaceView.h"

#include "core/database/Collation.h"
#include "core/formula/NumberFormat.h"
#include "core/grid/RedrawOff.h"
#include "core/grid/ReportColumns.h"
#include "core/report/AccountKind.h"
#include "core/views/ViewGrid.h"

namespace kestrova {

namespace {

const QVector<ViewColumn> &paceColumns()
{
    // The order of the entries gives the column positions that the PaceColumn indices address.
    static const QVector<ViewColumn> columns{
        {QStringLiteral("序"), 500, AlignCenterCenter},
        {QStringLiteral("科目代号"), 1500, AlignLeftCenter},
        {QStringLiteral("科目名称"), 3200, AlignLeftCenter},
        {QStringLiteral("本年累计执行数"), 1800, AlignRightCenter},
        {QStringLiteral("本年预算计划数"), 1800, AlignRightCenter},
        {QStringLiteral("预算余额"), 1800, AlignRightCenter},
        {QStringLiteral("执行比例"), 1200, AlignRightCenter},
        {QStringLiteral("序时进度"), 1200, AlignRightCenter},
        {QStringLiteral("进度提示"), 1500, AlignLeftCenter},
        {QStringLiteral("备注"), 3000, AlignLeftCenter},
    };
    return columns;
}

enum class PaceMark { None, ExpenseAhead, IncomeBehind };

// Compared as year-to-date * 12 against budget * month, so that no rounded
// ratio decides a case that lies on the calendar line.  Money collected on
// behalf is counted like income (collections minus payments), so it is late
// when it stays behind.  Without a positive budget there is no pace to keep.
PaceMark paceMark(const QString &kind, double ytd, double budget, int month)
{
    if (budget <= 0)
        return PaceMark::None;
    // Example, month 6 and budget 1200: a year-to-date of 700 gives 8400 against 7200, which is
    // ahead for an expense; exactly 600 gives 7200 on both sides and no mark.
    const double spent = ytd * 12.0;
    const double due = budget * month;
    if (sameCode(kind, kExpenseKind) && spent > due)
        return PaceMark::ExpenseAhead;
    if ((sameCode(kind, kIncomeKind) || sameCode(kind, kOnBehalfKind)) && spent < due)
        return PaceMark::IncomeBehind;
    return PaceMark::None;
}

} // namespace

QString paceExpenseAheadText()
{
    return QStringLiteral("超序时进度");
}

QString paceIncomeBehindText()
{
    return QStringLiteral("低于序时进度");
}

QString calendarPaceText(int month)
{
    // Month 6 gives 0.5, shown in the percent pattern; the same text is put on every row that has
    // a budget.
    return formatNumber(month / 12.0, NumberPattern::Percent);
}

void buildPaceView(const GridModel &report, const QHash<int, PlanRow> &planRows, int month, GridModel &view)
{
    // Data rows start at 1, so a grid with no more than one row gives an empty view.
    const int rows = qMax(0, report.Rows() - 1);
    layoutViewGrid(view, paceColumns(), rows);
    // The scope object lives until the function returns, so all cell writes happen within it.
    RedrawOffScope redrawOff(view);
    const QString calendar = calendarPaceText(month);
    for (int r = 1; r <= rows; ++r) {
        copyAccountColumns(report, r, view, r);
        const QString ytdText = report.TextMatrix(r, ReportColumn::YearToDate);
        const QString budgetText = report.TextMatrix(r, ReportColumn::Budget);
        view.setTextMatrix(r, PaceColumn::YearToDate, ytdText);
        view.setTextMatrix(r, PaceColumn::Budget, budgetText);
        view.setTextMatrix(r, PaceColumn::Ratio, report.TextMatrix(r, ReportColumn::Ratio));
        view.setTextMatrix(r, PaceColumn::Remark, report.TextMatrix(r, ReportColumn::Remark));
        const double ytd = leadingNumber(ytdText);
        const double budget = leadingNumber(budgetText);
        // An empty budget cell leaves the balance and calendar pace empty; the mark still depends
        // on the parsed budget, which must be above zero.
        if (!budgetText.isEmpty()) {
            view.setTextMatrix(r, PaceColumn::Balance, formatNumber(budget - ytd, NumberPattern::ZeroDot00));
            view.setTextMatrix(r, PaceColumn::Calendar, calendar);
        }
        if (isFormulaRow(report, r))
            paintSummaryRow(view, r, PaceColumn::AccountCode);
        // planRows is keyed by the report row number; a row missing from it gets a
        // default-constructed PlanRow.
        const PlanRow planRow = planRows.value(r);
        switch (paceMark(planRow.kind, ytd, budget, month)) {
        case PaceMark::ExpenseAhead:
            view.setTextMatrix(r, PaceColumn::Marker, paceExpenseAheadText());
            view.setBackColorAt(r, PaceColumn::Ratio, PaceColor::ExpenseAhead);
            view.setBackColorAt(r, PaceColumn::Marker, PaceColor::ExpenseAhead);
            break;
        case PaceMark::IncomeBehind:
            view.setTextMatrix(r, PaceColumn::Marker, paceIncomeBehindText());
            view.setBackColorAt(r, PaceColumn::Ratio, PaceColor::IncomeBehind);
            view.setBackColorAt(r, PaceColumn::Marker, PaceColor::IncomeBehind);
            break;
        case PaceMark::None: break;
        }
    }
}

} // namespace kestrova

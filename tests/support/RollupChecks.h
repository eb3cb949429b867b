#pragma once

// Checks a roll-up grid against its leaves' own reports, computed one by one
// here: every account of every summed leaf is a row of the roll-up, and each
// of its figures is the sum of the leaves' figures.

#include "core/common/Messenger.h"
#include "core/formula/NumberFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/report/DeptTree.h"
#include "core/report/ReportPeriod.h"
#include "core/report/FormulaRows.h"
#include "core/report/GridClick.h"
#include "core/report/StatisticsRun.h"
#include "core/formula/FormulaPass.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupFormula.h"
#include "core/rollup/RollupReport.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <cmath>
#include <utility>

namespace kestrova::testing {

// The leaf departments below `dept` in the full tree, found by their own walk.
inline QStringList leafDepartmentsBelow(Database &db, const QString &dept)
{
    const QVector<DeptNode> nodes = 部门树加载(readDepartmentList(db, true, QString()), true);
    QStringList leaves;
    for (const DeptNode &node : nodes) {
        if (node.hasChildren)
            continue;
        int p = findDeptNode(nodes, node.code);
        for (int steps = 0; p >= 0 && steps <= nodes.size(); ++steps) {
            if (nodes.at(p).code == dept) {
                leaves << node.code;
                break;
            }
            p = nodes.at(p).parentIndex;
        }
    }
    return leaves;
}

// Empty when the roll-up grid is the sum of its leaves; otherwise what differs.
inline QString rollupDiffersFromLeaves(Database &db, const QString &dept, const ReportPeriod &period,
                                       const GridModel &rollup)
{
    // An account is its code and its name: account systems reuse codes.
    using Key = std::pair<QString, int>;
    auto accountOf = [](const GridModel &g, int row) {
        return g.TextMatrix(row, ReportColumn::AccountCode) + QLatin1Char(' ')
            + g.TextMatrix(row, ReportColumn::AccountName).trimmed();
    };
    struct Expected {
        double sums[3] = {0, 0, 0};
        bool shown[3] = {false, false, false};
    };
    const int columns[3] = {ReportColumn::Monthly, ReportColumn::YearToDate, ReportColumn::Budget};
    QHash<Key, Expected> expected;
    int summed = 0;
    for (const QString &leaf : leafDepartmentsBelow(db, dept)) {
        GridModel grid;
        RecordingMessenger messages;
        if (runReportForDepartment(db, leaf, period.year, period.month, grid, messages).outcome
            != RunOutcome::Completed)
            continue;
        ++summed;
        QHash<QString, int> seen;
        for (int row = 1; row < grid.Rows(); ++row) {
            const QString code = accountOf(grid, row);
            Expected &e = expected[{code, seen[code]++}];
            for (int i = 0; i < 3; ++i) {
                const QString text = grid.TextMatrix(row, columns[i]);
                e.sums[i] += leadingNumber(text);
                e.shown[i] = e.shown[i] || !text.isEmpty();
            }
        }
    }
    if (summed == 0)
        return QStringLiteral("no leaf of %1 has a report").arg(dept);
    if (rollup.Rows() - 1 != expected.size())
        return QStringLiteral("%1 rows, the leaves have %2 accounts").arg(rollup.Rows() - 1).arg(expected.size());
    QHash<QString, int> seen;
    for (int row = 1; row < rollup.Rows(); ++row) {
        const QString code = accountOf(rollup, row);
        const Key key{code, seen[code]++};
        if (!expected.contains(key))
            return QStringLiteral("row %1: account %2 is in no leaf").arg(row).arg(code);
        // Rates are not added up: recomputed from the summed rows (checked
        // by formulaRowDisagrees) or left empty.
        if (rollup.TextMatrix(row, ReportColumn::Remark) == rateNotSummedText()) {
            for (int col : {ReportColumn::Monthly, ReportColumn::YearToDate, ReportColumn::Budget, ReportColumn::Ratio})
                if (!rollup.TextMatrix(row, col).isEmpty())
                    return QStringLiteral("row %1 (%2): a rate not summed shows %3").arg(row).arg(code, rollup.TextMatrix(row, col));
            continue;
        }
        if (isRateAccountName(rollup.TextMatrix(row, ReportColumn::AccountName))
            || formulaShape(rollup.TextMatrix(row, ReportColumn::Formula)).dividesByRow)
            continue;
        const Expected &e = expected.value(key);
        for (int i = 0; i < 3; ++i) {
            QString want = e.shown[i] ? formatNumber(e.sums[i], NumberPattern::ZeroDot00) : QString();
            if (columns[i] == ReportColumn::Budget && e.sums[i] == 0)
                want.clear();
            const QString got = rollup.TextMatrix(row, columns[i]);
            if (got != want)
                return QStringLiteral("row %1 (%2) column %3: %4, the leaves sum to %5")
                    .arg(row).arg(code).arg(columns[i]).arg(got, want);
        }
        const double budget = leadingNumber(rollup.TextMatrix(row, ReportColumn::Budget));
        const double ytd = leadingNumber(rollup.TextMatrix(row, ReportColumn::YearToDate));
        const QString ratio = budget != 0 && ytd != 0 ? formatNumber(ytd / budget, NumberPattern::Percent) : QString();
        if (rollup.TextMatrix(row, ReportColumn::Ratio) != ratio)
            return QStringLiteral("row %1 (%2): ratio %3, the sums give %4")
                .arg(row).arg(code, rollup.TextMatrix(row, ReportColumn::Ratio), ratio);
    }
    return {};
}

// Empty when every formula row of a roll-up shows what its own formula gives
// over the roll-up's rows, month and year to date; otherwise the first row
// that does not.  A rate the roll-up leaves blank is not checked.  A formula
// that only adds and subtracts rows must match to the cent; one that scales
// them (an estimate at 1.2 %) is the sum of the departments' rounded results,
// so it may differ by half a cent per department summed.
inline QString formulaRowDisagrees(const GridModel &rollup, int departments)
{
    const int last = rollup.Cols() - 1;
    for (int row = 1; row < rollup.Rows(); ++row) {
        const QString formula = rollup.TextMatrix(row, last);
        if (formula.isEmpty() || rollup.TextMatrix(row, ReportColumn::Remark) == rateNotSummedText())
            continue;
        if (rollup.TextMatrix(row, ReportColumn::Remark) != QStringLiteral("公式=") + formula)
            return QStringLiteral("row %1: remark %2, formula %3").arg(row).arg(rollup.TextMatrix(row, ReportColumn::Remark), formula);
        if (rollup.TextMatrix(row, ReportColumn::ShownFormula) != formula)
            return QStringLiteral("row %1: the click reads %2, the figure %3")
                .arg(row).arg(rollup.TextMatrix(row, ReportColumn::ShownFormula), formula);
        const bool scales = formula.contains(QLatin1Char('*')) || formula.contains(QLatin1Char('/'));
        const double tolerance = scales ? 0.005 * departments + 1e-9 : 0.0;
        for (int col : {ReportColumn::Monthly, ReportColumn::YearToDate}) {
            const QString shown = rollup.TextMatrix(row, col);
            const QString evaluated = formatNumber(leadingNumber(金额计算(rollup, formula, col)), NumberPattern::ZeroDot00);
            const bool agrees = scales ? std::abs(leadingNumber(shown) - leadingNumber(evaluated)) <= tolerance
                                       : leadingNumber(shown) == leadingNumber(evaluated);
            if (!agrees)
                return QStringLiteral("row %1 (%2 %3) column %4: shows %5, its formula %6 gives %7")
                    .arg(row)
                    .arg(rollup.TextMatrix(row, ReportColumn::AccountCode),
                         rollup.TextMatrix(row, ReportColumn::AccountName).trimmed())
                    .arg(col)
                    .arg(shown, formula, evaluated);
        }
    }
    return {};
}

// Empty when every row a department shows once all its formula rows are
// expanded, and every row in a group of its outline, is so in the roll-up as
// well; otherwise the first row that is not.
inline QString rowHiddenInRollup(const GridModel &rollup, const QStringList &leaves, LeafReportSource &reports)
{
    auto keyOf = [](const GridModel &g, int row, QHash<QString, int> &seen) {
        const QString account = g.TextMatrix(row, ReportColumn::AccountCode) + QLatin1Char(' ')
            + g.TextMatrix(row, ReportColumn::AccountName).trimmed();
        return account + QLatin1Char('#') + QString::number(seen[account]++);
    };
    GridModel expanded;
    expanded.assign(rollup);
    expandAllFormulaRows(expanded);
    const QVector<OutlineRow> outline = formulaOutline(rollup);
    QHash<QString, int> rowOf;
    QHash<QString, int> seen;
    for (int row = 1; row < rollup.Rows(); ++row)
        rowOf.insert(keyOf(rollup, row, seen), row);
    for (const QString &leaf : leaves) {
        const LeafReport &report = reports.reportFor(leaf, QString());
        if (!report.completed())
            continue;
        GridModel own;
        own.assign(*report.grid);
        expandAllFormulaRows(own);
        const QVector<OutlineRow> ownOutline = formulaOutline(*report.grid);
        QHash<QString, int> ownSeen;
        for (int row = 1; row < own.Rows(); ++row) {
            const QString key = keyOf(own, row, ownSeen);
            const int at = rowOf.value(key, -1);
            if (at < 0)
                return QStringLiteral("%1 of %2 is no row of the roll-up").arg(key, leaf);
            if (report.grid->RowHeight(row) > 0 && rollup.RowHeight(at) == 0)
                return QStringLiteral("%1 (row %2) is hidden, %3 shows it").arg(key).arg(at).arg(leaf);
            if (own.RowHeight(row) > 0 && expanded.RowHeight(at) == 0)
                return QStringLiteral("%1 (row %2) stays hidden after 全部展开, %3 shows it").arg(key).arg(at).arg(leaf);
            if (ownOutline.value(row).level > 0 && outline.value(at).level == 0)
                return QStringLiteral("%1 (row %2) is in no group of the outline, %3 groups it").arg(key).arg(at).arg(leaf);
        }
    }
    return {};
}

} // namespace kestrova::testing

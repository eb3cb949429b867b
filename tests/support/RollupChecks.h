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
#include "core/report/StatisticsRun.h"

#include <QHash>
#include <QString>
#include <QVector>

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

} // namespace kestrova::testing

#pragma once

#include "core/rollup/RollupReport.h"

#include <QString>
#include <QVector>

namespace kestrova {

class GridModel;

// Columns of the list of departments behind a roll-up figure.
namespace ContributionColumn {
constexpr int Sequence = 0;
constexpr int DeptCode = 1;
constexpr int DeptName = 2;
constexpr int Monthly = 3;
constexpr int YearToDate = 4;
constexpr int Budget = 5;
constexpr int Count = 6;
} // namespace ContributionColumn

// Text of the total row's first named cell.
QString contributionTotalLabel();

// Lays out `grid` and lists one row per contributing department (its own
// report's month, year-to-date and budget figures for the account) and a
// total row "合计" whose figures are the exact sums, equal to the roll-up's.
// Returns the number of department rows.
int fillContributionGrid(GridModel &grid, const QVector<RollupContribution> &contributions);

} // namespace kestrova

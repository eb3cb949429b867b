#pragma once

#include "core/listing/DetailListing.h"
#include "core/report/ReportPeriod.h"
#include "core/rollup/RollupReport.h"

#include <QString>

namespace kestrova {

// The detail panel's title over the departments behind a roll-up figure.
QString contributionPanelTitle(AmountVariant variant);

// The line under that list: how its total is made.
QString contributionFormulaLine(int departments);

// The account as one department's own report row describes it, for that
// department's detail listing: its own name and data-source kind, which the
// roll-up's row may take from another department.
DetailAccount contributionDetailAccount(const QString &accountCode, const RollupContribution &contribution);

// The detail panel's title over one department's listing behind a roll-up figure.
QString contributionListingTitle(AmountVariant variant, const RollupContribution &contribution);

} // namespace kestrova

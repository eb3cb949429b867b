#pragma once

#include <QList>
#include <QString>
#include <QVector>

namespace kestrova {

class GridModel;
class LeafReportSource;

// A department below the rolled-up one, as the roll-up takes it.
struct RollupLeaf {
    QString code;
    QString name;
};

// What one department's report shows on one account of the roll-up.
struct RollupContribution {
    QString deptCode;
    QString deptName;
    QString monthly;     // column 4 of the department's own report
    QString yearToDate;  // column 5
    QString budget;      // column 6
    QString accountName; // column 3 of that row, as the department's listing shows it
    QString remark;      // column 8: the data-source kind of an ordinary account
};

// A department left out of the sum, with the reason.
struct RollupGap {
    QString deptCode;
    QString deptName;
    QString reason;
};

// A summed department whose own report warns (formulas that refer to
// themselves): its figures are in the sums, and so is the doubt about them.
struct RollupWarning {
    QString deptCode;
    QString deptName;
    QString text;
};

struct RollupSummary {
    int summed = 0; // departments whose reports are in the sums
    // Per data row of the roll-up grid (index = grid row - 1): the departments
    // whose reports hold the account, in tree order.
    QVector<QVector<RollupContribution>> contributions;
    QList<RollupGap> gaps;
    QList<RollupWarning> warnings;
};

// Builds the roll-up of `leaves` into `grid` (prepared by 报表表格初始化):
// one row per account of the union of the leaves' plans (an account is its
// code and name: systems reuse summary codes for other things), in the
// accounts' order (an account new to the union follows the rows of its code,
// or else the account it follows in its own plan); months, year to date and budgets summed exactly from each leaf's
// own report, formula rows included as each leaf computed them; the ratio
// recomputed from the sums.  Code, name, data-source kind and the row's look
// come from the first leaf that holds the account.  A formula row's formula
// names every roll-up row its sum is made of (the leaves' formulas renumbered
// to the roll-up's rows and joined), so that it expands to, and evaluates
// over, the roll-up's own rows.  A rate (see isRateAccountName, or a formula
// dividing by a row) is never added up: recomputed from the summed rows when
// every leaf has the same formula, otherwise left blank with the remark
// rateNotSummedText().  An account a plan lists twice stays two rows.
// Leaves without a finished report are listed as gaps, leaves whose report
// warns as warnings.
RollupSummary buildRollup(const QVector<RollupLeaf> &leaves, LeafReportSource &reports, GridModel &grid);

// The remark of a rate the roll-up cannot recompute.
QString rateNotSummedText();

// A formula with every row reference R<n>E renumbered by `rowOf` (n -> new
// row); references it does not map stay as they are.
QString renumberFormula(const QString &formula, const QVector<int> &rowOf);

} // namespace kestrova

#pragma once

#include "core/report/ReportPeriod.h"

#include <QString>

namespace kestrova {

class Database;
class GridModel;

// Statement texts of the execution amounts, one function per template.
QString planAccountsSql(const QString &plan);                                        // TX
QString approvedAdjustmentsSql(const ReportPeriod &period, const QString &plan);     // TZ1
QString reimbursementsSql(const ReportPeriod &period, const QString &dept, AmountVariant variant); // BX1
QString allocationsSql(const ReportPeriod &period, const QString &dept, AmountVariant variant);    // FT1
QString personnelCostSql(const ReportPeriod &period, const QString &dept, AmountVariant variant);  // H1
QString materialRequisitionsSql(const ReportPeriod &period, const QString &dept, AmountVariant variant); // WZ1
QString executionAmountsSql(const ReportPeriod &period, const QString &plan, const QString &dept,
                            AmountVariant variant);                                  // the main statement

// Raised when a row of the plan's budget details names a grid row (序) the
// report does not have.
struct GridRowOutOfRange {
    QString accountCode;
    int sequence = 0;
    int rows = 0;
};

// The four expense-side sums of one account and period.
struct ExpenseSums {
    double claims = 0;      // 执行1, reimbursements
    double allocations = 0; // 分摊1
    double personnel = 0;   // 人事1
    double material = 0;    // 物资1
};

// The executed amount of an account of data-source kind `kind` from its
// invoice income and expense sums, formatted "#0.00"; a null text for a kind
// that has no amounts of its own.
QString executedAmountText(const QString &kind, double income, const ExpenseSums &sums);

// The statements as written: writes the executed amount of every ordinary
// account into column 4 (monthly) or 5 (year to date) and the data-source kind
// into column 8, the invoice income read with statements of its own per
// account.  The grid is hidden while rows are written; a failure leaves it
// hidden for the caller to restore.  Throws DbError, GridRowOutOfRange or
// BadStoredData (a 序 that is no number, an amount past the number range).
void executionAmounts(Database &db, GridModel &grid, const ReportPeriod &period, const QString &plan,
                      const QString &dept, AmountVariant variant);

inline void 月度执行数计算(Database &db, GridModel &grid, const ReportPeriod &period, const QString &plan,
                      const QString &dept)
{
    executionAmounts(db, grid, period, plan, dept, AmountVariant::Monthly);
}

inline void 累计执行数计算(Database &db, GridModel &grid, const ReportPeriod &period, const QString &plan,
                      const QString &dept)
{
    executionAmounts(db, grid, period, plan, dept, AmountVariant::YearToDate);
}

// Before an account's amounts go to grid row `row` (its 序): throws
// GridRowOutOfRange when the grid has no such row and BadStoredData when the
// row shows another account than `code`, the 科目代码 of plan `plan`'s budget
// detail.  The row is taken from 序 as the budget application numbers it;
// the code only checks that the numbering still holds.
void checkAmountRow(const GridModel &grid, const QString &plan, int row, const QString &code);
// Its message: the plan, the 序, the detail's code and the row's account.
QString amountRowMismatchText(const QString &plan, int row, const QString &detailCode, const QString &rowCode,
                              const QString &rowName);

// One account's amount combined by its kind (income I, reimbursements E,
// allocations F, personnel P, materials W) written into `amountColumn` of
// grid row `row` (its 序), and the kind into column 8.  Throws
// GridRowOutOfRange when the grid has no such row, BadStoredData when the
// amount or one of its sums is past the number range or too large to keep
// its cents (amountKeepsCents).
void writeExecutedAmount(GridModel &grid, int row, const QString &code, int amountColumn, const QString &kind,
                         double income, double e, double f, double p, double w);

} // namespace kestrova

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

// How the income side reads the plain and non-routine invoice sums: one
// statement per account, or the department's invoice lines of the period read
// once (the same sums, far fewer statements).
enum class IncomeQueries { PerAccount, LinesOnce };

// Raised when a row of the plan's budget details names a grid row (序) the
// report does not have.
struct GridRowOutOfRange {
    QString accountCode;
    int sequence = 0;
    int rows = 0;
};

// Writes the executed amount of every ordinary account into column 4 (monthly)
// or 5 (year to date) and the data-source kind into column 8.  The grid is
// hidden while rows are written; a failure leaves it hidden for the caller to
// restore.  Throws DbError, GridRowOutOfRange or BadStoredData (a 序 that is no
// number, an amount past the number range).
void executionAmounts(Database &db, GridModel &grid, const ReportPeriod &period, const QString &plan,
                      const QString &dept, AmountVariant variant, IncomeQueries income = IncomeQueries::LinesOnce);

inline void 月度执行数计算(Database &db, GridModel &grid, const ReportPeriod &period, const QString &plan,
                      const QString &dept, IncomeQueries income = IncomeQueries::LinesOnce)
{
    executionAmounts(db, grid, period, plan, dept, AmountVariant::Monthly, income);
}

inline void 累计执行数计算(Database &db, GridModel &grid, const ReportPeriod &period, const QString &plan,
                      const QString &dept, IncomeQueries income = IncomeQueries::LinesOnce)
{
    executionAmounts(db, grid, period, plan, dept, AmountVariant::YearToDate, income);
}

} // namespace kestrova

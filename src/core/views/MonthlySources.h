#pragma once

#include "core/report/ExecutionAmounts.h"
#include "core/report/InvoiceIncome.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <array>

namespace kestrova {

class Database;

// The documents of one department and year, read once for all months: each
// source of the execution amounts is one statement grouped by account and
// month and joined with the plan's budget details the way the execution
// statement joins them, so that accounts match exactly as there.  Months run
// from January to `lastMonth` of `year`.
struct MonthlySourcesRequest {
    QString plan;
    QString dept;
    QString year;
    int lastMonth = 12;
};

QString monthlyClaimsSql(const MonthlySourcesRequest &request);      // reimbursements, 分摊 claims apart
QString monthlyAllocationsSql(const MonthlySourcesRequest &request); // allocations, by the allocated claim's month
QString monthlyPersonnelSql(const MonthlySourcesRequest &request);
QString monthlyMaterialSql(const MonthlySourcesRequest &request);
QString monthlyInvoiceLinesSql(const MonthlySourcesRequest &request); // plain and non-routine sums
QString planMappingsSql(const QString &plan);
// Rent collections by charge item, collection month and the month they belong
// to; the collection natures are applied per report month afterwards.
QString monthlyRentSql(const MonthlySourcesRequest &request);

// One group of rent collections reached through one mapping row.
struct RentGroup {
    QString nature;
    QString collected; // yyyymm of ZJ_SKRQ
    QString belongsTo; // ZJ_CNY
    bool belongsToNull = false;
    Money amount;
};

// The sums of one row of the plan (by 序); index 0 is January.
struct MonthlySourceRow {
    std::array<double, 12> claimsMonthly{};  // without claims of type 分摊
    std::array<double, 12> claimsAll{};      // with them, as the year to date counts
    std::array<double, 12> allocations{};
    std::array<double, 12> personnel{};
    std::array<double, 12> material{};
    std::array<Money, 12> invoicePlain{};
    std::array<Money, 12> invoiceNonRoutine{};
    bool mapped = false; // has any nature mapping row
    QList<RentGroup> rent;
};

struct MonthlySources {
    QHash<int, MonthlySourceRow> rows;
    int statements = 0;
};

// Sends the seven statements.  Throws DbError.
MonthlySources readMonthlySources(Database &db, const MonthlySourcesRequest &request);
// The same for many requests (the departments of a batch), each of the seven
// statements sent once for all of them: their own statements united, so each
// request gets exactly the rows its own would return.  Throws DbError.
QVector<MonthlySources> readMonthlySourcesTogether(Database &db, const QVector<MonthlySourcesRequest> &requests);

// Which amount a month's figure is: the month alone, or January to it.
enum class MonthFigure { Month, ToDate };

// The invoice and rent income of a row for month `month` (1..12), following
// the rules of the single-month computation for that month.
Money incomeForMonth(const MonthlySourceRow &row, const QString &kind, bool formulaIsNull, const QString &year,
                     int month, MonthFigure figure);

// The four expense sums of a row for month `month`.
ExpenseSums expensesForMonth(const MonthlySourceRow &row, int month, MonthFigure figure);

} // namespace kestrova

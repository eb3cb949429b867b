#pragma once

#include "core/report/ReportPeriod.h"

#include <QString>
#include <QVector>

#include <optional>

namespace kestrova {

// One report of a set-based read: the plan shown and the department whose
// documents are summed.
struct FiguresRun {
    QString plan;
    QString dept;
};

// The dates that bound a period as yyyymmdd texts: January 1st of the report
// year, the first day of the report month and the first day after it.  None
// when the year or month text is no date (the statements as written then
// decide what such a period means).
struct PeriodBounds {
    QString yearStart;
    QString monthStart;
    QString monthEnd;
    static std::optional<PeriodBounds> of(const ReportPeriod &period);
};

// The set-based statements: every source read once per run for both amount
// columns (conditional sums on the month), date tests as ranges on the stored
// dates, and every code compared by the database.  Each result row is keyed by
// 运行 (the run's index in `runs`) and 序.
//
// One row per budget detail of each run's plan whose account is in the plan's
// account system, ordered by run and 序: 序, 科目代码, 数据来源, 公式 and the
// month (…月) and year-to-date (…累计) sums of reimbursements (执行),
// allocations (分摊), personnel cost (人事), material requisitions (物资),
// invoice lines (收入) and non-routine invoice lines (非日常).
QString accountFiguresSql(const QVector<FiguresRun> &runs, const PeriodBounds &bounds);

// One row per collection-nature mapping of each budget detail without formula
// whose kind may be 收入预算 (the kind itself is decided by the caller): 运行,
// 序, 性质, 收费项目代号 and the rent collected on the department's invoices for
// the mapping's charge item under each nature, month and year to date
// (收当年月 … 预收明年累计; NULL when nothing was collected).
QString rentFiguresSql(const QVector<FiguresRun> &runs, const ReportPeriod &period, const PeriodBounds &bounds);

// The collection natures in the order of the rent sums: 收当年, 预收当年,
// 收历年, 预收明年; -1 for any other text, which counts no rent.  The nature is
// compared as exact text, as the program always compared it.
int collectionNatureIndex(const QString &nature);

// Column names of the rent sums, by nature (收当年, 预收当年, 收历年, 预收明年)
// and column (0 month, 1 year to date).
QString rentColumn(int nature, int column);

} // namespace kestrova

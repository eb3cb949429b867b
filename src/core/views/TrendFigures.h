#pragma once

#include "core/report/ReportPeriod.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace kestrova {

class Database;
class GridModel;
class ViewReadAhead;

// The executed amounts of every report row for each month of a year, as the
// single-month report of that month would show them: the month's own figure
// (月度执行数) and January to it (本年累计执行数), formula rows included.
struct TrendFigures {
    int lastMonth = 0;           // months 1..lastMonth are filled
    QVector<QStringList> month;  // [report row][month - 1], "" where the report leaves it empty
    QVector<QStringList> toDate; // the same for the year-to-date figure
    int statements = 0;          // statements sent for them
};

// Computes the figures from one read per document source for all months
// (not one report per month) and the formula passes per month over a copy of
// the report grid's accounts and formulas.  `report` is a computed report grid
// of the department and plan.  With `ahead`, what it read for this plan and
// department stands for the statements.  Throws DbError and FormulaError.
TrendFigures computeTrendFigures(Database &db, const GridModel &report, const QString &plan, const QString &dept,
                                 const QString &year, int lastMonth, const ViewReadAhead *ahead = nullptr);

} // namespace kestrova

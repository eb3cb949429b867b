#pragma once

#include "core/report/DepartmentFigures.h"
#include "core/report/ReportPeriod.h"
#include "core/views/MonthlySources.h"
#include "core/views/PlanRows.h"
#include "core/views/ViewKind.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace kestrova {

class Database;

// One department's report a view is built from: its plan and department.
struct ViewReadAheadRun {
    QString plan;
    QString dept;
};

// What the views of many departments read beyond their reports, read once for
// all of them (the month-end batch of one view): the plans' rows (执行进度,
// 月度趋势), every month's documents (月度趋势) and last year's plans, account
// rows, budget details and figures (同比).  A view whose part is not here
// reads its own; a part whose statement fails is left out, and each view then
// sends its own statements and says what failed.
class ViewReadAhead {
public:
    ViewReadAhead() = default;
    // `lastMonth`: the trend's last month; `depts`: the departments whose last
    // year 同比 reads.
    static ViewReadAhead read(Database &db, ViewKind kind, const ReportPeriod &period, int lastMonth,
                              const QVector<ViewReadAheadRun> &runs, const QStringList &depts);

    const QHash<int, PlanRow> *planRows(const QString &plan) const;
    const MonthlySources *monthlySources(const MonthlySourcesRequest &request) const;
    // Last year's plans and figures, or null.
    const SharedFigures *lastYear() const { return m_lastYear.get(); }

private:
    QHash<QString, QHash<int, PlanRow>> m_planRows;
    QHash<QString, MonthlySources> m_sources;
    std::shared_ptr<SharedFigures> m_lastYear;
};

} // namespace kestrova

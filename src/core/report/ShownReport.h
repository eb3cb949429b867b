#pragma once

#include "core/report/ReportPeriod.h"

#include <QString>

namespace kestrova {

// How far the run behind a report got.
enum class ReportRunState {
    NotRun,    // nothing asked for yet, or a department with sub-departments
    Running,
    Completed,
    Stopped,   // no approved plan: nothing computed
    Failed,    // stopped at an error; what was computed before stays
};

// The report a window shows: which department and period the figures in its
// grid belong to and the plan they come from.  The window, its drill-down
// and its export read this one value, so that a heading, a listing and a
// workbook always name the figures they stand over.
// The heading of a roll-up: "部门：" + name + "（汇总N个部门）", N the
// departments whose reports are in the sums.
inline QString rollupTitle(const QString &deptName, int departments)
{
    return QStringLiteral("部门：%1（汇总%2个部门）").arg(deptName).arg(departments);
}

struct ShownReport {
    QString deptCode;
    QString deptName;
    ReportPeriod period;
    QString plan;
    ReportRunState state = ReportRunState::NotRun;
    // A roll-up of the departments below deptCode: how many were summed;
    // -1 for a department's own report.
    int rollupDepartments = -1;

    bool hasDepartment() const { return !deptCode.isEmpty(); }
    bool isRollup() const { return rollupDepartments >= 0; }
    // "部门：" and the department name (and, for a roll-up, how many
    // departments it sums): the title an export writes.  Empty while no
    // department was run.
    QString title() const
    {
        if (!hasDepartment())
            return {};
        return isRollup() ? rollupTitle(deptName, rollupDepartments) : QStringLiteral("部门：") + deptName;
    }
    // The period as a reader says it: "2026年06月".
    QString periodText() const { return period.year + QStringLiteral("年") + period.month + QStringLiteral("月"); }
    // The heading over the report: the title and the period of the figures.
    QString heading() const
    {
        return hasDepartment() ? title() + QStringLiteral("　　统计年月：") + periodText() : QString();
    }
};

} // namespace kestrova

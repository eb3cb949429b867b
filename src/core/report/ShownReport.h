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
    // departments it sums): the heading of the report and the title its
    // export writes.  Empty while no department was run.
    QString title() const
    {
        if (!hasDepartment())
            return {};
        return isRollup() ? rollupTitle(deptName, rollupDepartments) : QStringLiteral("部门：") + deptName;
    }
};

} // namespace kestrova

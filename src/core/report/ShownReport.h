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
struct ShownReport {
    QString deptCode;
    QString deptName;
    ReportPeriod period;
    QString plan;
    ReportRunState state = ReportRunState::NotRun;

    bool hasDepartment() const { return !deptCode.isEmpty(); }
    // "部门：" and the department name: the title an export writes.  Empty
    // while no department was run.
    QString title() const { return hasDepartment() ? QStringLiteral("部门：") + deptName : QString(); }
    // The period as a reader says it: "2026年06月".
    QString periodText() const { return period.year + QStringLiteral("年") + period.month + QStringLiteral("月"); }
    // The heading over the report: the title and the period of the figures.
    QString heading() const
    {
        return hasDepartment() ? title() + QStringLiteral("　　统计年月：") + periodText() : QString();
    }
};

} // namespace kestrova

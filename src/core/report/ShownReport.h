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
    // "部门：" and the department name: the heading of the report and the
    // title its export writes.  Empty while no department was run.
    QString title() const { return hasDepartment() ? QStringLiteral("部门：") + deptName : QString(); }
};

} // namespace kestrova

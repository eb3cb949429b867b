#pragma once

#include "core/report/StatisticsRun.h"
#include "core/views/TrendFigures.h"
#include "core/views/ViewKind.h"

#include <QString>

namespace kestrova {

class Database;
class GridModel;
class Messenger;
class ViewReadAhead;

struct ViewRequest {
    ViewKind kind = ViewKind::Pace;
    ReportPeriod period;
    bool throughDecember = false; // trend: every month of the year, not only up to the report month
    // How the reports behind the view are computed (this year's when the
    // view computes it, and 同比's last year): the statements as written or
    // set-based, and figures a batch read ahead for this year.
    RunOptions run = {};
    // What a batch read ahead for the views of all its departments, or null.
    const ViewReadAhead *ahead = nullptr;
};

struct ViewResult {
    RunOutcome outcome = RunOutcome::Failed;
    FailureSource failure = FailureSource::Run; // what a failed view or its report stopped at
    QString deptName;
    QString planNumber;
    QString message;     // what was shown through the Messenger, if anything
    QString note;        // 同比 without last year: the line the view shows about it
    TrendFigures trend;  // 月度趋势: the figures behind the grid (and the chart)
};

// The note of a 同比 view whose last year has no report: why, and that this
// year is shown alone.
QString lastYearMissingNote(const QString &lastYear, RunOutcome outcome);

// Builds a view from a report grid the statistics run has computed for
// `target`, the period and `plan` (the window's own grid, or one computed for
// the view).  A failure is shown through the Messenger as one message.
ViewResult buildViewFromReport(Database &db, const ViewRequest &request, const ReportTarget &target,
                               const GridModel &report, const QString &plan, GridModel &view, Messenger &messenger);

// Computes the department's report, then the view; the department is found
// as `report` finds it, and its messages are the report's.
ViewResult runViewForDepartment(Database &db, const ViewRequest &request, const QString &deptCode, GridModel &view,
                                Messenger &messenger);

// The same for a department already found (the batch's).
ViewResult runViewForTarget(Database &db, const ViewRequest &request, const ReportTarget &target, GridModel &view,
                            Messenger &messenger);

} // namespace kestrova

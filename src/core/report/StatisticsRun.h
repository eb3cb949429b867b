#pragma once

#include "core/report/ExecutionAmounts.h"
#include "core/report/ReportPeriod.h"

#include <QString>

namespace kestrova {

class Database;
class GridModel;
class Messenger;

// The department a run is for, as the tree node describes it.
struct ReportTarget {
    QString deptCode;
    QString deptName;
    bool hasChildren = false;
};

// What the window shows while a run goes on.  The computation reports through
// this interface and never touches a widget; the headless tool ignores it.
class StatisticsObserver {
public:
    virtual ~StatisticsObserver() = default;
    // Text of the run-state panel of the status bar.
    virtual void statusText(const QString &) {}
    // Every department node back to the normal background.
    virtual void resetNodeColours() {}
    // A department with sub-departments was chosen: the report context is emptied.
    virtual void departmentCleared() {}
    // A leaf department was chosen: mark its node and remember it as the context.
    virtual void departmentChosen(const ReportTarget &) {}
};

enum class RunOutcome {
    Completed,
    HasSubDepartments, // the grid is cut to its header, nothing computed
    NoPlan,            // message shown, grid left as it was
    PlanUnderReview,   // message shown, grid left as it was
    UnknownDepartment, // only from runReportForDepartment
    Failed,            // message shown, grid keeps what was computed so far
};

struct RunResult {
    RunOutcome outcome = RunOutcome::Failed;
    QString planNumber;
    QString message; // the text shown through the Messenger, if any
    QString deptName; // runReportForDepartment: the department's name in the list
    // A completed run whose figures need a second look (formulas that refer
    // to themselves); also shown after the status text.  Empty otherwise.
    QString warning;
};

struct RunOptions {
    IncomeQueries income = IncomeQueries::LinesOnce;
};

// Status texts of the run.
QString statisticsRunningText();
QString statisticsDoneText();
// Shown when a run stopped at an error; a run that ends without computing
// (sub-departments, no approved plan) leaves the panel empty.
QString statisticsFailedText();

// Statement texts of the run itself.
QString approvedPlanSql(const QString &dept, const QString &year);
// Any plan of the department and year: asked only when no approved plan
// exists, to tell a plan under review from a missing one.
QString unapprovedPlanSql(const QString &dept, const QString &year);
QString planAccountRowsSql(const QString &systemId);
QString budgetDetailsSql(const QString &plan);

// The statistics run on a grid prepared by 报表表格初始化: plan, accounts,
// budgets, monthly and year-to-date amounts, formulas, ratios, styling and
// remarks.  Every failure is caught here and shown as one message naming what
// failed; the grid is then left visible and repainting with what was computed.
RunResult runStatistics(Database &db, GridModel &grid, Messenger &messenger, const ReportTarget &target,
                        const ReportPeriod &period, StatisticsObserver &observer, const RunOptions &options = {});

// The headless entry: finds the department among all current departments as
// the tree would list them (name, whether it has sub-departments), prepares the
// grid and runs the statistics.  A department with sub-departments or an
// unknown code is reported through the Messenger as well.
RunResult runReportForDepartment(Database &db, const QString &deptCode, const QString &year, const QString &month,
                                 GridModel &grid, Messenger &messenger, const RunOptions &options = {});

} // namespace kestrova

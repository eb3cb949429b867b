#pragma once

#include "core/report/DeptTree.h"
#include "core/report/ReportPeriod.h"
#include "core/report/StatementPath.h"

#include <QString>

#include <optional>

namespace kestrova {

class Database;
class GridModel;
class Messenger;
class PlanReadAhead;
class SharedFigures;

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

// What a failed run stopped at.  The department's own stored data (a value
// the run cannot use, an account row the plan does not have, a formula that
// cannot be computed) concerns that department alone: a roll-up or a batch
// leaves it out and names it.  Anything else (a lost connection, a time-out,
// a statement the server refused) is a failure of the run itself, after which
// no sum, sheet or file may be made from the departments that did finish.
enum class FailureSource {
    Run,
    StoredData,
};

struct RunResult {
    RunOutcome outcome = RunOutcome::Failed;
    FailureSource failure = FailureSource::Run; // only meaningful when outcome is Failed
    QString planNumber;
    QString message; // the text shown through the Messenger, if any
    QString deptName; // runReportForDepartment: the department's name in the list
    // A completed run whose figures need a second look (formulas that refer
    // to themselves); also shown after the status text.  Empty otherwise.
    QString warning;
};

struct RunOptions {
    StatementPath statements = StatementPath::SetBased;
    // Figures, plans, account rows and budget details the caller read ahead
    // for several departments (the month-end batch, a roll-up); a run whose
    // department or plan is not among them reads its own.
    const SharedFigures *shared = nullptr;
};

// Status texts of the run.
QString statisticsRunningText();
QString statisticsDoneText();
// Shown when a run stopped at an error; a run that ends without computing
// (sub-departments, no approved plan) leaves the panel empty.
QString statisticsFailedText();
// The message of a run that stopped at a step: "报表统计未完成：<step>时出错。"
// and, on the next line, what was wrong.
QString statisticsFailureMessage(const QString &step, const QString &detail);

// Statement texts of the run itself.
QString approvedPlanSql(const QString &dept, const QString &year);
// Any plan of the department and year: asked only when no approved plan
// exists, to tell a plan under review from a missing one.
QString unapprovedPlanSql(const QString &dept, const QString &year);
QString planAccountRowsSql(const QString &systemId);
QString budgetDetailsSql(const QString &plan);

// Why the budget of the detail with 序 `sequence` (the row-th in 序 order)
// cannot go to grid row `row`, which shows another account.
QString budgetRowMismatchText(const QString &plan, const QString &sequence, const QString &detailCode, int row,
                              const QString &rowCode, const QString &rowName);

// Column 3 of an account row: sub-accounts (codes longer than four characters)
// are shifted right by as many blanks as the code has characters.
QString indentedAccountName(const QString &code, const QString &name);

// The plan a report shows: the one approved plan of the department and year,
// or why there is none.  Throws DbError, or BadStoredData naming the plans
// when the department has more than one approved plan for the year.
struct PlanLookup {
    bool found = false;    // some plan of the department and year exists
    bool approved = false;
    QString systemId;      // 体系id as decimal text
    QString plan;          // 计划编号
};
// With `ahead`, the rows read ahead for the department stand for its statements.
PlanLookup lookUpPlan(Database &db, const QString &dept, const QString &year, const PlanReadAhead *ahead = nullptr);
// The messages of a missing plan and of a plan under review.
QString noPlanMessage(const QString &deptName, const QString &year);
QString planUnderReviewMessage(const QString &deptName, const QString &year);

// A headless report's department among all current departments as the tree
// would list them.  An unknown code, a department with sub-departments or a
// list that cannot be read is told through the Messenger and written into
// `result` (outcome and message); then nothing is returned.
std::optional<DeptNode> findReportDepartment(Database &db, const QString &deptCode, Messenger &messenger,
                                             RunResult &result);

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

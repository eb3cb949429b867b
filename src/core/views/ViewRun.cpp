/*
 * Builds one view for a department from a completed report grid, which is either computed here or
 * passed in. buildView chooses what the kind needs. Pace needs the plan rows. Compare runs last
 * year's report quietly into its own grid. Trend computes the month figures, which the result
 * keeps for the chart. buildViewFromReport turns any thrown error into a Failed result with one
 * message. A report that does not complete stops the run before any view is built, and its outcome
 * is passed on.
 */
#include "core/views/ViewRun.h"

#include "core/common/Messenger.h"
#include "core/database/Database.h"
#include "core/formula/FormulaEvaluator.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportGridLayout.h"
#include "core/views/CompareView.h"
#include "core/views/PaceView.h"
#include "core/views/PlanRows.h"
#include "core/views/TrendView.h"
#include "core/views/ViewReadAhead.h"

#include <stdexcept>

namespace kestrova {

namespace {

QString lastYearOf(const QString &year)
{
    // Text that is not a number reads as 0, which gives "-1".
    return QString::number(year.toInt() - 1);
}

// Last year's report of the same department and month; its messages are not
// shown: the view says in one line what is missing.
RunResult lastYearReport(Database &db, const ReportTarget &target, const ReportPeriod &period,
                         StatementPath statements, const ViewReadAhead *ahead, GridModel &grid)
{
    报表表格初始化(grid);
    // Last year's messages are recorded in this local messenger, which is dropped on return, so
    // the user sees them only through the note.
    RecordingMessenger quiet;
    StatisticsObserver silent;
    // Figures read ahead for the report are this year's: last year uses only
    // what a batch read ahead for last year, or reads its own.
    return runStatistics(db, grid, quiet, target, ReportPeriod{lastYearOf(period.year), period.month}, silent,
                         RunOptions{statements, ahead ? ahead->lastYear() : nullptr});
}

void buildView(Database &db, const ViewRequest &request, const ReportTarget &target, const GridModel &report,
               const QString &plan, GridModel &view, ViewResult &result)
{
    switch (request.kind) {
    case ViewKind::Pace:
        // Rows read ahead are used when the batch has this plan. Otherwise they are read now, and
        // a DbError goes up to buildViewFromReport.
        if (const QHash<int, PlanRow> *rows = request.ahead ? request.ahead->planRows(plan) : nullptr)
            buildPaceView(report, *rows, request.period.monthNumber(), view);
        else
            buildPaceView(report, readPlanRows(db, plan), request.period.monthNumber(), view);
        return;
    case ViewKind::Compare: {
        GridModel before;
        const RunResult last = lastYearReport(db, target, request.period, request.run.statements, request.ahead, before);
        // Last year missing for a reason of its own is said in the note; a
        // connection lost on the way is no reason to show this year alone.
        if (last.outcome == RunOutcome::Failed && last.failure == FailureSource::Run)
            throw DbError(last.message);
        // Any other outcome, such as NoPlan or PlanUnderReview, builds the view with this year
        // alone and sets the note.
        if (last.outcome == RunOutcome::Completed) {
            buildCompareView(report, &before, view);
        } else {
            result.note = lastYearMissingNote(lastYearOf(request.period.year), last.outcome);
            buildCompareView(report, nullptr, view);
        }
        return;
    }
    case ViewKind::Trend: {
        // For example, with report month 4 the trend covers 4 months, or all 12 when
        // throughDecember is set.
        const int lastMonth = request.throughDecember ? 12 : request.period.monthNumber();
        // The figures are kept in the result before the grid is built from them, so the caller can
        // chart the same numbers.
        result.trend = computeTrendFigures(db, report, plan, target.deptCode, request.period.year, lastMonth,
                                           request.ahead);
        buildTrendView(report, result.trend, view);
        return;
    }
    }
}

// The view of a report that did not complete: the report's outcome and message.
ViewResult reportDidNotComplete(const RunResult &run, const QString &deptName)
{
    ViewResult result;
    // The report's outcome and failure source are passed through unchanged, so the caller sees
    // where the report stopped.
    result.outcome = run.outcome;
    result.failure = run.failure;
    result.deptName = deptName;
    result.message = run.message;
    return result;
}

} // namespace

QString lastYearMissingNote(const QString &lastYear, RunOutcome outcome)
{
    switch (outcome) {
    // NoPlan and PlanUnderReview each get their own reason. Every other outcome gets the general
    // line about the report not completing.
    case RunOutcome::NoPlan:
        return QStringLiteral("%1年没有已审批的预算计划，只显示本年数据").arg(lastYear);
    case RunOutcome::PlanUnderReview:
        return QStringLiteral("%1年的预算计划尚在审核中，只显示本年数据").arg(lastYear);
    default:
        return QStringLiteral("%1年的报表统计未完成，只显示本年数据").arg(lastYear);
    }
}

ViewResult buildViewFromReport(Database &db, const ViewRequest &request, const ReportTarget &target,
                               const GridModel &report, const QString &plan, GridModel &view, Messenger &messenger)
{
    ViewResult result;
    result.deptName = target.deptName;
    result.planNumber = plan;
    QString failure;
    try {
        buildView(db, request, target, report, plan, view, result);
    } catch (const DbError &e) {
        failure = e.description();
    } catch (const FormulaError &e) {
        failure = QStringLiteral("公式【%1】无法计算：%2").arg(e.formula(), e.reason());
        // A formula that cannot be computed is marked as a stored-data failure, not a run failure.
        result.failure = FailureSource::StoredData;
    } catch (const std::exception &e) {
        // Any other standard exception gives its what() text, read in the local 8-bit encoding.
        failure = QString::fromLocal8Bit(e.what());
    }
    if (!failure.isEmpty()) {
        result.outcome = RunOutcome::Failed;
        result.message = QStringLiteral("%1未完成：%2").arg(viewTitle(request.kind), failure);
        // The message shown starts with the view's title, and the same text is kept in
        // result.message.
        messenger.inform(result.message, QString(), MessageIcon::Information);
        return result;
    }
    result.outcome = RunOutcome::Completed;
    return result;
}

ViewResult runViewForDepartment(Database &db, const ViewRequest &request, const QString &deptCode, GridModel &view,
                                Messenger &messenger)
{
    GridModel report;
    const RunResult run =
        runReportForDepartment(db, deptCode, request.period.year, request.period.month, report, messenger, request.run);
    // The view is built only from a completed report. Otherwise the result carries the department
    // name the run found.
    if (run.outcome != RunOutcome::Completed)
        return reportDidNotComplete(run, run.deptName);
    return buildViewFromReport(db, request, ReportTarget{deptCode, run.deptName, false}, report, run.planNumber, view,
                               messenger);
}

ViewResult runViewForTarget(Database &db, const ViewRequest &request, const ReportTarget &target, GridModel &view,
                            Messenger &messenger)
{
    GridModel report;
    报表表格初始化(report);
    StatisticsObserver silent;
    // Unlike runViewForDepartment, this uses the given target as it is and sets up the report grid
    // here. The report's messages go to the caller's messenger.
    const RunResult run = runStatistics(db, report, messenger, target, request.period, silent, request.run);
    if (run.outcome != RunOutcome::Completed)
        return reportDidNotComplete(run, target.deptName);
    return buildViewFromReport(db, request, target, report, run.planNumber, view, messenger);
}

} // namespace kestrova

#pragma once

#include "core/report/DepartmentFigures.h"
#include "core/report/ReportPeriod.h"
#include "core/report/StatisticsRun.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kestrova {

class Database;
class GridModel;

// One leaf department's own report for the period, as its report grid shows it.
struct LeafReport {
    QString deptCode;
    QString deptName;
    RunOutcome outcome = RunOutcome::Failed;
    FailureSource failure = FailureSource::Run; // what a failed run stopped at
    QString message;                  // what the run would have shown, if anything
    QString warning;                  // a completed run's second-look warning (RunResult::warning)
    std::shared_ptr<GridModel> grid;  // the finished grid when outcome is Completed
    bool completed() const { return outcome == RunOutcome::Completed && grid; }
    // The run failed for a reason that is not this department's own (the
    // connection, a time-out): nothing may be summed or written beside it.
    bool failedRun() const { return outcome == RunOutcome::Failed && failure == FailureSource::Run; }
};

// Why a department's report is not there, in the words the batch and the
// roll-up both use; empty for a completed report.
QString leafReportGap(const LeafReport &report);

// Where a roll-up gets the reports of its leaves.  A source that computes
// many leaves at once can stand in for the plain one below.  Asked again for
// a leaf, a source gives the report it gave before.
class LeafReportSource {
public:
    virtual ~LeafReportSource() = default;
    virtual const LeafReport &reportFor(const QString &deptCode, const QString &deptName) = 0;
    // The leaves about to be asked for: a source may read them all at once.
    virtual void readAhead(const QStringList &deptCodes) { Q_UNUSED(deptCodes); }
};

// Runs the statistics for each leaf once, on its own grid, exactly as a click
// on the leaf would, and keeps the result for later roll-ups of the same
// period (the batch sums the company and each region from the same leaves).
class StatisticsLeafReports : public LeafReportSource {
public:
    StatisticsLeafReports(Database &db, const ReportPeriod &period, const RunOptions &options = {});
    const LeafReport &reportFor(const QString &deptCode, const QString &deptName) override;
    // Set-based runs without figures handed in read the documents of every
    // leaf not yet computed with one set of statements, as the batch does;
    // the statements as written are sent per leaf as ever.
    void readAhead(const QStringList &deptCodes) override;
    // Called before each leaf that is computed (not for one already kept).
    void setProgress(std::function<void(const QString &deptCode, const QString &deptName)> progress);

private:
    Database &m_db;
    ReportPeriod m_period;
    RunOptions m_options;
    std::unique_ptr<SharedFigures> m_readAhead;
    QHash<QString, LeafReport> m_reports;
    std::function<void(const QString &, const QString &)> m_progress;
};

} // namespace kestrova

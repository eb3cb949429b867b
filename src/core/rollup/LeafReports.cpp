/*
 * Runs the statistics for one leaf department on a fresh grid and keeps the LeafReport under its
 * code, so a later roll-up of the same period reuses it. readAhead can first read the documents of
 * every leaf not yet kept with one set of statements. It then hands those figures to later runs
 * through RunOptions::shared. leafReportGap turns an outcome into the words the batch and the
 * roll-up show for a missing report.
 */
#include "core/rollup/LeafReports.h"

#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportGridLayout.h"

namespace kestrova {

QString leafReportGap(const LeafReport &report)
{
    switch (report.outcome) {
    // A run that reports Completed but left no grid is still a gap.
    case RunOutcome::Completed: return report.grid ? QString() : QStringLiteral("统计失败");
    case RunOutcome::NoPlan: return QStringLiteral("没有已审批的预算计划");
    case RunOutcome::PlanUnderReview: return QStringLiteral("预算计划尚未审批");
    case RunOutcome::HasSubDepartments: return QStringLiteral("有下级部门");
    case RunOutcome::UnknownDepartment: return QStringLiteral("不在当前的部门列表中");
    case RunOutcome::Failed: break;
    }
    QString message = report.message;
    // Line breaks become spaces so the reason stays on one line in the list of gaps.
    message.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return QStringLiteral("统计失败: ") + message;
}

StatisticsLeafReports::StatisticsLeafReports(Database &db, const ReportPeriod &period, const RunOptions &options)
    : m_db(db), m_period(period), m_options(options)
{
}

void StatisticsLeafReports::readAhead(const QStringList &deptCodes)
{
    // A shared pointer set while m_readAhead is empty came from the caller and is left alone. One
    // set by an earlier readAhead is replaced below.
    if (m_options.statements != StatementPath::SetBased || (m_options.shared && !m_readAhead))
        return; // the statements as written, or figures the caller read ahead
    QStringList missing;
    for (const QString &code : deptCodes)
        if (!m_reports.contains(code) && !missing.contains(code))
            missing.append(code);
    if (missing.isEmpty())
        return;
    m_readAhead = std::make_unique<SharedFigures>(readSharedFigures(m_db, missing, m_period));
    // Every later reportFor passes m_options, so its run reads these figures instead of querying
    // per leaf.
    m_options.shared = m_readAhead.get();
}

void StatisticsLeafReports::setProgress(std::function<void(const QString &, const QString &)> progress)
{
    m_progress = std::move(progress);
}

const LeafReport &StatisticsLeafReports::reportFor(const QString &deptCode, const QString &deptName)
{
    auto kept = m_reports.constFind(deptCode);
    // A kept report returns at once, failed or not: no progress call and no second run.
    if (kept != m_reports.constEnd())
        return kept.value();
    if (m_progress)
        m_progress(deptCode, deptName);
    LeafReport report;
    report.deptCode = deptCode;
    report.deptName = deptName;
    auto grid = std::make_shared<GridModel>();
    报表表格初始化(*grid);
    RecordingMessenger messages;
    // The run speaks through a recording messenger and a silent observer, so nothing is shown; its
    // message is carried in the LeafReport instead.
    StatisticsObserver silent;
    const RunResult result =
        runStatistics(m_db, *grid, messages, ReportTarget{deptCode, deptName, false}, m_period, silent, m_options);
    report.outcome = result.outcome;
    report.failure = result.failure;
    report.message = result.message;
    report.warning = result.warning;
    // Only a completed run keeps its grid; any other grid is freed with its shared_ptr.
    if (result.outcome == RunOutcome::Completed)
        report.grid = std::move(grid);
    // Failures are kept as well, so a leaf that failed is not run again for this period.
    return m_reports.insert(deptCode, report).value();
}

} // namespace kestrova

/*
 * Reads, once for a batch of department runs, what each view would otherwise read for itself. This
 * means plan rows for pace and trend, monthly sources for trend, and last year's shared figures
 * for compare. Plans and requests are de-duplicated first, then read in parts of up to 100 per
 * united statement. The accessors return pointers into the stored hashes, or null for anything
 * that was not read.
 */
#include "core/views/ViewReadAhead.h"

#include "core/database/Database.h"

namespace kestrova {

namespace {

// Requests per statement: each one's own statements are united.
constexpr int kRequestsPerRead = 100;

QString sourcesKey(const MonthlySourcesRequest &r)
{
    // Plan, department, year and clamped month are joined with line breaks. Lookups clamp the same
    // way as read, so month 0 and month 1 find the same entry.
    return r.plan + QLatin1Char('\n') + r.dept + QLatin1Char('\n') + r.year + QLatin1Char('\n')
        + QString::number(qBound(1, r.lastMonth, 12));
}

} // namespace

ViewReadAhead ViewReadAhead::read(Database &db, ViewKind kind, const ReportPeriod &period, int lastMonth,
                                  const QVector<ViewReadAheadRun> &runs, const QStringList &depts)
{
    ViewReadAhead ahead;
    if (kind == ViewKind::Pace || kind == ViewKind::Trend) {
        QStringList plans;
        for (const ViewReadAheadRun &run : runs)
            if (!plans.contains(run.plan))
                plans << run.plan;
        // For example, 250 plans are read in three statements: 100, 100 and 50.
        for (qsizetype from = 0; from < plans.size(); from += kRequestsPerRead) {
            const QStringList part = plans.mid(from, kRequestsPerRead);
            try {
                const QVector<QHash<int, PlanRow>> rows = readPlanRowsTogether(db, part);
                for (int i = 0; i < part.size(); ++i)
                    ahead.m_planRows.insert(part.at(i), rows.at(i));
            } catch (const DbError &) {
            }
        }
    }
    if (kind == ViewKind::Trend) {
        QVector<MonthlySourcesRequest> requests;
        QStringList keys;
        for (const ViewReadAheadRun &run : runs) {
            // Every request uses the batch's year and the same clamped last month; only plan and
            // department differ from run to run.
            const MonthlySourcesRequest request{run.plan, run.dept, period.year, qBound(1, lastMonth, 12)};
            if (!keys.contains(sourcesKey(request))) {
                keys << sourcesKey(request);
                requests << request;
            }
        }
        for (qsizetype from = 0; from < requests.size(); from += kRequestsPerRead) {
            const QVector<MonthlySourcesRequest> part = requests.mid(from, kRequestsPerRead);
            try {
                const QVector<MonthlySources> sources = readMonthlySourcesTogether(db, part);
                for (int i = 0; i < part.size(); ++i)
                    ahead.m_sources.insert(sourcesKey(part.at(i)), sources.at(i));
            } catch (const DbError &) {
            }
        }
    }
    if (kind == ViewKind::Compare && !depts.isEmpty()) {
        // Last year is the year's number minus one, with the same month. Unlike the parts above,
        // an exception from this read is not caught here.
        const ReportPeriod lastYear{QString::number(period.year.toInt() - 1), period.month};
        ahead.m_lastYear = std::make_shared<SharedFigures>(readSharedFigures(db, depts, lastYear));
    }
    return ahead;
}

const QHash<int, PlanRow> *ViewReadAhead::planRows(const QString &plan) const
{
    const auto it = m_planRows.constFind(plan);
    // The pointer refers into this object's hash and lasts as long as the object does.
    return it == m_planRows.constEnd() ? nullptr : &it.value();
}

const MonthlySources *ViewReadAhead::monthlySources(const MonthlySourcesRequest &request) const
{
    const auto it = m_sources.constFind(sourcesKey(request));
    return it == m_sources.constEnd() ? nullptr : &it.value();
}

} // namespace kestrova

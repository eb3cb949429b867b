/*
 * Builds the texts that name a listing: its caption by period, the months it covers, and a title
 * that joins the department line, the trimmed account code and name, the caption and the months.
 */
#include "core/listing/DetailListingTitle.h"

namespace kestrova {

QString detailListingCaption(DetailPeriod period)
{
    return period == DetailPeriod::YearToDate ? QStringLiteral("执行数年度累计明细") : QStringLiteral("执行数月度明细");
}

QString detailListingMonths(DetailPeriod period, const ReportPeriod &when)
{
    const QString last = when.year + QStringLiteral("年") + when.month + QStringLiteral("月");
    if (period == DetailPeriod::Monthly)
        return last;
    // The year to date always starts at month 01, e.g. year 2026 and month 12 give "2026年01月至12月".
    return when.year + QStringLiteral("年01月至") + when.month + QStringLiteral("月");
}

QString detailListingTitle(const QString &deptLine, const DetailAccount &account, DetailPeriod period,
                           const ReportPeriod &when)
{
    // Account names are indented in the report by their level; the title
    // wants the name alone.
    return deptLine + QStringLiteral("　科目：") + account.code.trimmed() + QLatin1Char(' ') + account.name.trimmed()
        + QStringLiteral("　") + detailListingCaption(period) + QLatin1Char(' ') + detailListingMonths(period, when);
}

} // namespace kestrova

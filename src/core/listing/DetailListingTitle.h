#pragma once

#include "core/listing/DetailListing.h"

#include <QString>

namespace kestrova {

// The caption of a listing as the detail panel shows it: "执行数月度明细" or
// "执行数年度累计明细".
QString detailListingCaption(DetailPeriod period);

// The months a listing covers: "2026年12月", or "2026年01月至12月" for the
// year to date.
QString detailListingMonths(DetailPeriod period, const ReportPeriod &when);

// The title an exported or printed listing carries, so that two listings in
// one workbook can be told apart: the department line, the account, the
// listing and its months, e.g.
// "部门：锦绣花园项目部　科目：5007 办公费　执行数月度明细 2026年12月".
QString detailListingTitle(const QString &deptLine, const DetailAccount &account, DetailPeriod period,
                           const ReportPeriod &when);

} // namespace kestrova

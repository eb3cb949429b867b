#pragma once

#include "core/views/TrendView.h"

#include <QString>

class QChart;
class QImage;
class QSize;

namespace kestrova {

// Captions of the chart, in the program's own words.
namespace TrendChartText {
inline QString monthly() { return QStringLiteral("月度执行数"); }
inline QString cumulative() { return QStringLiteral("累计执行数"); }
inline QString budget() { return QStringLiteral("年度预算"); }
inline QString calendar() { return QStringLiteral("序时进度"); }
inline QString amountAxis() { return QStringLiteral("金额（元）"); }
} // namespace TrendChartText

// One account's months as a chart: executed per month as bars, executed from
// January as a line, and, when the account has a budget, the annual budget
// and the share of it due by each month (序时进度) as two more lines.  The
// caller owns the chart.
QChart *makeTrendChart(const AccountTrend &trend);

// The chart drawn into a picture of `size` pixels.
QImage renderTrendChart(const AccountTrend &trend, const QSize &size);

// Draws the chart into a PNG file; false when it cannot be written.
bool saveTrendChartPng(const AccountTrend &trend, const QString &path, const QSize &size);

} // namespace kestrova

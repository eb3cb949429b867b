/*
 * Builds a Qt Charts chart of one account's year from an AccountTrend, and can draw that chart
 * into an image or a PNG file. makeTrendChart creates both axes first. It then adds a bar series
 * of the monthly values and one or three line series, each added to the chart before it is
 * attached to both axes. Last, it fits the value axis. renderTrendChart hands the chart to a
 * hidden QChartView, lets pending events run and grabs the result, and saveTrendChartPng writes
 * that image.
 */
#include "gui/charts/TrendChart.h"


#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

namespace kestrova {

namespace {

// The x value of each point is its index in `values`, so the point at index 0 lands on the first
// category of the bar axis.
QLineSeries *line(const QString &name, const QVector<double> &values, QColor colour, Qt::PenStyle style)
{
    auto *series = new QLineSeries;
    series->setName(name);
    for (int i = 0; i < values.size(); ++i)
        series->append(i, values.at(i));
    QPen pen(colour);
    pen.setWidth(2);
    pen.setStyle(style);
    series->setPen(pen);
    return series;
}

} // namespace

QChart *makeTrendChart(const AccountTrend &trend)
{
    // The chart and everything added to it are returned unparented; the axes, sets and series
    // below pass to the chart when added.
    auto *chart = new QChart;
    chart->setTitle(trendChartTitle(trend.code, trend.name));
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    chart->setTitleFont(titleFont);
    chart->legend()->setAlignment(Qt::AlignBottom);

    QStringList months;
    // One caption per monthly entry, numbered from 1, so category index 0 is month 1; bars and
    // lines place values purely by position.
    for (int m = 1; m <= trend.monthly.size(); ++m)
        months.append(monthCaption(m));
    auto *categories = new QBarCategoryAxis;
    categories->append(months);
    auto *amounts = new QValueAxis;
    amounts->setTitleText(TrendChartText::amountAxis());
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(amounts, Qt::AlignLeft);

    auto *set = new QBarSet(TrendChartText::monthly());
    set->setColor(QColor(0x44, 0x72, 0xC4));
    for (double v : trend.monthly)
        set->append(v);
    auto *bars = new QBarSeries;
    bars->append(set);
    chart->addSeries(bars);
    bars->attachAxis(categories);
    bars->attachAxis(amounts);

    // The cumulative line is always drawn; the budget and calendar lines are added only for an
    // account with a budget.
    QList<QLineSeries *> lines{line(TrendChartText::cumulative(), trend.cumulative, QColor(0xED, 0x7D, 0x31), Qt::SolidLine)};
    if (trend.hasBudget) {
        // The budget is drawn as a flat line: with 12 months and a budget of 500, it has twelve
        // points all at 500.
        lines.append(line(TrendChartText::budget(), QVector<double>(trend.monthly.size(), trend.budget),
                          QColor(0x7F, 0x7F, 0x7F), Qt::DashLine));
        lines.append(line(TrendChartText::calendar(), trend.calendarLine(), QColor(0x70, 0xAD, 0x47), Qt::DotLine));
    }
    for (QLineSeries *series : lines) {
        chart->addSeries(series);
        // Lines are laid over the bar categories: point i sits on month i+1.
        series->attachAxis(categories);
        series->attachAxis(amounts);
    }
    // Zero stays in view so that bars and lines start from the same ground.
    double low = 0;
    double high = 0;
    // For example, monthly {120, -30}, cumulative {120, 90} and budget 500 give low -30 and high
    // 500.
    for (const QVector<double> *values : {&trend.monthly, &trend.cumulative})
        for (double v : *values) {
            low = qMin(low, v);
            high = qMax(high, v);
        }
    if (trend.hasBudget) {
        low = qMin(low, trend.budget);
        high = qMax(high, trend.budget);
    }
    // When every value is zero or there are no months, low and high are both 0; the range becomes
    // 0..1 so the axis still has a span.
    if (high == low)
        high = low + 1;
    amounts->setRange(low, high);
    // Widens the range to round tick values, so the axis ends may lie beyond low and high.
    amounts->applyNiceNumbers();
    return chart;
}

QImage renderTrendChart(const AccountTrend &trend, const QSize &size)
{
    // The chart lays itself out only in a shown view; it is shown off screen.
    QChartView view(makeTrendChart(trend));
    view.setRenderHint(QPainter::Antialiasing);
    // The view is shown with this attribute set so it lays out the chart without a window
    // appearing; the view owns the chart and deletes it on return.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(size);
    view.show();
    // Lets the show and resize be handled before the grab, so the picture has the requested size
    // and a laid-out chart.
    QCoreApplication::processEvents();
    return view.grab().toImage();
}

bool saveTrendChartPng(const AccountTrend &trend, const QString &path, const QSize &size)
{
    // The result is false when the image cannot be written to `path`.
    return renderTrendChart(trend, size).save(path, "PNG");
}

} // namespace kestrova

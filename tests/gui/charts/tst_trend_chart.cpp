// The chart of one account, drawn offscreen: its series carry the account's
// figures, the picture is not empty, and its context menu saves a PNG.
#include "core/common/Messenger.h"
#include "gui/charts/TrendChart.h"
#include "gui/charts/TrendChartView.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrova;

namespace {

// Four months of figures for account 5101; cumulative is the running sum of monthly, e.g. 10 + 27
// = 37, then 37 - 8 = 29. The budget is 1200 or 0 to match hasBudget.
AccountTrend officeCosts(bool withBudget)
{
    AccountTrend t;
    t.code = QStringLiteral("5101");
    t.name = QStringLiteral("办公费");
    t.reportMonth = 4;
    t.monthly = {10, 27, -8, 38};
    t.cumulative = {10, 37, 29, 67};
    t.hasBudget = withBudget;
    t.budget = withBudget ? 1200 : 0;
    return t;
}

// Returns null when no series has the name, and also when the one that does is not a line series.
QLineSeries *lineNamed(QChart *chart, const QString &name)
{
    for (QAbstractSeries *s : chart->series())
        if (s->name() == name)
            return qobject_cast<QLineSeries *>(s);
    return nullptr;
}

QVector<double> ys(const QLineSeries *series)
{
    QVector<double> out;
    for (const QPointF &p : series->points())
        out.append(p.y());
    return out;
}

// Counts pixels within 15 of the colour in every channel, so antialiased pixels close to a series
// colour still count.
int pixelsNear(const QImage &image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += qAbs(c.red() - colour.red()) < 16 && qAbs(c.green() - colour.green()) < 16
                && qAbs(c.blue() - colour.blue()) < 16;
        }
    return n;
}

} // namespace

class TrendChartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void seriesCarryTheFigures()
    {
        // The chart is held in a unique_ptr, so the test owns and deletes what makeTrendChart
        // returns.
        std::unique_ptr<QChart> chart(makeTrendChart(officeCosts(true)));
        QCOMPARE(chart->title(), QStringLiteral("5101 办公费 月度执行情况"));
        QBarSeries *bars = nullptr;
        // Keeps the last bar series found; the check below then needs exactly one bar set in it.
        for (QAbstractSeries *s : chart->series())
            if (auto *b = qobject_cast<QBarSeries *>(s))
                bars = b;
        QVERIFY(bars);
        QCOMPARE(bars->barSets().size(), 1);
        QBarSet *set = bars->barSets().first();
        QCOMPARE(set->label(), TrendChartText::monthly());
        QVector<double> monthly;
        for (int i = 0; i < set->count(); ++i)
            monthly.append(set->at(i));
        QCOMPARE(monthly, (QVector<double>{10, 27, -8, 38}));
        QCOMPARE(ys(lineNamed(chart.get(), TrendChartText::cumulative())), (QVector<double>{10, 37, 29, 67}));
        QCOMPARE(ys(lineNamed(chart.get(), TrendChartText::budget())), (QVector<double>{1200, 1200, 1200, 1200}));
        // The expected points equal the budget times the month over twelve, e.g. 1200 × 3 / 12 =
        // 300 for the third month.
        QCOMPARE(ys(lineNamed(chart.get(), TrendChartText::calendar())), (QVector<double>{100, 200, 300, 400}));
        auto *months = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(months);
        // One category per month of figures, four here.
        QCOMPARE(months->categories(), (QStringList{"一月", "二月", "三月", "四月"}));
    }

    // Without a budget there is neither a budget nor a calendar line.
    void noBudgetNoPaceLines()
    {
        std::unique_ptr<QChart> chart(makeTrendChart(officeCosts(false)));
        // Only the monthly bars and the cumulative line remain.
        QCOMPARE(chart->series().size(), 2);
        QVERIFY(!lineNamed(chart.get(), TrendChartText::calendar()));
    }

    void rendersAPicture()
    {
        // The image has exactly the size asked for, here 800 by 500.
        const QImage image = renderTrendChart(officeCosts(true), QSize(800, 500));
        QCOMPARE(image.size(), QSize(800, 500));
        // The pixel counts are loose lower bounds, not exact areas, so small layout changes do not
        // fail the test.
        QVERIFY2(pixelsNear(image, QColor(0x44, 0x72, 0xC4)) > 500, "no bars in the picture");
        QVERIFY2(pixelsNear(image, QColor(0xED, 0x7D, 0x31)) > 50, "no cumulative line in the picture");
    }

    void contextMenuSavesPng()
    {
        QTemporaryDir dir;
        RecordingMessenger messages;
        TrendChartView view(messages);
        view.resize(900, 560);
        view.showTrend(officeCosts(true));
        view.show();
        // The view is exposed on screen before the save action is triggered.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QString path = dir.filePath(QStringLiteral("5101.png"));
        QString proposed;
        // The chooser replaces the file dialog: it records the proposed name and returns the
        // temporary path, so triggering the action writes there with no dialog shown.
        view.setPathChooser([&](QWidget *, const QString &proposal) {
            proposed = proposal;
            return path;
        });
        QCOMPARE(view.contextActions().size(), 1);
        QCOMPARE(view.contextActions().first()->text(), TrendChartView::savePngText());
        view.contextActions().first()->trigger();
        // The proposal is the account code followed by .png.
        QCOMPARE(proposed, QStringLiteral("5101.png"));
        const QImage saved(path);
        QVERIFY(!saved.isNull());
        QVERIFY(pixelsNear(saved, QColor(0x44, 0x72, 0xC4)) > 500);
        // A successful save shows no message at all.
        QCOMPARE(messages.texts(), QStringList());
    }

    void unwritablePathIsTold()
    {
        RecordingMessenger messages;
        TrendChartView view(messages);
        view.showTrend(officeCosts(true));
        // Failure shows both ways: savePng returns false and one message names the path.
        QVERIFY(!view.savePng(QStringLiteral("/nonexistent-folder/x.png")));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("/nonexistent-folder/x.png")));
    }
};

QTEST_MAIN(TrendChartTest)
#include "tst_trend_chart.moc"

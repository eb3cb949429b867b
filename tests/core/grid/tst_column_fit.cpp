// Column widths on a grid narrower than its design: the text columns give up
// width, the figures stay in sight.
#include "core/grid/ColumnFit.h"

#include <QTest>

#include <numeric>

using namespace kestrova;

namespace {

// The report's design widths (twips): icon, 序, 科目代号, 科目名称, four
// figures, 备注, two hidden formula columns.
const QVector<int> report{400, 500, 2500, 4000, 1800, 1800, 1800, 1200, 4000, 0, 0};
const QVector<ShrinkableColumn> textColumns{{2, 1200}, {3, 2000}, {8, 1500}};

int sum(const QVector<int> &v, int count)
{
    return std::accumulate(v.cbegin(), v.cbegin() + count, 0);
}

} // namespace

class ColumnFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fits_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<QVector<int>>("expected");
        QTest::newRow("room for the design") << 20000 << report;
        QTest::newRow("exactly the design") << 18000 << report;
        QTest::newRow("a little short: each gives in proportion")
            << 17420 << QVector<int>{400, 500, 2370, 3800, 1800, 1800, 1800, 1200, 3750, 0, 0};
        QTest::newRow("1024 x 768: all at their minimum")
            << 11150 << QVector<int>{400, 500, 1200, 2000, 1800, 1800, 1800, 1200, 1500, 0, 0};
        QTest::newRow("nothing left to give") << 100 << QVector<int>{400, 500, 1200, 2000, 1800, 1800, 1800, 1200, 1500, 0, 0};
    }
    void fits()
    {
        QFETCH(int, available);
        QFETCH(QVector<int>, expected);
        const QVector<int> widths = fittedColumnWidths(report, available, textColumns);
        QCOMPARE(widths, expected);
    }

    void atTheSmallScreenTheFiguresAndRatioStayInSight()
    {
        const QVector<int> widths = fittedColumnWidths(report, 11150, textColumns);
        QVERIFY(sum(widths, 8) <= 11150); // up to 预算占比 %
    }

    void aColumnAtItsMinimumOrUnknownGivesNothing()
    {
        const QVector<int> design{1000, 1000};
        QCOMPARE(fittedColumnWidths(design, 1500, {{0, 1000}, {7, 10}}), design);
        QCOMPARE(fittedColumnWidths(design, 1500, {}), design);
    }
};

QTEST_APPLESS_MAIN(ColumnFitTest)
#include "tst_column_fit.moc"

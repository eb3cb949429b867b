// The view panel of the report window on a small company: each view shows its
// grid; the twelve months chart the account clicked in their grid; 同比 says
// when last year is missing.
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/report/StatisticsRun.h"
#include "core/views/PaceView.h"
#include "core/views/TrendView.h"
#include "gui/charts/TrendChartView.h"
#include "gui/views/ViewPanel.h"
#include "gui/widgets/GridView.h"

#include "ReportFixture.h"

#include <QLabel>
#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Department code used both by the fixture data and by every report target the tests hand to the
// panel.
const QString Dept = QStringLiteral("0101");

// Two accounts of the 2026 plan with 1200 budgeted each; the loop pays 100 in January and 300 in
// March to 5101 and 200 in February to 5102, always on the fifth, which gives the monthly figures
// the trend test expects.
void buildCompany(ReportFixture &f)
{
    const QVariant none;
    f.department(Dept, QStringLiteral("锦绣花园"));
    // The value returned for the plan is passed to each account below as the plan it belongs to.
    const qint64 s = f.plan(QStringLiteral("P2026"), Dept, QStringLiteral("2026"));
    f.account(s, QStringLiteral("P2026"), 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), none, 1200);
    f.account(s, QStringLiteral("P2026"), 2, QStringLiteral("5102"), QStringLiteral("差旅费"), QStringLiteral("支出预算"), none, 1200);
    for (int m = 1; m <= 3; ++m)
        f.paidClaim(Dept, m == 2 ? QStringLiteral("5102") : QStringLiteral("5101"), 100 * m, ReportFixture::day(2026, m, 5));
}

} // namespace

// The database and the March report are built once in initTestCase and used by every slot; each
// slot makes its own panel and messenger.
class ViewPanelTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    std::unique_ptr<Database> db;
    GridModel report;
    RunResult run;
    // March, so the trend figures below hold three months each.
    const ReportPeriod period{QStringLiteral("2026"), QStringLiteral("03")};

private Q_SLOTS:
    void initTestCase()
    {
        buildCompany(f);
        db = f.db.open();
        RecordingMessenger messages;
        // A run that does not complete fails the whole test case here, before any view is shown.
        run = runReportForDepartment(*db, Dept, period.year, period.month, report, messages);
        QCOMPARE(int(run.outcome), int(RunOutcome::Completed));
    }

    void paceShowsItsMarks()
    {
        RecordingMessenger messages;
        ViewPanel panel(*db, messages);
        panel.resize(1000, 700);
        panel.show();
        // The pace view shows only its grid: row 1 carries the expense-ahead marker text and
        // colour, while chart and note stay hidden.
        QVERIFY(panel.showView(ViewKind::Pace, ReportTarget{Dept, run.deptName, false}, period, report, run.planNumber));
        QCOMPARE(panel.grid().TextMatrix(1, PaceColumn::Marker), paceExpenseAheadText());
        QCOMPARE(panel.grid().backColorAt(1, PaceColumn::Ratio), PaceColor::ExpenseAhead);
        QVERIFY(panel.chartView()->isHidden());
        QVERIFY(panel.noteLabel()->isHidden());
    }

    // The fixture has no plan for the year before, so the compare view shows its note and still
    // succeeds, sending nothing to the messenger.
    void compareSaysLastYearIsMissing()
    {
        RecordingMessenger messages;
        ViewPanel panel(*db, messages);
        panel.show();
        QVERIFY(panel.showView(ViewKind::Compare, ReportTarget{Dept, run.deptName, false}, period, report, run.planNumber));
        QVERIFY(panel.noteLabel()->isVisible());
        QCOMPARE(panel.noteLabel()->text(), QStringLiteral("2025年没有已审批的预算计划，只显示本年数据"));
        QCOMPARE(messages.texts(), QStringList());
    }

    void trendChartsTheClickedAccount()
    {
        RecordingMessenger messages;
        ViewPanel panel(*db, messages);
        panel.resize(1000, 700);
        panel.show();
        // Waits until the panel is on screen so the grid is laid out before the click below.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(panel.showView(ViewKind::Trend, ReportTarget{Dept, run.deptName, false}, period, report, run.planNumber));
        QVERIFY(panel.chartView()->isVisible());
        // Before any click the chart follows 5101, whose months come from the January and March
        // claims: 100, 0, 300.
        QCOMPARE(panel.chartView()->trend().code, QStringLiteral("5101"));
        QCOMPARE(panel.chartView()->trend().monthly, (QVector<double>{100, 0, 300}));

        GridView *view = panel.gridView();
        // Row 2 of the trend grid is 5102; clicking its name switches the chart, and the
        // cumulative line adds up the months: 0, 0+200, 200+0.
        const QRect cell = view->cellRect(2, TrendColumn::AccountName);
        // Mouse positions are relative to the viewport, so its offset inside the view is
        // subtracted from the cell rectangle.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center() - view->viewport()->pos());
        QCOMPARE(panel.chartView()->trend().code, QStringLiteral("5102"));
        QCOMPARE(panel.chartView()->trend().monthly, (QVector<double>{0, 200, 0}));
        QCOMPARE(panel.chartView()->trend().cumulative, (QVector<double>{0, 200, 200}));

        // Shown again (a new run), the chart keeps its account.
        QVERIFY(panel.showView(ViewKind::Trend, ReportTarget{Dept, run.deptName, false}, period, report, run.planNumber));
        QCOMPARE(panel.chartView()->trend().code, QStringLiteral("5102"));
    }
};

QTEST_MAIN(ViewPanelTest)
#include "tst_view_panel.moc"

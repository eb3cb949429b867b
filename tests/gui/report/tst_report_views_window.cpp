// The report window's view tabs driven like a user: the report stays the
// default; a tab shows a view of the report shown, computed again after each
// run; an account clicked in the report is the one the twelve months chart.
#include "core/common/Messenger.h"
#include "core/database/Database.h"
#include "core/grid/GridModel.h"
#include "core/views/PaceView.h"
#include "core/views/TrendView.h"
#include "gui/charts/TrendChartView.h"
#include "gui/report/frmOrvanta.h"
#include "gui/views/ViewPanel.h"
#include "gui/widgets/GridView.h"
#include "ReportCompany.h"
#include "ReportWindowProbe.h"

#include <QTabBar>
#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

UserContext auditor()
{
    UserContext u;
    u.EmployeeName = QStringLiteral("张三");
    u.DeptCode = Dept;
    u.HasSpecialAudit = true;
    return u;
}

QTabBar *tabs(const frmOrvanta &w)
{
    return control<QTabBar>(w, "ViewTabs");
}

ViewPanel *panel(const frmOrvanta &w)
{
    return control<ViewPanel>(w, "ViewPanel");
}

} // namespace

class ReportViewsWindowTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    std::unique_ptr<Database> conn;

private Q_SLOTS:
    void initTestCase()
    {
        buildSmallCompany(f);
        conn = f.db.open();
    }

    void reportIsTheDefaultAndViewsFollowTheRun()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 15));
        w.resize(1600, 1000);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const ReportWindowProbe p{w};
        QCOMPARE(tabs(w)->count(), 4);
        QCOMPARE(tabs(w)->tabText(0), QStringLiteral("月度报表"));
        QCOMPARE(tabs(w)->tabText(3), QStringLiteral("月度趋势"));
        QCOMPARE(w.shownView(), -1);

        // A tab before any report: an empty view, no message.
        tabs(w)->setCurrentIndex(1);
        QVERIFY(panel(w)->isVisible());
        QCOMPARE(panel(w)->grid().Rows(), 1);
        tabs(w)->setCurrentIndex(0);

        p.clickDepartment(Dept);
        QVERIFY(p.reportView()->isVisible());
        QVERIFY(!panel(w)->isVisible());
        QCOMPARE(w.reportGrid().Rows(), 8);

        tabs(w)->setCurrentIndex(1); // 执行进度
        QVERIFY(panel(w)->isVisible());
        QVERIFY(!p.reportView()->isVisible());
        QCOMPARE(panel(w)->geometry(), p.reportView()->geometry());
        QCOMPARE(panel(w)->kind(), ViewKind::Pace);
        QCOMPARE(panel(w)->grid().TextMatrix(1, PaceColumn::YearToDate), QStringLiteral("50.00"));
        QCOMPARE(panel(w)->grid().TextMatrix(1, PaceColumn::Calendar), QStringLiteral("25.00%"));

        // A new run with another month while the view is chosen computes it again.
        p.monthChoice()->setCurrentText(QStringLiteral("06"));
        QTest::mouseClick(p.statisticsButton(), Qt::LeftButton);
        QCOMPARE(panel(w)->grid().TextMatrix(1, PaceColumn::Calendar), QStringLiteral("50.00%"));

        tabs(w)->setCurrentIndex(0);
        QVERIFY(p.reportView()->isVisible());
        QVERIFY(!panel(w)->isVisible());
        QCOMPARE(messages.texts(), QStringList());
    }

    void trendChartsTheAccountClickedInTheReport()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 15));
        w.resize(1024, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const ReportWindowProbe p{w};
        p.clickDepartment(Dept);
        // Row 7 (8002 收入合计) is a visible summary row.
        ReportWindowProbe::clickCell(p.reportView(), 7, 3);
        tabs(w)->setCurrentIndex(3);
        QCOMPARE(panel(w)->kind(), ViewKind::Trend);
        QVERIFY(panel(w)->chartView()->isVisible());
        QCOMPARE(panel(w)->chartView()->trend().code, QStringLiteral("8002"));
        QCOMPARE(panel(w)->chartView()->trend().monthly, (QVector<double>{60, 0, 85}));
        QCOMPARE(panel(w)->grid().TextMatrix(7, TrendColumn::yearToDate(3)), QStringLiteral("145.00"));
        // To look at the window: KESTROVA_KEEP_PICTURES=<folder>.
        if (const QString keep = qEnvironmentVariable("KESTROVA_KEEP_PICTURES"); !keep.isEmpty()) {
            w.grab().save(keep + QStringLiteral("/views-1024.png"));
            w.resize(1600, 1000);
            QCoreApplication::processEvents();
            w.grab().save(keep + QStringLiteral("/views-1600.png"));
        }
    }
};

QTEST_MAIN(ReportViewsWindowTest)
#include "tst_report_views_window.moc"

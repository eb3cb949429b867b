// The pace view: balance, calendar pace and which rows are marked.
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"
#include "core/views/PaceView.h"
#include "core/views/ViewRun.h"

#include "ReportFixture.h"

#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// A report grid of one computed row.
void oneRowReport(GridModel &grid, const QString &ytd, const QString &budget, const QString &formula)
{
    // Row 0 is left as 报表表格初始化 sets it; row 1 is the only account row.
    报表表格初始化(grid);
    grid.setRows(2);
    grid.setTextMatrix(1, ReportColumn::Sequence, QStringLiteral("1"));
    grid.setTextMatrix(1, ReportColumn::AccountCode, QStringLiteral("5101"));
    grid.setTextMatrix(1, ReportColumn::AccountName, QStringLiteral("办公费"));
    grid.setTextMatrix(1, ReportColumn::YearToDate, ytd);
    grid.setTextMatrix(1, ReportColumn::Budget, budget);
    grid.setTextMatrix(1, ReportColumn::Formula, formula);
    // The same formula text goes to both formula columns.
    grid.setTextMatrix(1, ReportColumn::ShownFormula, formula);
}

} // namespace

// Judges single report rows by budget kind and month, then runs a whole department to check
// formula rows.
class PaceViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void marks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("ytd");
        QTest::addColumn<QString>("budget");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("calendar");

        const QString ahead = paceExpenseAheadText();
        const QString behind = paceIncomeBehindText();
        // Calendar pace is month/12: March gives 3/12 = 25.00%. Balance is budget minus to date:
        // 200 - 60 = 140. Spending 60/200 = 30% is ahead of 25%, so it is marked.
        QTest::newRow("expense ahead of March") << "支出预算" << "60.00" << "200.00" << 3 << ahead << "140.00" << "25.00%";
        // 50/200 is exactly 25%, so no mark.
        QTest::newRow("expense exactly on the calendar") << "支出预算" << "50.00" << "200.00" << 3 << "" << "150.00" << "25.00%";
        // One cent over the calendar pace is marked already.
        QTest::newRow("expense one cent ahead") << "支出预算" << "50.01" << "200.00" << 3 << ahead << "149.99" << "25.00%";
        QTest::newRow("expense behind") << "支出预算" << "40.00" << "200.00" << 3 << "" << "160.00" << "25.00%";
        // Over budget the balance turns negative, 200 - 260 = -60, and December's pace is 100.00%.
        QTest::newRow("expense over budget") << "支出预算" << "260.00" << "200.00" << 12 << ahead << "-60.00" << "100.00%";
        QTest::newRow("income behind") << "收入预算" << "40.00" << "200.00" << 3 << behind << "160.00" << "25.00%";
        QTest::newRow("income ahead") << "收入预算" << "60.00" << "200.00" << 3 << "" << "140.00" << "25.00%";
        // One month is 1/12 = 8.33%; income with nothing in yet is marked behind.
        QTest::newRow("income nothing yet: behind although no ratio")
            << "收入预算" << "0.00" << "200.00" << 1 << behind << "200.00" << "8.33%";
        // This kind is judged like income: 10/200 = 5% behind June's 50.00% is marked.
        QTest::newRow("collected on behalf behind, like income") << "代收代付" << "10.00" << "200.00" << 6 << behind << "190.00" << "50.00%";
        QTest::newRow("collected on behalf ahead") << "代收代付" << "150.00" << "200.00" << 6 << "" << "50.00" << "50.00%";
        // Without a budget there is neither balance nor pace.
        QTest::newRow("no budget: no pace, no balance") << "支出预算" << "50.00" << "" << 3 << "" << "" << "";
        // A negative budget still gets a balance, -100 - 50 = -150, but is never marked.
        QTest::newRow("negative budget is not judged") << "支出预算" << "50.00" << "-100.00" << 3 << "" << "-150.00" << "25.00%";
        QTest::newRow("no kind: never marked") << "" << "" << "200.00" << 3 << "" << "200.00" << "25.00%";
    }
    void marks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, ytd);
        QFETCH(QString, budget);
        QFETCH(int, month);
        QFETCH(QString, marker);
        QFETCH(QString, balance);
        QFETCH(QString, calendar);
        GridModel report;
        oneRowReport(report, ytd, budget, QString());
        GridModel view;
        buildPaceView(report, {{1, PlanRow{kind, true}}}, month, view);
        QCOMPARE(view.Rows(), 2);
        QCOMPARE(view.Cols(), PaceColumn::Count);
        QCOMPARE(view.TextMatrix(1, PaceColumn::Marker), marker);
        QCOMPARE(view.TextMatrix(1, PaceColumn::Balance), balance);
        QCOMPARE(view.TextMatrix(1, PaceColumn::Calendar), calendar);
        QCOMPARE(view.TextMatrix(1, PaceColumn::YearToDate), ytd);
        QCOMPARE(view.TextMatrix(1, PaceColumn::Budget), budget);
        // The marker's colour follows the kind: spending ahead for expense rows, income behind for
        // the other marked kinds, normal where no marker is.
        const GridColor expected = marker.isEmpty() ? ReportColor::Normal
            : kind == QStringLiteral("支出预算")    ? PaceColor::ExpenseAhead
                                                    : PaceColor::IncomeBehind;
        QCOMPARE(view.backColorAt(1, PaceColumn::Ratio), expected);
        QCOMPARE(view.backColorAt(1, PaceColumn::Marker), expected);
    }

    // Formula rows are judged by the kind their budget detail carries, not by
    // the remark, which shows the formula.
    void formulaRowsFollowTheirKind()
    {
        ReportFixture f;
        f.department(QStringLiteral("0101"), QStringLiteral("锦绣花园"));
        const QString plan = QStringLiteral("P1");
        const qint64 sys = f.plan(plan, QStringLiteral("0101"), QStringLiteral("2026"));
        const QVariant none;
        f.account(sys, plan, 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), none, 100);
        // A formula row carrying the expense kind is judged like the accounts it sums.
        f.account(sys, plan, 2, QStringLiteral("5000"), QStringLiteral("费用合计"), QStringLiteral("支出预算"),
                  QStringLiteral("R1E"), 100);
        // A formula row with no kind is never marked; its ratio is still 60/100 = 60.00%.
        f.account(sys, plan, 3, QStringLiteral("0001"), QStringLiteral("结果"), none, QStringLiteral("R1E"), 100);
        f.paidClaim(QStringLiteral("0101"), QStringLiteral("5101"), 60, ReportFixture::day(2026, 3, 5));
        auto db = f.db.open();

        GridModel view;
        RecordingMessenger messages;
        const ViewResult result = runViewForDepartment(
            *db, ViewRequest{.kind = ViewKind::Pace, .period = ReportPeriod{QStringLiteral("2026"), QStringLiteral("03")}},
            QStringLiteral("0101"), view, messages);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(int(result.outcome), int(RunOutcome::Completed));
        // A header and the three plan rows.
        QCOMPARE(view.Rows(), 4);
        QCOMPARE(view.TextMatrix(1, PaceColumn::Marker), paceExpenseAheadText());
        QCOMPARE(view.TextMatrix(2, PaceColumn::Marker), paceExpenseAheadText());
        QCOMPARE(view.TextMatrix(2, PaceColumn::Remark), QStringLiteral("公式=R1E"));
        QCOMPARE(view.TextMatrix(3, PaceColumn::Marker), QString());
        QCOMPARE(view.TextMatrix(3, PaceColumn::Ratio), QStringLiteral("60.00%"));
        // Summary rows keep the report's colours where no mark is.
        QCOMPARE(view.foreColorAt(3, PaceColumn::AccountCode), ReportColor::FormulaText);
        QCOMPARE(view.backColorAt(3, PaceColumn::Ratio), ReportColor::FormulaBack);
    }
};

QTEST_GUILESS_MAIN(PaceViewTest)
#include "tst_pace_view.moc"

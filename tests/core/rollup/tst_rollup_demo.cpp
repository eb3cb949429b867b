// Roll-ups of the demo company: each equals the sum of its departments' own
// reports, account by account, whatever account systems they use.
#include "core/grid/GridModel.h"
#include "core/database/Connection.h"
#include "core/report/ReportTsv.h"
#include "core/report/StatisticsRun.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupRun.h"
#include "core/rollup/RollupScope.h"
#include "core/grid/ReportColumns.h"
#include "core/common/Messenger.h"
#include "core/database/CountingDatabase.h"
#include "core/views/ViewGrid.h"
#include "core/views/ViewReadAhead.h"
#include "core/views/ViewRun.h"
#include "core/workbook/BatchExport.h"
#include "demo/DemoFacts.h"
#include "demo/DemoGenerator.h"

#include "RollupChecks.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace facts = kestrova::demo::facts;

// Builds one demo database in a temporary folder before any test and checks roll-ups, batch
// exports and read-ahead figures against what each department's own run gives on that same
// database.
class RollupDemoTest : public QObject {
    Q_OBJECT

private:
    // Holds the demo database and the workbooks the batch tests write, and is removed together
    // with the test object.
    QTemporaryDir dir;
    // Opened once in initTestCase and used by every test after it, directly or wrapped in a
    // counting database.
    std::unique_ptr<Database> conn;
    // Every period in these tests uses this year, so it must match the year the demo data is
    // generated for.
    const QString year = QStringLiteral("2024");

private Q_SLOTS:
    void initTestCase()
    {
        const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
        demo::createDemoDatabase(path, 1, 1, year.toInt());
        conn = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + path);
        // A failure in initTestCase makes Qt Test skip the remaining tests, so none of them goes
        // on to dereference an empty connection.
        QVERIFY(conn);
    }

    // The three rows cover the whole company, a region and a region that gained a department, in
    // months at the start, middle and end of the year.
    void rollupIsTheSumOfItsDepartments_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("month");
        QTest::newRow("company, June") << QString::fromLatin1(facts::companyCode) << QStringLiteral("06");
        QTest::newRow("region, January") << QStringLiteral("0105") << QStringLiteral("01");
        QTest::newRow("region with a moved department, December") << QStringLiteral("0107") << QStringLiteral("12");
    }
    void rollupIsTheSumOfItsDepartments()
    {
        QFETCH(QString, dept);
        QFETCH(QString, month);
        const ReportPeriod period{year, month};
        StatisticsLeafReports reports(*conn, period);
        GridModel grid;
        const RollupResult result = runRollup(*conn, dept, RollupAccess{true, QString()}, reports, grid);
        QCOMPARE(int(result.outcome), int(RollupOutcome::Completed));
        // More than one summed department keeps the check below from passing on a single report
        // compared with itself.
        QVERIFY(result.summary.summed > 1);
        // The helper returns an empty string when the roll-up matches its leaves account by
        // account, and otherwise a description that QVERIFY2 prints.
        const QString problem = rollupDiffersFromLeaves(*conn, dept, period, grid);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void everySummaryRowIsItsFormula()
    {
        // Every region and the company, every month: each formula row shows
        // its formula over the roll-up's own rows, and every row a
        // department shows expanded or grouped is shown and grouped there.
        const QVector<DeptNode> nodes = 部门树加载(readDepartmentList(*conn, true, QString()), true);
        int checked = 0;
        for (int m = 1; m <= 12; ++m) {
            // Pads the month to two digits, so 1 becomes "01" and 12 stays "12", the form the
            // other tests pass by hand.
            const ReportPeriod period{year, QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'))};
            // One source of leaf reports per month is shared by every summary node of that month.
            StatisticsLeafReports reports(*conn, period);
            for (int i = 0; i < nodes.size(); ++i) {
                // Leaves have no roll-up of their own, so only nodes with children are checked.
                if (!nodes.at(i).hasChildren)
                    continue;
                GridModel grid;
                const RollupResult result = rollupOfNode(nodes, i, reports, grid);
                // Roll-ups that do not complete are skipped and not counted; the check after the
                // loop keeps this from passing with everything skipped.
                if (result.outcome != RollupOutcome::Completed)
                    continue;
                QStringList leaves;
                for (int leaf : leafNodesBelow(nodes, i))
                    leaves << nodes.at(leaf).code;
                // Every failure message is prefixed with the node code and the period, so a
                // failing month and node can be found among the twelve-month loop.
                const QString where = nodes.at(i).code + QLatin1Char(' ') + period.yearMonth() + QStringLiteral(": ");
                QString problem = formulaRowDisagrees(grid, result.summary.summed);
                QVERIFY2(problem.isEmpty(), qPrintable(where + problem));
                problem = rowHiddenInRollup(grid, leaves, reports);
                QVERIFY2(problem.isEmpty(), qPrintable(where + problem));
                ++checked;
            }
        }
        // Twelve months with at least three completed roll-ups each on average; a tree or data
        // change that leaves fewer would fail here.
        QVERIFY(checked >= 12 * 3);
    }

    void accountsOfTwoSystemsAndRates()
    {
        StatisticsLeafReports reports(*conn, ReportPeriod{year, QStringLiteral("06")});
        GridModel grid;
        runRollup(*conn, QString::fromLatin1(facts::companyCode), RollupAccess{true, QString()}, reports, grid);
        // 4001 names both accounts 400101, the residential and the office one.
        QList<int> rows400101;
        int row4001 = -1;
        int rowRate = -1;
        // Starts at row 1, so row 0 is never read as an account.
        for (int row = 1; row < grid.Rows(); ++row) {
            const QString code = grid.TextMatrix(row, ReportColumn::AccountCode);
            if (code == QLatin1String("400101"))
                rows400101 << row;
            else if (code == QLatin1String("4001"))
                row4001 = row;
            else if (grid.TextMatrix(row, ReportColumn::AccountName).contains(QStringLiteral("出租率")))
                rowRate = row;
        }
        // Two separate rows coded 400101 show the roll-up keeps the accounts of the two systems
        // apart rather than merging them by code.
        QCOMPARE(rows400101.size(), 2);
        const QString formula = grid.TextMatrix(row4001, ReportColumn::Formula);
        // Formulas name rows as R<row>E, so a 400101 on row 12 must appear in 4001's formula as
        // "R12E".
        for (int row : rows400101)
            QVERIFY2(formula.contains(QStringLiteral("R%1E").arg(row)), qPrintable(formula));
        // The occupancy rates of the office buildings are not added up.
        QVERIFY(rowRate > 0);
        // An empty budget cell and the not-summed remark show the rate row was carried over
        // without adding the departments' rates.
        QCOMPARE(grid.TextMatrix(rowRate, ReportColumn::Budget), QString());
        QCOMPARE(grid.TextMatrix(rowRate, ReportColumn::Remark), rateNotSummedText());
    }

    void companyNamesTheDepartmentsLeftOut()
    {
        StatisticsLeafReports reports(*conn, ReportPeriod{year, QStringLiteral("06")});
        GridModel grid;
        const RollupResult result =
            runRollup(*conn, QString::fromLatin1(facts::companyCode), RollupAccess{true, QString()}, reports, grid);
        QStringList gaps;
        // Each gap becomes "code reason"; QStringList comparison is ordered, so the gaps must also
        // come in this order.
        for (const RollupGap &gap : result.summary.gaps)
            gaps << gap.deptCode + QLatin1Char(' ') + gap.reason;
        QCOMPARE(gaps, (QStringList{QStringLiteral("010705 没有已审批的预算计划"),
                                    QStringLiteral("010706 预算计划尚未审批")}));
        // The department moved to the northern region counts there, once;
        // the ended one not at all.
        QStringList codes;
        // Contributions are grouped per row, so a department appears many times; each code is kept
        // once.
        for (const auto &row : result.summary.contributions)
            for (const RollupContribution &c : row)
                if (!codes.contains(c.deptCode))
                    codes << c.deptCode;
        QCOMPARE(codes.count(QString::fromLatin1(facts::movedDepartment)), 1);
        QVERIFY(!codes.contains(QString::fromLatin1(facts::endedDepartment)));
        // The summed count must equal the distinct contributing departments, so no department is
        // counted twice and none is counted without contributing.
        QCOMPARE(result.summary.summed, int(codes.size()));
    }

    void oneDepartmentsRollupIsItsOwnReport()
    {
        // A roll-up over a single leaf has nothing to add, so it must equal that department's own
        // report cell for cell.
        const QString dept = QString::fromLatin1(facts::busiestDepartment);
        StatisticsLeafReports reports(*conn, ReportPeriod{year, QStringLiteral("06")});
        GridModel rollup;
        runRollup(*conn, dept, RollupAccess{true, QString()}, reports, rollup);
        GridModel own;
        RecordingMessenger messages;
        QCOMPARE(int(runReportForDepartment(*conn, dept, year, QStringLiteral("06"), own, messages).outcome),
                 int(RunOutcome::Completed));
        // The TSV text holds every cell, so equal text means equal grids.
        QCOMPARE(reportGridTsv(rollup), reportGridTsv(own));
    }

    // Over a wide-area link every statement costs tens of milliseconds: what
    // a roll-up or a batch sends must not grow with the departments.
    void statementsOfTheCompany_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<int>("most");
        // Each row's number is the most statements the work may send; the view batches are allowed
        // more than the roll-up and the plain batch.
        QTest::newRow("roll-up of the company") << QStringLiteral("rollup") << 12;
        QTest::newRow("batch") << QStringLiteral("batch") << 12;
        QTest::newRow("batch of 执行进度") << QStringLiteral("pace") << 20;
        QTest::newRow("batch of 同比") << QStringLiteral("compare") << 20;
        QTest::newRow("batch of 月度趋势") << QStringLiteral("trend") << 20;
    }
    void statementsOfTheCompany()
    {
        QFETCH(QString, work);
        QFETCH(int, most);
        // All work below goes through this wrapper so that its count covers every statement sent.
        CountingDatabase counting(*conn);
        const QString month = QStringLiteral("06");
        if (work == QLatin1String("rollup")) {
            StatisticsLeafReports reports(counting, ReportPeriod{year, month});
            GridModel grid;
            const RollupResult result = runRollup(counting, QString::fromLatin1(facts::companyCode),
                                                  RollupAccess{true, QString()}, reports, grid);
            QCOMPARE(int(result.outcome), int(RollupOutcome::Completed));
        } else {
            BatchRequest request{year, month, dir.filePath(work + QStringLiteral(".xlsx")), {}};
            // Only the plain batch writes no view; the other words name the view the batch also
            // writes.
            request.writesView = work != QLatin1String("batch");
            viewKindFromWord(work, &request.view);
            // The progress callback ignores every message.
            const BatchOutcome outcome = runBatchExport(counting, request, [](const QString &) {});
            // More than twenty sheets shows the batch covered many departments, so a count under
            // the limit means the statements did not grow with them.
            QVERIFY(outcome.sheets.size() > 20);
        }
        QVERIFY2(counting.count() <= most, qPrintable(QStringLiteral("%1 statements").arg(counting.count())));
    }

    // A batch's view made from what it read ahead for every department is the
    // department's own view.
    void viewsReadAheadAreTheirOwn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("执行进度") << int(ViewKind::Pace);
        QTest::newRow("同比") << int(ViewKind::Compare);
        QTest::newRow("月度趋势") << int(ViewKind::Trend);
    }
    void viewsReadAheadAreTheirOwn()
    {
        QFETCH(int, kind);
        const ReportPeriod period{year, QStringLiteral("06")};
        const QVector<DeptNode> nodes = 部门树加载(readDepartmentList(*conn, true, QString()), true);
        QStringList leaves;
        for (const DeptNode &node : nodes)
            if (!node.hasChildren)
                leaves << node.code;
        // Figures for all leaves are read once and then shared by every target run below.
        const SharedFigures shared = readSharedFigures(*conn, leaves, period);
        QVector<ViewReadAheadRun> runs;
        // Only leaves with an approved plan get a read-ahead run; leaves without one are still
        // compared below, through the ordinary path.
        for (const QString &leaf : std::as_const(leaves))
            if (const QString plan = shared.plans().approvedPlan(leaf); !plan.isEmpty())
                runs.append({plan, leaf});
        QVERIFY(runs.size() > 20);
        const ViewReadAhead ahead =
            ViewReadAhead::read(*conn, ViewKind(kind), period, period.monthNumber(), runs, leaves);
        for (const DeptNode &node : nodes) {
            if (node.hasChildren)
                continue;
            RecordingMessenger ownMessages;
            GridModel ownView;
            // The reference: a view built for one department on its own.
            const ViewResult own =
                runViewForDepartment(*conn, ViewRequest{ViewKind(kind), period}, node.code, ownView, ownMessages);
            RecordingMessenger messages;
            GridModel view;
            // The same view built through the set-based path from the shared figures and the
            // read-ahead; outcome, message, note, cells and trend months must all match the
            // reference.
            const ViewResult read = runViewForTarget(
                *conn, ViewRequest{ViewKind(kind), period, false, RunOptions{StatementPath::SetBased, &shared}, &ahead},
                ReportTarget{node.code, node.name, false}, view, messages);
            QCOMPARE(int(read.outcome), int(own.outcome));
            QCOMPARE(read.message, own.message);
            QCOMPARE(read.note, own.note);
            QCOMPARE(viewGridTsv(view), viewGridTsv(ownView));
            QCOMPARE(read.trend.month, own.trend.month);
            QCOMPARE(read.trend.toDate, own.trend.toDate);
        }
    }

    void everyLeafReadAheadIsItsOwnReport()
    {
        const QVector<DeptNode> nodes = 部门树加载(readDepartmentList(*conn, true, QString()), true);
        for (const QString &month : {QStringLiteral("01"), QStringLiteral("06")}) {
            QStringList leaves;
            for (const DeptNode &node : nodes)
                if (!node.hasChildren)
                    leaves << node.code;
            StatisticsLeafReports reports(*conn, ReportPeriod{year, month});
            // Reads every leaf's report in one go before any single report is asked for.
            reports.readAhead(leaves);
            for (const DeptNode &node : nodes) {
                if (node.hasChildren)
                    continue;
                GridModel own;
                RecordingMessenger messages;
                const RunResult run = runReportForDepartment(*conn, node.code, year, month, own, messages);
                const LeafReport &report = reports.reportFor(node.code, node.name);
                QCOMPARE(int(report.outcome), int(run.outcome));
                QCOMPARE(report.message, run.message);
                // A run that does not complete has no grid to compare, so only its outcome and
                // message are checked.
                if (run.outcome == RunOutcome::Completed)
                    QCOMPARE(reportGridTsv(*report.grid), reportGridTsv(own));
            }
        }
    }
};

QTEST_GUILESS_MAIN(RollupDemoTest)
#include "tst_rollup_demo.moc"

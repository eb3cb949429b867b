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
#include "demo/DemoFacts.h"
#include "demo/DemoGenerator.h"

#include "RollupChecks.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace facts = kestrova::demo::facts;

class RollupDemoTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<Database> conn;
    const QString year = QStringLiteral("2024");

private Q_SLOTS:
    void initTestCase()
    {
        const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
        demo::createDemoDatabase(path, 1, 1, year.toInt());
        conn = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + path);
        QVERIFY(conn);
    }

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
        QVERIFY(result.summary.summed > 1);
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
            const ReportPeriod period{year, QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'))};
            StatisticsLeafReports reports(*conn, period);
            for (int i = 0; i < nodes.size(); ++i) {
                if (!nodes.at(i).hasChildren)
                    continue;
                GridModel grid;
                const RollupResult result = rollupOfNode(nodes, i, reports, grid);
                if (result.outcome != RollupOutcome::Completed)
                    continue;
                QStringList leaves;
                for (int leaf : leafNodesBelow(nodes, i))
                    leaves << nodes.at(leaf).code;
                const QString where = nodes.at(i).code + QLatin1Char(' ') + period.yearMonth() + QStringLiteral(": ");
                QString problem = formulaRowDisagrees(grid, result.summary.summed);
                QVERIFY2(problem.isEmpty(), qPrintable(where + problem));
                problem = rowHiddenInRollup(grid, leaves, reports);
                QVERIFY2(problem.isEmpty(), qPrintable(where + problem));
                ++checked;
            }
        }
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
        for (int row = 1; row < grid.Rows(); ++row) {
            const QString code = grid.TextMatrix(row, ReportColumn::AccountCode);
            if (code == QLatin1String("400101"))
                rows400101 << row;
            else if (code == QLatin1String("4001"))
                row4001 = row;
            else if (grid.TextMatrix(row, ReportColumn::AccountName).contains(QStringLiteral("出租率")))
                rowRate = row;
        }
        QCOMPARE(rows400101.size(), 2);
        const QString formula = grid.TextMatrix(row4001, ReportColumn::Formula);
        for (int row : rows400101)
            QVERIFY2(formula.contains(QStringLiteral("R%1E").arg(row)), qPrintable(formula));
        // The occupancy rates of the office buildings are not added up.
        QVERIFY(rowRate > 0);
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
        for (const RollupGap &gap : result.summary.gaps)
            gaps << gap.deptCode + QLatin1Char(' ') + gap.reason;
        QCOMPARE(gaps, (QStringList{QStringLiteral("010705 没有已审批的预算计划"),
                                    QStringLiteral("010706 预算计划尚未审批")}));
        // The department moved to the northern region counts there, once;
        // the ended one not at all.
        QStringList codes;
        for (const auto &row : result.summary.contributions)
            for (const RollupContribution &c : row)
                if (!codes.contains(c.deptCode))
                    codes << c.deptCode;
        QCOMPARE(codes.count(QString::fromLatin1(facts::movedDepartment)), 1);
        QVERIFY(!codes.contains(QString::fromLatin1(facts::endedDepartment)));
        QCOMPARE(result.summary.summed, int(codes.size()));
    }

    void oneDepartmentsRollupIsItsOwnReport()
    {
        const QString dept = QString::fromLatin1(facts::busiestDepartment);
        StatisticsLeafReports reports(*conn, ReportPeriod{year, QStringLiteral("06")});
        GridModel rollup;
        runRollup(*conn, dept, RollupAccess{true, QString()}, reports, rollup);
        GridModel own;
        RecordingMessenger messages;
        QCOMPARE(int(runReportForDepartment(*conn, dept, year, QStringLiteral("06"), own, messages).outcome),
                 int(RunOutcome::Completed));
        QCOMPARE(reportGridTsv(rollup), reportGridTsv(own));
    }
};

QTEST_GUILESS_MAIN(RollupDemoTest)
#include "tst_rollup_demo.moc"

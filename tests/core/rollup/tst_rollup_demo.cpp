// Roll-ups of the demo company: each equals the sum of its departments' own
// reports, account by account, whatever account systems they use.
#include "core/grid/GridModel.h"
#include "core/database/Connection.h"
#include "core/report/ReportTsv.h"
#include "core/report/StatisticsRun.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupRun.h"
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

// Reports read ahead for many departments at once (a roll-up, the month-end
// batch): one statement each for all their plans, account rows and budget
// details, and each report made from those rows is its own report, with the
// same grid and the same messages, whatever the stored rows hold.
#include "core/common/Messenger.h"
#include "core/database/CountingDatabase.h"
#include "core/grid/GridModel.h"
#include "core/report/ReportTsv.h"
#include "core/report/StatisticsRun.h"
#include "core/rollup/LeafReports.h"

#include "RollupCompany.h"

#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
using namespace kestrova::testing::rollup;

namespace {

// The departments every report is made for, passed in this order to readAhead and then reported on
// one by one.
const QStringList leaves{LeafA, LeafB, NoPlanLeaf, LeafE, ReviewLeaf};

// What a report came to, comparable as one text.
QString outcomeText(RunOutcome outcome, const QString &message, const GridModel *grid)
{
    // Joins outcome, message and grid TSV with '|' so one QCOMPARE covers all three; a null grid
    // leaves the third field empty. For example, outcome 2, message "m" and no grid give "2|m|",
    // so a stopped report is compared on outcome and message alone.
    return QStringLiteral("%1|%2|%3").arg(int(outcome)).arg(message, grid ? reportGridTsv(*grid) : QString());
}

QString systemOf(const QString &plan)
{
    // Subquery for the ID of the system numbered "S-" plus the plan code, e.g. "PB" gives 'S-PB';
    // the edits use it to reach the account rows of one plan's system.
    return QStringLiteral("(select ID from 预算体系索引 where 体系编号='S-%1')").arg(plan);
}

} // namespace

class ReadAheadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachReportIsItsOwn_data()
    {
        // Each row is a list of SQL edits run on the roll-up company before the connection opens.
        QTest::addColumn<QStringList>("edits");
        // 0: no report sends a statement of its own; 1: some do (the rows
        // read ahead cannot stand for theirs); -1: either.
        QTest::addColumn<int>("ownStatements");
        // With no edits, every report must come from the rows read ahead alone.
        QTest::newRow("plans as kept") << QStringList{} << 0;
        QTest::newRow("two approved plans: both named, in the department's own order")
            << QStringList{QStringLiteral("insert into 预算体系索引 (体系编号, 体系名称) values ('S-PA2', 'S-PA2')"),
                           QStringLiteral("insert into 预算计划 (计划编号, 部门代号, 年度, 预算体系编号, 审核通过) "
                                          "values ('PA2', '0101', '2026', 'S-PA2', 1)")}
            << 1;
        QTest::newRow("a plan's system number names two systems")
            << QStringList{QStringLiteral("insert into 预算体系索引 (体系编号, 体系名称) values ('S-PB', '重复')")} << 1;
        QTest::newRow("an account row's 序 is no number")
            << QStringList{QStringLiteral("update 预算体系明细表 set 序='二' where 明细科目代号='5102' and 体系ID=")
                           + systemOf(QStringLiteral("PB"))}
            << 0;
        QTest::newRow("a budget detail's 序 is no number")
            << QStringList{QStringLiteral("update 预算详细 set 序='x' where 计划编号='PE' and 序=3")} << 0;
        QTest::newRow("a budget detail under another account's row")
            << QStringList{QStringLiteral("update 预算详细 set 科目代码='5199' where 计划编号='PB' and 序=2")} << 0;
        QTest::newRow("two budget details share a 序: the database's order")
            << QStringList{QStringLiteral("update 预算详细 set 序=2 where 计划编号='PB' and 序=3")} << 1;
        QTest::newRow("two account rows share a 序: the database's order")
            << QStringList{QStringLiteral("update 预算体系明细表 set 序=1 where 明细科目代号='4101' and 体系ID=")
                           + systemOf(QStringLiteral("PA"))}
            << 1;
        QTest::newRow("an account row without a 序")
            << QStringList{QStringLiteral("update 预算体系明细表 set 序=NULL where 明细科目代号='8001' and 体系ID=")
                           + systemOf(QStringLiteral("PE"))}
            << 0;
        // -1 leaves the statement count unchecked, so only equality with the report made on its
        // own is asserted.
        QTest::newRow("a plan's department stored with a trailing blank")
            << QStringList{QStringLiteral("update 预算计划 set 部门代号='010201 ' where 计划编号='PB'")} << -1;
        QTest::newRow("the plan under review is approved for another year")
            << QStringList{QStringLiteral("update 预算计划 set 年度='2025', 审核通过=1 where 计划编号='PD'")} << 0;
    }
    void eachReportIsItsOwn()
    {
        QFETCH(QStringList, edits);
        QFETCH(int, ownStatements);
        ReportFixture f;
        buildRollupCompany(f);
        for (const QString &sql : std::as_const(edits))
            f.db.exec(sql);
        auto conn = f.db.open();
        const ReportPeriod period{Year, Month};

        // Reference run: each department reported alone on the plain connection, before any read
        // ahead.
        QHash<QString, QString> own;
        QHash<QString, QString> names;
        for (const QString &dept : leaves) {
            GridModel grid;
            RecordingMessenger messages;
            // The grid only counts when the run completed; otherwise outcomeText gets nullptr,
            // because a stopped run's grid is not compared.
            const RunResult run = runReportForDepartment(*conn, dept, Year, Month, grid, messages);
            // The names are passed to reportFor later, so both ways report under the same
            // department name.
            names.insert(dept, run.deptName);
            own.insert(dept, outcomeText(run.outcome, run.message, run.outcome == RunOutcome::Completed ? &grid : nullptr));
        }

        // Everything from here on goes through the counting wrapper, so statements from the
        // reference run above are not counted.
        CountingDatabase counting(*conn);
        StatisticsLeafReports reports(counting, period);
        reports.readAhead(leaves);
        const int readAhead = counting.count();
        // The read ahead for all five departments sends at most six statements, whichever edits
        // were made.
        QVERIFY2(readAhead <= 6, qPrintable(QString::number(readAhead)));
        // Reset so that the count checked below holds only statements sent by reportFor.
        counting.reset();
        for (const QString &dept : leaves) {
            const LeafReport &report = reports.reportFor(dept, names.value(dept));
            // A report built from read-ahead rows must match, as text, the report made on its own.
            QCOMPARE(outcomeText(report.outcome, report.message, report.grid.get()), own.value(dept));
        }
        if (ownStatements == 0)
            QCOMPARE(counting.count(), 0);
        else if (ownStatements == 1)
            QVERIFY(counting.count() > 0);
    }

    // The count covers readAhead plus one reportFor per department, so equal counts for 0 and 40
    // extra departments mean neither phase grows with the number of departments.
    void statementsDoNotGrowWithDepartments()
    {
        // Forty more departments with plans of their own: the read ahead sends
        // as many statements as for five.
        auto statementsFor = [](int more) {
            ReportFixture f;
            buildRollupCompany(f);
            QStringList codes = leaves;
            for (int i = 0; i < more; ++i) {
                // Two-digit, zero-padded codes under 0104: i = 7 gives "010407", so the forty
                // codes run from 010400 to 010439.
                const QString code = QStringLiteral("0104%1").arg(i, 2, 10, QLatin1Char('0'));
                const QString plan = QStringLiteral("PX%1").arg(i);
                f.department(code, QStringLiteral("项目%1").arg(i), Company);
                const qint64 system = f.plan(plan, code, Year);
                f.account(system, plan, 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"),
                          QVariant(), 100 + i);
                codes << code;
            }
            auto conn = f.db.open();
            CountingDatabase counting(*conn);
            StatisticsLeafReports reports(counting, ReportPeriod{Year, Month});
            reports.readAhead(codes);
            for (const QString &code : std::as_const(codes))
                reports.reportFor(code, code);
            return counting.count();
        };
        QCOMPARE(statementsFor(40), statementsFor(0));
    }

    void theStatementsAsWrittenStayPerDepartment()
    {
        ReportFixture f;
        buildRollupCompany(f);
        auto conn = f.db.open();
        CountingDatabase counting(*conn);
        // The Literal path: readAhead must send nothing, and each report sends its own statements.
        StatisticsLeafReports reports(counting, ReportPeriod{Year, Month}, RunOptions{StatementPath::Literal, nullptr});
        reports.readAhead(leaves);
        QCOMPARE(counting.count(), 0);
        reports.reportFor(LeafA, QStringLiteral("锦绣花园"));
        // Statements sent by the first report alone, since the read ahead sent none.
        const int one = counting.count();
        reports.reportFor(LeafB, QStringLiteral("滨江"));
        // The count is cumulative, so this requires the second report to send at least one - 1
        // statements of its own: with one = 5 the total must reach 9, leaving at least 4 for
        // LeafB.
        QVERIFY(counting.count() >= 2 * one - 1);
    }
};

QTEST_GUILESS_MAIN(ReadAheadTest)
#include "tst_read_ahead.moc"

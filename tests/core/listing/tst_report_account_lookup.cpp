// The detail listing's account found with one look-up gives the name and
// kind its report row shows, and the report's messages where there is none.
#include "core/database/CountingDatabase.h"
#include "core/listing/ReportAccountLookup.h"
#include "core/report/StatisticsRun.h"
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "ReportCompany.h"

#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

// Slots share one fixture built once in initTestCase and one open connection;
// refusedAsTheReportRefuses builds its own fixture, so its changes never reach the shared data.
class ReportAccountLookupTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    std::unique_ptr<Database> conn;
    const ReportPeriod march{QStringLiteral("2026"), QStringLiteral("03")};

private Q_SLOTS:
    void initTestCase()
    {
        buildSmallCompany(f);
        // Every later slot reads through this connection; initTestCase runs before them, so it is
        // open by then.
        conn = f.db.open();
    }

    void sameAsTheReportRow_data()
    {
        QTest::addColumn<int>("row");
        // Each of report rows 1 to 7 becomes its own data row.
        for (int row = 1; row <= 7; ++row)
            QTest::newRow(qPrintable(QString::number(row))) << row;
    }
    void sameAsTheReportRow()
    {
        QFETCH(int, row);
        GridModel report;
        RecordingMessenger messages;
        // The report is run first to take the account code its row shows.
        runReportForDepartment(*conn, Dept, march.year, march.month, report, messages);
        const QString code = report.TextMatrix(row, ReportColumn::AccountCode);
        // Counts the statements sent through the connection, so the number of look-up queries can
        // be checked.
        CountingDatabase counting(*conn);
        const ReportAccountLookup found = lookUpReportAccount(counting, Dept, march, code, messages);
        QCOMPARE(int(found.run.outcome), int(RunOutcome::Completed));
        QVERIFY(found.account.has_value());
        QCOMPARE(found.account->name, report.TextMatrix(row, ReportColumn::AccountName));
        // The looked-up kind must equal the report's Remark column for the same row.
        QCOMPARE(found.account->kind, report.TextMatrix(row, ReportColumn::Remark));
        QCOMPARE(found.account->dept, Dept);
        QCOMPARE(counting.count(), 3); // department list, plan, the account
        // One messenger collects from both the report run and the look-up, so neither may have
        // reported anything.
        QCOMPARE(messages.texts(), QStringList());
    }

    void noSuchRow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown code") << "7777";
        QTest::newRow("another spelling: the report row is matched exactly") << "5101 ";
    }
    void noSuchRow()
    {
        QFETCH(QString, code);
        RecordingMessenger messages;
        // An unknown code, or one with a trailing space, still completes, just without an account.
        const ReportAccountLookup found = lookUpReportAccount(*conn, Dept, march, code, messages);
        QCOMPARE(int(found.run.outcome), int(RunOutcome::Completed));
        QVERIFY(!found.account.has_value());
    }

    void messagesOfTheReport_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::newRow("no plan") << "0103";
        QTest::newRow("plan under review") << "0102";
        QTest::newRow("sub-departments") << "01";
        QTest::newRow("unknown department") << "77";
    }
    void messagesOfTheReport()
    {
        QFETCH(QString, dept);
        GridModel report;
        RecordingMessenger byReport;
        const RunResult run = runReportForDepartment(*conn, dept, march.year, march.month, report, byReport);
        RecordingMessenger byLookup;
        // The look-up must end with the report's outcome and give exactly the report's messages,
        // in the same order, for the same department.
        const ReportAccountLookup found = lookUpReportAccount(*conn, dept, march, QStringLiteral("5101"), byLookup);
        QCOMPARE(int(found.run.outcome), int(run.outcome));
        QCOMPARE(byLookup.texts(), byReport.texts());
        QVERIFY(!found.account.has_value());
    }

    // Stored data the report refuses stops the look-up with the report's
    // message, so that a listing never stands beside a report that has none.
    void refusedAsTheReportRefuses_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("code");
        QTest::newRow("the row's budget detail names a code outside the account system") << 0 << "610101";
        QTest::newRow("two 序 swapped") << 1 << "5101";
        QTest::newRow("two approved plans") << 2 << "5101";
    }
    void refusedAsTheReportRefuses()
    {
        QFETCH(int, change);
        QFETCH(QString, code);
        // Each case builds a fresh company, so the shared fixture stays unchanged.
        ReportFixture changed;
        // Returns the account system id, which case 0 needs to add an account to it.
        const qint64 sys = buildSmallCompany(changed);
        if (change == 0) {
            // Case 0 adds account 610101 to the system and a budget detail naming code ZZ.
            changed.systemAccount(sys, 8, QStringLiteral("610101"), QStringLiteral(" 外包费 "));
            changed.budgetDetail(Plan, 8, QStringLiteral("ZZ"), QStringLiteral("支出预算"), QVariant(), 0);
        } else if (change == 1) {
            // Moves 5101 to 99 first; then 4101 in plan P2026-0101 gets 序 1 and 5101 gets 序 2.
            changed.db.exec(QStringLiteral("update 预算详细 set 序 = 99 where 科目代码 = '5101'"));
            changed.db.exec(QStringLiteral("update 预算详细 set 序 = 1 where 科目代码 = '4101' and 计划编号 = 'P2026-0101'"));
            changed.db.exec(QStringLiteral("update 预算详细 set 序 = 2 where 科目代码 = '5101'"));
        } else {
            // A second plan for the same department and year.
            changed.plan(QStringLiteral("P2026-0101B"), Dept, QStringLiteral("2026"));
        }
        const auto db = changed.db.open();
        GridModel report;
        RecordingMessenger byReport;
        const RunResult run = runReportForDepartment(*db, Dept, march.year, march.month, report, byReport);
        // Every case must first make the report itself fail.
        QCOMPARE(int(run.outcome), int(RunOutcome::Failed));
        RecordingMessenger byLookup;
        const ReportAccountLookup found = lookUpReportAccount(*db, Dept, march, code, byLookup);
        QCOMPARE(int(found.run.outcome), int(RunOutcome::Failed));
        QCOMPARE(byLookup.texts(), byReport.texts());
        QVERIFY(!found.account.has_value());
        if (change == 0) {
            // The code the budget detail alone has is no row of the report.
            RecordingMessenger none;
            const ReportAccountLookup zz = lookUpReportAccount(*db, Dept, march, QStringLiteral("ZZ"), none);
            QVERIFY(!zz.account.has_value());
        }
    }
};

QTEST_GUILESS_MAIN(ReportAccountLookupTest)
#include "tst_report_account_lookup.moc"

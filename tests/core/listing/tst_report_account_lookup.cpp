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

class ReportAccountLookupTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    std::unique_ptr<Database> conn;
    const ReportPeriod march{QStringLiteral("2026"), QStringLiteral("03")};

private Q_SLOTS:
    void initTestCase()
    {
        const qint64 sys = buildSmallCompany(f);
        // A row of the account system whose budget detail names another
        // code: the report leaves its kind empty.
        f.systemAccount(sys, 8, QStringLiteral("610101"), QStringLiteral(" 外包费 "));
        f.budgetDetail(Plan, 8, QStringLiteral("ZZ"), QStringLiteral("支出预算"), QVariant(), 0);
        conn = f.db.open();
    }

    void sameAsTheReportRow_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 1; row <= 8; ++row)
            QTest::newRow(qPrintable(QString::number(row))) << row;
    }
    void sameAsTheReportRow()
    {
        QFETCH(int, row);
        GridModel report;
        RecordingMessenger messages;
        runReportForDepartment(*conn, Dept, march.year, march.month, report, messages);
        const QString code = report.TextMatrix(row, ReportColumn::AccountCode);
        CountingDatabase counting(*conn);
        const ReportAccountLookup found = lookUpReportAccount(counting, Dept, march, code, messages);
        QCOMPARE(int(found.run.outcome), int(RunOutcome::Completed));
        QVERIFY(found.account.has_value());
        QCOMPARE(found.account->name, report.TextMatrix(row, ReportColumn::AccountName));
        QCOMPARE(found.account->kind, report.TextMatrix(row, ReportColumn::Remark));
        QCOMPARE(found.account->dept, Dept);
        QCOMPARE(counting.count(), 3); // department list, plan, the account
        QCOMPARE(messages.texts(), QStringList());
    }

    void noSuchRow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown code") << "7777";
        QTest::newRow("another spelling: the report row is matched exactly") << "5101 ";
        QTest::newRow("only the budget detail has it") << "ZZ";
    }
    void noSuchRow()
    {
        QFETCH(QString, code);
        RecordingMessenger messages;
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
        const ReportAccountLookup found = lookUpReportAccount(*conn, dept, march, QStringLiteral("5101"), byLookup);
        QCOMPARE(int(found.run.outcome), int(run.outcome));
        QCOMPARE(byLookup.texts(), byReport.texts());
        QVERIFY(!found.account.has_value());
    }
};

QTEST_GUILESS_MAIN(ReportAccountLookupTest)
#include "tst_report_account_lookup.moc"

// The statistics run on a small company whose figures are worked out by hand.
#include "core/database/CountingDatabase.h"
#include "core/report/StatisticsRun.h"
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportGridLayout.h"
#include "ReportCompany.h"

#include "FailingDatabase.h"

#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

QStringList rowTexts(const GridModel &g, int row)
{
    QStringList out;
    for (int c = 1; c <= 8; ++c)
        out << g.TextMatrix(row, c);
    return out;
}

} // namespace

class ReportRunTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    std::unique_ptr<Database> conn;

    RunResult run(GridModel &grid, RecordingMessenger &messages, const QString &dept = Dept,
                  const QString &month = QStringLiteral("03"), Database *db = nullptr,
                  IncomeQueries income = IncomeQueries::LinesOnce)
    {
        return runReportForDepartment(db ? *db : *conn, dept, QStringLiteral("2026"), month, grid, messages,
                                      RunOptions{income});
    }

private Q_SLOTS:
    void initTestCase()
    {
        buildSmallCompany(f);
        conn = f.db.open();
    }

    void figures_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("height");
        QTest::newRow("expense: every source, ratio 50 of 200")
            << 1 << QStringList{"1", "5101", "办公费", "36.00", "50.00", "200.00", "25.00%", "支出预算"} << 0;
        QTest::newRow("income: invoices less claims, budget 0")
            << 2 << QStringList{"2", "4101", "物业费收入", "80.00", "140.00", "", "", "收入预算"} << 0;
        QTest::newRow("collected on behalf stays visible")
            << 3 << QStringList{"3", "2101", "代收水电费", "5.00", "5.00", "", "", "代收代付"} << 300;
        QTest::newRow("six-character code: indented, no documents, YTD 0")
            << 4 << QStringList{"4", "510101", "      差旅费", "0.00", "0.00", "100.00", "", "支出预算"} << 0;
        QTest::newRow("four-character code keeps its name, no kind no amount")
            << 5 << QStringList{"5", "9999", " 其他 ", "", "", "", "", ""} << 0;
        QTest::newRow("formula referring to a row below")
            << 6 << QStringList{"6", "8001", "经营结果", "49.00", "95.00", "", "", "公式=R7E-R1E"} << 300;
        QTest::newRow("formula with ratio")
            << 7 << QStringList{"7", "8002", "收入合计", "85.00", "145.00", "290.00", "50.00%", "公式=R2E+R3E"} << 300;
    }
    void figures()
    {
        QFETCH(int, row);
        QFETCH(QStringList, texts);
        QFETCH(int, height);
        GridModel grid;
        RecordingMessenger messages;
        const RunResult result = run(grid, messages);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(int(result.outcome), int(RunOutcome::Completed));
        QCOMPARE(grid.Rows(), 8);
        QCOMPARE(rowTexts(grid, row), texts);
        QCOMPARE(grid.RowHeight(row), height);
    }

    void stylingAndContext()
    {
        GridModel grid;
        RecordingMessenger messages;
        const RunResult result = run(grid, messages);
        // Every cell was written by its address: the current cell is still
        // the header's, where the run found it.
        QCOMPARE(grid.Row(), 0);
        QCOMPARE(grid.RowSel(), 0);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.ColSel(), 1);
        QCOMPARE(result.planNumber, Plan);
        QCOMPARE(grid.Tag(), Plan);
        QVERIFY(grid.Visible());
        QVERIFY(grid.Redraw());
        for (int row = 1; row < grid.Rows(); ++row) {
            const bool formula = row >= 6;
            QCOMPARE(grid.pictureAt(row, 0), formula ? int(PictureCollapsed) : int(NoPicture));
            if (formula)
                QCOMPARE(grid.pictureAlignmentAt(row, 0), int(AlignCenterCenter));
            QCOMPARE(grid.TextMatrix(row, 9), grid.TextMatrix(row, 10));
            for (int col = 1; col <= 10; ++col) {
                const bool painted = formula && col >= 2 && col <= 8;
                QCOMPARE(grid.foreColorAt(row, col), painted ? gridRgb(0, 0, 255) : GridColor(0));
                QCOMPARE(grid.backColorAt(row, col), painted ? gridRgb(100, 255, 255) : GridColor(0));
                QCOMPARE(grid.boldAt(row, col), formula && (col == 2 || col == 3));
            }
        }
    }

    void monthlyLeavesOutYearToDateDocuments()
    {
        // February: only the February claim (7) for 5101; the March 分摊 claim counts in neither column.
        GridModel grid;
        RecordingMessenger messages;
        run(grid, messages, Dept, QStringLiteral("02"));
        QCOMPARE(grid.TextMatrix(1, 4), QStringLiteral("7.00"));
        QCOMPARE(grid.TextMatrix(1, 5), QStringLiteral("7.00"));
        QCOMPARE(grid.TextMatrix(2, 4), QStringLiteral("0.00"));
        QCOMPARE(grid.TextMatrix(2, 5), QStringLiteral("60.00"));
    }

    void planMessagesLeaveTheGrid_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("no plan") << "0103" << int(RunOutcome::NoPlan)
                                 << QStringLiteral("部门【新城】的【2026】年度预算计划不存在！\r\n请在预算管理系统中检查设置");
        QTest::newRow("under review") << "0102" << int(RunOutcome::PlanUnderReview)
                                      << QStringLiteral("部门【翠湖苑】的【2026】年度预算计划尚在审核中！");
    }
    void planMessagesLeaveTheGrid()
    {
        QFETCH(QString, dept);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        GridModel grid;
        RecordingMessenger messages;
        run(grid, messages);
        const QString before = grid.TextMatrix(1, 4) + grid.TextMatrix(7, 5);

        // The window's run keeps the grid of the earlier report.
        StatisticsObserver silent;
        messages.entries.clear();
        const RunResult named = runStatistics(
            *conn, grid, messages,
            ReportTarget{dept, dept == QLatin1String("0103") ? QStringLiteral("新城") : QStringLiteral("翠湖苑"), false},
            ReportPeriod{QStringLiteral("2026"), QStringLiteral("03")}, silent);
        QCOMPARE(int(named.outcome), outcome);
        QCOMPARE(messages.texts(), QStringList{message});
        // A plain OK box under the application title: no icon, no caption of its own.
        QCOMPARE(messages.entries.first().icon, MessageIcon::None);
        QCOMPARE(messages.entries.first().caption, QString());
        QCOMPARE(grid.Rows(), 8);
        QCOMPARE(grid.TextMatrix(1, 4) + grid.TextMatrix(7, 5), before);
        QCOMPARE(grid.Tag(), Plan);
    }

    void departmentWithChildren()
    {
        GridModel grid;
        RecordingMessenger messages;
        run(grid, messages);
        QCOMPARE(grid.Rows(), 8);
        const RunResult result = run(grid, messages, QStringLiteral("01"));
        QCOMPARE(int(result.outcome), int(RunOutcome::HasSubDepartments));
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(messages.texts().size(), 1);
    }

    void unknownDepartment()
    {
        GridModel grid;
        RecordingMessenger messages;
        const RunResult result = run(grid, messages, QStringLiteral("77"));
        QCOMPARE(int(result.outcome), int(RunOutcome::UnknownDepartment));
        QCOMPARE(messages.texts().size(), 1);
    }

    void failingStatement_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("rowsWithMonthly");
        QTest::addColumn<bool>("perAccount");
        QTest::newRow("plan") << "预算计划.审核通过=1" << "读取预算计划" << 0 << false;
        QTest::newRow("monthly sums") << "= '202603' GROUP BY 科目代号" << "计算月度执行数" << 0 << false;
        QTest::newRow("year-to-date invoice lines")
            << "票据开票数据.非日常 FROM 票据 INNER JOIN 票据开票数据 ON 票据.ID = 票据开票数据.票据id Where (CONVERT(nvarchar(6), 票据.收款日期, 112) between"
            << "计算本年累计执行数" << 6 << false;
        QTest::newRow("year-to-date income of 2101, one statement per account")
            << "科目代号='2101' and (CONVERT(nvarchar(6), 票据.收款日期, 112) between" << "计算本年累计执行数" << 6 << true;
    }
    void failingStatement()
    {
        QFETCH(QString, marker);
        QFETCH(QString, step);
        QFETCH(int, rowsWithMonthly);
        QFETCH(bool, perAccount);
        FailingDatabase failing(*conn, marker);
        GridModel grid;
        RecordingMessenger messages;
        const RunResult result = run(grid, messages, Dept, QStringLiteral("03"), &failing,
                                     perAccount ? IncomeQueries::PerAccount : IncomeQueries::LinesOnce);
        QCOMPARE(int(result.outcome), int(RunOutcome::Failed));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains(step), qPrintable(messages.texts().first()));
        QVERIFY(messages.texts().first().contains(QStringLiteral("连接已断开")));
        QVERIFY(grid.Visible());
        QVERIFY(grid.Redraw());
        int filled = 0;
        for (int row = 1; row < grid.Rows(); ++row)
            filled += grid.TextMatrix(row, 4).isEmpty() ? 0 : 1;
        QCOMPARE(filled, rowsWithMonthly);
    }

    void statementCount_data()
    {
        QTest::addColumn<bool>("perAccount");
        QTest::addColumn<int>("statements");
        // plan, accounts, budgets; per column the main statement and the
        // mapping rows of 4101 (an income account without mapping), then
        // either one plain statement for each of the five ordinary accounts
        // or the department's invoice lines read once.
        QTest::newRow("one statement per account") << true << 3 + 2 * (1 + 1 + 5);
        QTest::newRow("invoice lines once") << false << 3 + 2 * (1 + 1 + 1);
    }
    void statementCount()
    {
        QFETCH(bool, perAccount);
        QFETCH(int, statements);
        CountingDatabase counting(*conn);
        GridModel grid;
        RecordingMessenger messages;
        run(grid, messages, Dept, QStringLiteral("03"), &counting,
            perAccount ? IncomeQueries::PerAccount : IncomeQueries::LinesOnce);
        QCOMPARE(counting.count(), 1 + statements); // and the department list
    }

    void bothWaysOfReadingIncomeAgree()
    {
        for (const QString &month : {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}) {
            GridModel once;
            GridModel perAccount;
            RecordingMessenger messages;
            run(once, messages, Dept, month);
            run(perAccount, messages, Dept, month, nullptr, IncomeQueries::PerAccount);
            for (int row = 1; row < once.Rows(); ++row)
                for (int col = 4; col <= 8; ++col)
                    QCOMPARE(once.TextMatrix(row, col), perAccount.TextMatrix(row, col));
        }
    }
};

// Failures inside the run that come from the data rather than the database.
class ReportRunDataFaultTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void faults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("mentions");
        QTest::newRow("formula that cannot be evaluated") << 0 << QStringList{"8001", "R1E/0", "公式"};
        QTest::newRow("序 outside the grid") << 1 << QStringList{"5102", "序", "9"};
        QTest::newRow("formula naming a row outside the grid") << 2 << QStringList{"8001", "R12E+1"};
        QTest::newRow("more budget details than accounts") << 3 << QStringList{"6001"};
    }
    void faults()
    {
        QFETCH(int, fault);
        QFETCH(QStringList, mentions);
        ReportFixture f;
        f.department(Dept, QStringLiteral("锦绣花园"));
        const qint64 sys = f.plan(Plan, Dept, QStringLiteral("2026"));
        f.account(sys, Plan, 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), QVariant(), 10);
        const QString formula = fault == 2 ? QStringLiteral("R12E+1") : QStringLiteral("R1E/0");
        f.account(sys, Plan, 2, QStringLiteral("8001"), QStringLiteral("合计"), QVariant(),
                  fault == 0 || fault == 2 ? QVariant(formula) : QVariant(QStringLiteral("R1E")));
        if (fault == 1) {
            f.db.insert(QStringLiteral("预算体系明细表"), {{QStringLiteral("体系ID"), sys},
                                                         {QStringLiteral("序"), 3},
                                                         {QStringLiteral("明细科目代号"), QStringLiteral("5102")},
                                                         {QStringLiteral("科目名称"), QStringLiteral("杂费")}});
            f.budgetDetail(Plan, 9, QStringLiteral("5102"), QStringLiteral("支出预算"), QVariant(), 0);
        }
        if (fault == 3)
            f.budgetDetail(Plan, 3, QStringLiteral("6001"), QStringLiteral("支出预算"), QVariant(), 5);
        auto conn = f.db.open();
        GridModel grid;
        RecordingMessenger messages;
        const RunResult result =
            runReportForDepartment(*conn, Dept, QStringLiteral("2026"), QStringLiteral("03"), grid, messages);
        QCOMPARE(int(result.outcome), int(RunOutcome::Failed));
        QCOMPARE(messages.texts().size(), 1);
        for (const QString &m : mentions)
            QVERIFY2(messages.texts().first().contains(m), qPrintable(messages.texts().first()));
        QVERIFY(grid.Visible());
        QVERIFY(grid.Redraw());
        QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("5101"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        ReportRunTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        ReportRunDataFaultTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_report_run.moc"

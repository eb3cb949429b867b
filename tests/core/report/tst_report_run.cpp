// The statistics run on a small company whose figures are worked out by hand.
#include "core/database/CountingDatabase.h"
#include "core/report/StatisticsRun.h"
#include "core/workbook/BatchExport.h"
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportGridLayout.h"
#include "ReportCompany.h"

#include "FailingDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Columns 1 to 8 of one row, as the figures cases list them: sequence, code, name, monthly, year
// to date, budget, ratio and kind or formula.
QStringList rowTexts(const GridModel &g, int row)
{
    QStringList out;
    for (int c = 1; c <= 8; ++c)
        out << g.TextMatrix(row, c);
    return out;
}

} // namespace

// Runs the statistics on the small company that buildSmallCompany makes, and checks the grid and
// the RunResult. Each slot builds a fresh GridModel but shares the one connection.
class ReportRunTest : public QObject {
    Q_OBJECT

private:
    // The fixture owns the database; conn is opened in initTestCase after the company is built and
    // is reused by every slot.
    ReportFixture f;
    std::unique_ptr<Database> conn;

    // Runs one department by default, for the month given, through the set-based path. Passing db
    // lets a case put a FailingDatabase or CountingDatabase between the run and the real
    // connection; null uses conn.
    RunResult run(GridModel &grid, RecordingMessenger &messages, const QString &dept = Dept,
                  const QString &month = QStringLiteral("03"), Database *db = nullptr,
                  StatementPath path = StatementPath::SetBased)
    {
        return runReportForDepartment(db ? *db : *conn, dept, QStringLiteral("2026"), month, grid, messages,
                                      RunOptions{path, nullptr});
    }

private Q_SLOTS:
    // buildSmallCompany must fill the fixture before open(); the company stays unchanged for all
    // slots.
    void initTestCase()
    {
        buildSmallCompany(f);
        conn = f.db.open();
    }

    // Expected texts and heights of the seven data rows. Ratios are year to date over budget: row
    // 1 gives 50 / 200 = 25.00%, row 7 gives 145 / 290 = 50.00%. Rows with no budget leave the
    // ratio empty.
    void figures_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("height");
        // Height 0: an ordinary expense row is hidden after the run.
        QTest::newRow("expense: every source, ratio 50 of 200")
            << 1 << QStringList{"1", "5101", "办公费", "36.00", "50.00", "200.00", "25.00%", "支出预算"} << 0;
        QTest::newRow("income: invoices less claims, budget 0")
            << 2 << QStringList{"2", "4101", "物业费收入", "80.00", "140.00", "", "", "收入预算"} << 0;
        // A 代收代付 row keeps height 300 while the other ordinary rows get 0.
        QTest::newRow("collected on behalf stays visible")
            << 3 << QStringList{"3", "2101", "代收水电费", "5.00", "5.00", "", "", "代收代付"} << 300;
        // A six-character code is shown under its parent, so the name is indented by the blanks in
        // the expected text.
        QTest::newRow("six-character code: indented, no documents, YTD 0")
            << 4 << QStringList{"4", "510101", "      差旅费", "0.00", "0.00", "100.00", "", "支出预算"} << 0;
        // An account with neither kind nor formula gets no amounts at all, not even 0.00.
        QTest::newRow("four-character code keeps its name, no kind no amount")
            << 5 << QStringList{"5", "9999", " 其他 ", "", "", "", "", ""} << 0;
        // Row 6 reads row 7, which lies below it. 85.00 - 36.00 = 49.00 and 145.00 - 50.00 =
        // 95.00, so the formula is worked out after row 7 has its figures.
        QTest::newRow("formula referring to a row below")
            << 6 << QStringList{"6", "8001", "经营结果", "49.00", "95.00", "", "", "公式=R7E-R1E"} << 300;
        // 80.00 + 5.00 = 85.00 and 140.00 + 5.00 = 145.00, summing rows 2 and 3. Formula rows keep
        // height 300.
        QTest::newRow("formula with ratio")
            << 7 << QStringList{"7", "8002", "收入合计", "85.00", "145.00", "290.00", "50.00%", "公式=R2E+R3E"} << 300;
    }
    // A correct run shows no message, no warning, and a grid of 8 rows: the header plus seven
    // accounts.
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
        QCOMPARE(result.warning, QString());
        QCOMPARE(grid.Rows(), 8);
        QCOMPARE(rowTexts(grid, row), texts);
        QCOMPARE(grid.RowHeight(row), height);
    }

    // Checks what the run leaves besides the figures: the current cell, the Tag carrying the plan
    // number, visibility and redraw, and the formula styling of rows 6 and 7.
    void stylingAndContext()
    {
        GridModel grid;
        RecordingMessenger messages;
        const RunResult result = run(grid, messages);
        // Every cell was written by its address: the current cell is still
        // the header's, where the run found it.
        QCOMPARE(grid.Row(), 0);
        // The selection ends, not only the current cell, are still the header's.
        QCOMPARE(grid.RowSel(), 0);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.ColSel(), 1);
        QCOMPARE(result.planNumber, Plan);
        QCOMPARE(grid.Tag(), Plan);
        QVERIFY(grid.Visible());
        QVERIFY(grid.Redraw());
        // Rows 6 and 7 are the formula rows. Only they get the collapsed icon, blue text and cyan
        // background on columns 2 to 8, and bold in columns 2 and 3. Every other cell keeps colour
        // 0 and plain weight.
        for (int row = 1; row < grid.Rows(); ++row) {
            const bool formula = row >= 6;
            QCOMPARE(grid.pictureAt(row, 0), formula ? int(PictureCollapsed) : int(NoPicture));
            if (formula)
                QCOMPARE(grid.pictureAlignmentAt(row, 0), int(AlignCenterCenter));
            // Columns 9 and 10 hold the same text on every row, formula or not.
            QCOMPARE(grid.TextMatrix(row, 9), grid.TextMatrix(row, 10));
            for (int col = 1; col <= 10; ++col) {
                const bool painted = formula && col >= 2 && col <= 8;
                QCOMPARE(grid.foreColorAt(row, col), painted ? gridRgb(0, 0, 255) : GridColor(0));
                QCOMPARE(grid.backColorAt(row, col), painted ? gridRgb(100, 255, 255) : GridColor(0));
                QCOMPARE(grid.boldAt(row, col), formula && (col == 2 || col == 3));
            }
        }
    }

    // Month 02 for the same company. The year-to-date column equals the monthly one for 5101
    // (7.00). Row 2 has no February income, yet 60.00 year to date.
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

    // The two plan outcomes that stop a run before any figure. Each gives exactly this message
    // text.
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
    // Runs the default report first so the grid holds figures. It then asks runStatistics for a
    // department without a usable plan and checks that nothing of the earlier grid changed.
    void planMessagesLeaveTheGrid()
    {
        QFETCH(QString, dept);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        GridModel grid;
        RecordingMessenger messages;
        // The cell at row 1 column 4 and the cell at row 7 column 5, joined, stand for the earlier
        // figures.
        run(grid, messages);
        const QString before = grid.TextMatrix(1, 4) + grid.TextMatrix(7, 5);

        // The window's run keeps the grid of the earlier report.
        StatisticsObserver silent;
        // The first run's entries are cleared so the next check sees only the plan message.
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
        // The grid keeps its 8 rows, its figures and its Tag: the refused run writes nothing.
        QCOMPARE(grid.Rows(), 8);
        QCOMPARE(grid.TextMatrix(1, 4) + grid.TextMatrix(7, 5), before);
        QCOMPARE(grid.Tag(), Plan);
    }

    // A department with sub-departments is refused after a good run, and the grid is cut back to
    // its header row alone. The first run adds no message, so the total is one.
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

    // A code missing from the department list gives UnknownDepartment and one message.
    void unknownDepartment()
    {
        GridModel grid;
        RecordingMessenger messages;
        const RunResult result = run(grid, messages, QStringLiteral("77"));
        QCOMPARE(int(result.outcome), int(RunOutcome::UnknownDepartment));
        QCOMPARE(messages.texts().size(), 1);
    }

    // marker is text the FailingDatabase looks for in a statement; step is the step name the
    // message must carry. rowsWithMonthly counts the rows whose monthly cell was written before
    // the failure, and literal picks the statement path.
    void failingStatement_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("rowsWithMonthly");
        QTest::addColumn<bool>("literal");
        // The plan statement fails before any amount, so no monthly cell is filled.
        QTest::newRow("plan") << "预算计划.审核通过=1" << "读取预算计划" << 0 << false;
        QTest::newRow("set-based sums: nothing written") << "AS 执行月" << "计算月度执行数" << 0 << false;
        QTest::newRow("set-based rent: nothing written") << "AS 收当年月" << "计算月度执行数" << 0 << false;
        // On the literal path the monthly sums fail at once, so column 4 stays empty on every row.
        QTest::newRow("as written: monthly sums") << "= '202603' GROUP BY 科目代号" << "计算月度执行数" << 0 << true;
        // This statement fails in the year-to-date step, after the monthly column is done. The
        // monthly column is then filled on 6 of the 7 rows, all but row 5, the 9999 account that
        // never gets amounts.
        QTest::newRow("as written: year-to-date income of 2101")
            << "科目代号='2101' and (CONVERT(nvarchar(6), 票据.收款日期, 112) between" << "计算本年累计执行数" << 6 << true;
    }
    // Whichever statement fails, the run ends Failed with one message that names the step and the
    // lost connection, and the grid is shown and redrawn again.
    void failingStatement()
    {
        QFETCH(QString, marker);
        QFETCH(QString, step);
        QFETCH(int, rowsWithMonthly);
        QFETCH(bool, literal);
        // Wraps conn: statements containing marker fail, the others reach the real database.
        FailingDatabase failing(*conn, marker);
        GridModel grid;
        RecordingMessenger messages;
        const RunResult result = run(grid, messages, Dept, QStringLiteral("03"), &failing,
                                     literal ? StatementPath::Literal : StatementPath::SetBased);
        QCOMPARE(int(result.outcome), int(RunOutcome::Failed));
        // A lost connection is a failure of the run, not of the department's data.
        QCOMPARE(int(result.failure), int(FailureSource::Run));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains(step), qPrintable(messages.texts().first()));
        QVERIFY(messages.texts().first().contains(QStringLiteral("连接已断开")));
        QVERIFY(grid.Visible());
        QVERIFY(grid.Redraw());
        // Counts the data rows whose monthly cell is not empty at the point where the run stopped.
        int filled = 0;
        for (int row = 1; row < grid.Rows(); ++row)
            filled += grid.TextMatrix(row, 4).isEmpty() ? 0 : 1;
        QCOMPARE(filled, rowsWithMonthly);
    }

    // Statement counts of one run per path. As written: 3 + 2 × (1 + 1 + 5) = 17. Set-based: 3 + 2
    // = 5.
    void statementCount_data()
    {
        QTest::addColumn<bool>("literal");
        QTest::addColumn<int>("statements");
        // plan, accounts, budgets; then either, per column, the main
        // statement, the mapping rows of 4101 (an income account without
        // mapping) and one plain invoice statement for each of the five
        // ordinary accounts, or the sums of both columns and the rent of the
        // income accounts.
        QTest::newRow("statements as written") << true << 3 + 2 * (1 + 1 + 5);
        QTest::newRow("set-based") << false << 3 + 2;
    }
    // Counts every statement the run sends through the CountingDatabase wrapper.
    void statementCount()
    {
        QFETCH(bool, literal);
        QFETCH(int, statements);
        CountingDatabase counting(*conn);
        GridModel grid;
        RecordingMessenger messages;
        run(grid, messages, Dept, QStringLiteral("03"), &counting,
            literal ? StatementPath::Literal : StatementPath::SetBased);
        // One more for the department list: 18 statements as written, 6 set-based.
        QCOMPARE(counting.count(), 1 + statements); // and the department list
    }
};

// Failures inside the run that come from the data rather than the database.
class ReportRunDataFaultTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // fault picks what faults() builds into a fresh one-department fixture; -1 builds nothing
    // extra and relies on tamper. mentions are texts the single message must contain.
    void faults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("mentions");
        QTest::addColumn<QString>("tamper"); // a statement run on the finished fixture
        // Fault 0 gives 8001 the formula R1E/0.
        QTest::newRow("formula that cannot be evaluated") << 0 << QStringList{"8001", "R1E/0", "公式"} << QString();
        // Fault 1 adds a budget detail with 序 9 to a plan of three accounts.
        QTest::newRow("序 outside the grid") << 1 << QStringList{"5102", "序", "9"} << QString();
        // Fault 2 gives 8001 R12E+1, naming row 12 of a grid with two data rows.
        QTest::newRow("formula naming a row outside the grid") << 2 << QStringList{"8001", "R12E+1"} << QString();
        // Fault 3 adds a budget detail for 6001, which has no account.
        QTest::newRow("more budget details than accounts") << 3 << QStringList{"6001"} << QString();
        // Stored data that used to give wrong figures without a word.
        QTest::newRow("序 of an account row is text")
            << -1 << QStringList{"预算体系明细表", "5101", "办公费", "“七”", "不是整数"}
            << QStringLiteral("update 预算体系明细表 set 序 = '七' where 明细科目代号 = '5101'");
        // The same text 序, this time in the budget details of the plan.
        QTest::newRow("序 of a budget detail is text")
            << -1 << QStringList{"预算详细", Plan, "5101", "“七”", "不是整数"}
            << QStringLiteral("update 预算详细 set 序 = '七' where 科目代码 = '5101'");
        // The embedded database names the documents before any sum is made;
        // a server's sum is refused as "inf" (ReportRunStoredDataTest).
        QTest::newRow("amounts that overflow")
            << 4 << QStringList{"报销单", "金额 1e+308", "10 万亿"} << QString();
        // 1e999 is too large for a double, so the stored annual budget cannot be read as a number.
        QTest::newRow("annual budget that overflows")
            << -1 << QStringList{"5101", "年度预算总额", "超出数值范围"}
            << QStringLiteral("update 预算详细 set 年度预算总额 = 1e999 where 科目代码 = '5101'");
    }
    // Each case builds its own fixture with one department, one plan, expense account 5101 at 序 1
    // and formula account 8001 at 序 2. The run must fail as a fault of the stored data, with one
    // message, and leave the grid visible.
    void faults()
    {
        QFETCH(int, fault);
        QFETCH(QStringList, mentions);
        ReportFixture f;
        f.department(Dept, QStringLiteral("锦绣花园"));
        const qint64 sys = f.plan(Plan, Dept, QStringLiteral("2026"));
        f.account(sys, Plan, 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), QVariant(), 10);
        // Only faults 0 and 2 use these formulas; every other case gives 8001 the plain R1E.
        const QString formula = fault == 2 ? QStringLiteral("R12E+1") : QStringLiteral("R1E/0");
        f.account(sys, Plan, 2, QStringLiteral("8001"), QStringLiteral("合计"), QVariant(),
                  fault == 0 || fault == 2 ? QVariant(formula) : QVariant(QStringLiteral("R1E")));
        // Fault 1: account 5102 sits at 序 3, but its budget detail claims 序 9.
        if (fault == 1) {
            f.systemAccount(sys, 3, QStringLiteral("5102"), QStringLiteral("杂费"));
            f.budgetDetail(Plan, 9, QStringLiteral("5102"), QStringLiteral("支出预算"), QVariant(), 0);
        }
        if (fault == 3)
            f.budgetDetail(Plan, 3, QStringLiteral("6001"), QStringLiteral("支出预算"), QVariant(), 5);
        // Both claims are paid within the reported month, so both count in its monthly sum.
        if (fault == 4) {
            ReportFixture::Claim huge;
            huge.dept = Dept;
            huge.account = QStringLiteral("5101");
            huge.amount = 1e308;
            huge.paid = ReportFixture::day(2026, 3, 5);
            f.claim(huge);
            f.claim(huge);
        }
        // The tamper statement changes the finished fixture before the connection is opened, so
        // the run reads the changed rows.
        QFETCH(QString, tamper);
        if (!tamper.isEmpty())
            f.db.exec(tamper);
        auto conn = f.db.open();
        GridModel grid;
        RecordingMessenger messages;
        const RunResult result =
            runReportForDepartment(*conn, Dept, QStringLiteral("2026"), QStringLiteral("03"), grid, messages);
        // FailureSource::StoredData separates these cases from failingStatement, where the
        // database itself fails.
        QCOMPARE(int(result.outcome), int(RunOutcome::Failed));
        // The department's own data: a roll-up or a batch leaves it out and goes on.
        QCOMPARE(int(result.failure), int(FailureSource::StoredData));
        QCOMPARE(messages.texts().size(), 1);
        for (const QString &m : mentions)
            QVERIFY2(messages.texts().first().contains(m), qPrintable(messages.texts().first()));
        QVERIFY(grid.Visible());
        QVERIFY(grid.Redraw());
        // What was computed before the fault stays (a text 序 sorts its account last).
        QCOMPARE(grid.TextMatrix(1, 2), tamper.contains(QStringLiteral("预算体系明细表")) ? QStringLiteral("8001") : QStringLiteral("5101"));
        // No cell may show an overflowed value as text such as "inf", whichever fault stopped the
        // run.
        for (int r = 0; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Cols(); ++c)
                QVERIFY2(!grid.TextMatrix(r, c).contains(QStringLiteral("inf")), qPrintable(grid.TextMatrix(r, c)));
    }

    // Departments whose parents run in a circle have no place in the tree:
    // the report and the batch name the circle instead of only saying that
    // the department is not in the list.
    void departmentCycleIsNamed()
    {
        // 01 is the parent of the report department, so the tree has one valid branch. 0201 and
        // 0202 name each other as parent, and 0301 names 0399, which is not in the list.
        ReportFixture f;
        f.department(QStringLiteral("01"), QStringLiteral("物业一部"));
        f.department(Dept, QStringLiteral("锦绣花园"), QStringLiteral("01"));
        f.department(QStringLiteral("0201"), QStringLiteral("甲"), QStringLiteral("0202"));
        f.department(QStringLiteral("0202"), QStringLiteral("乙"), QStringLiteral("0201"));
        f.department(QStringLiteral("0301"), QStringLiteral("丙"), QStringLiteral("0399"));
        auto conn = f.db.open();

        GridModel grid;
        RecordingMessenger messages;
        const RunResult result =
            runReportForDepartment(*conn, QStringLiteral("0201"), QStringLiteral("2026"), QStringLiteral("03"), grid, messages);
        // A department in a cycle is still reported as UnknownDepartment, but the message names
        // the cycle and both of its members.
        QCOMPARE(int(result.outcome), int(RunOutcome::UnknownDepartment));
        QCOMPARE(messages.texts().size(), 1);
        for (const QString &m : {QStringLiteral("循环"), QStringLiteral("0201 甲"), QStringLiteral("0202 乙")})
            QVERIFY2(messages.texts().first().contains(m), qPrintable(messages.texts().first()));

        // The batch writes to a temporary directory; the workbook itself is not checked, only the
        // skipped departments and the progress lines.
        QTemporaryDir dir;
        BatchRequest request;
        request.year = QStringLiteral("2026");
        request.month = QStringLiteral("03");
        request.path = dir.filePath(QStringLiteral("batch.xlsx"));
        QStringList progress;
        const BatchOutcome outcome = runBatchExport(*conn, request, [&](const QString &line) { progress << line; });
        QStringList reasons;
        for (const BatchSkip &skip : outcome.skipped)
            reasons << skip.deptCode + QLatin1Char(' ') + skip.reason;
        const QString all = reasons.join(QLatin1Char('\n'));
        // Both members of the cycle are skipped with the cycle as reason. 0301 is skipped because
        // its parent is missing, not because of a cycle.
        QVERIFY2(all.contains(QStringLiteral("0201 上级部门形成循环")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("0202 上级部门形成循环")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("0301 上级部门【0399】不在当前的部门列表中")), qPrintable(all));
        QVERIFY2(progress.join(QLatin1Char('\n')).contains(QStringLiteral("循环")), qPrintable(progress.join(QLatin1Char('\n'))));
    }

    // A formula that reads itself, or two that read each other, keeps its
    // sweeps and the run completes, with a warning that names the rows.
    void formulaCyclesAreWarnedAbout()
    {
        // Row 2 reads itself, and rows 3 and 4 read each other. Row 5 reads rows 2 and 3 but lies
        // in no cycle, so the warning must not name it.
        ReportFixture f;
        f.department(Dept, QStringLiteral("锦绣花园"));
        const qint64 sys = f.plan(Plan, Dept, QStringLiteral("2026"));
        f.account(sys, Plan, 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), QVariant(), 10);
        f.account(sys, Plan, 2, QStringLiteral("8001"), QStringLiteral("自身"), QVariant(), QStringLiteral("R2E+1"));
        f.account(sys, Plan, 3, QStringLiteral("8002"), QStringLiteral("甲"), QVariant(), QStringLiteral("R4E+R1E"));
        f.account(sys, Plan, 4, QStringLiteral("8003"), QStringLiteral("乙"), QVariant(), QStringLiteral("R3E"));
        f.account(sys, Plan, 5, QStringLiteral("8004"), QStringLiteral("合计"), QVariant(), QStringLiteral("R2E+R3E"));
        auto conn = f.db.open();

        // Keeps every status text so the last one can be checked against the warning.
        struct StatusRecorder : StatisticsObserver {
            QStringList texts;
            void statusText(const QString &text) override { texts << text; }
        } observer;
        GridModel grid;
        // The grid is initialised first, since runStatistics is called directly here instead of
        // through runReportForDepartment.
        报表表格初始化(grid);
        RecordingMessenger messages;
        const RunResult result = runStatistics(*conn, grid, messages, ReportTarget{Dept, QStringLiteral("锦绣花园"), false},
                                               ReportPeriod{QStringLiteral("2026"), QStringLiteral("03")}, observer);
        QCOMPARE(int(result.outcome), int(RunOutcome::Completed));
        QCOMPARE(messages.texts(), QStringList());
        for (const QString &m : {QStringLiteral("第2行【8001 自身】R2E+1"), QStringLiteral("第3行【8002 甲】R4E+R1E"),
                                 QStringLiteral("第4行【8003 乙】R3E")})
            QVERIFY2(result.warning.contains(m), qPrintable(result.warning));
        // Row 5 depends on cycle rows without being in one, and is left out of the warning.
        QVERIFY2(!result.warning.contains(QStringLiteral("第5行")), qPrintable(result.warning));
        QVERIFY(!observer.texts.isEmpty());
        QVERIFY(observer.texts.last().startsWith(statisticsDoneText()));
        QVERIFY(observer.texts.last().contains(result.warning));
        // The sweeps stay: one per data row, from an empty cell.
        QCOMPARE(grid.TextMatrix(2, 4), QStringLiteral("5.00"));
    }
};

// Stored data that the run would otherwise show under the wrong account or
// sum to a wrong figure without a word.  Each case changes the small company
// and must stop both statement paths at the same step with the same message.
class ReportRunStoredDataTest : public QObject {
    Q_OBJECT

public:
    // Each value names one change that change() makes to the small company after it is built.
    enum Change {
        DeletedDetail,
        SwappedSequences,
        SequenceTakenTwice,
        CodeOutsideTheSystem,
        TwoApprovedPlans,
        CancellingHugeClaims,
        OverflowingClaims,
        HugeClaimAndPersonnel,
        PersonnelBeyondCents,
        InvoiceBeyondCents,
        DateWithoutDashes,
        AmountWithSeparator,
    };
    Q_ENUM(Change)

private:
    // sys is the account system id that buildSmallCompany returns. The claim prepared here is for
    // 5101, in the department, paid within the reported month; only the cases that add claims use
    // it.
    static void change(ReportFixture &f, qint64 sys, Change what)
    {
        ReportFixture::Claim claim;
        claim.dept = Dept;
        claim.account = QStringLiteral("5101");
        claim.paid = ReportFixture::day(2026, 3, 9);
        switch (what) {
        case DeletedDetail:
            // Removing 序 2 leaves a gap, which the expected message shows as 序 3 at 第2行.
            f.db.exec(QStringLiteral("delete from 预算详细 where 计划编号 = 'P2026-0101' and 序 = 2"));
            break;
        case SwappedSequences:
            // The 序 99 step frees 序 1 first, so 5101 and 4101 trade 序 1 and 2 without two rows
            // holding one number at the same time.
            f.db.exec(QStringLiteral("update 预算详细 set 序 = 99 where 科目代码 = '5101'"));
            f.db.exec(QStringLiteral("update 预算详细 set 序 = 1 where 科目代码 = '4101' and 计划编号 = 'P2026-0101'"));
            f.db.exec(QStringLiteral("update 预算详细 set 序 = 2 where 科目代码 = '5101'"));
            break;
        case SequenceTakenTwice:
            // 2101 takes 序 2, which is already held, and its own 序 falls out of the sequence.
            f.db.exec(QStringLiteral("update 预算详细 set 序 = 2 where 科目代码 = '2101'"));
            break;
        case CodeOutsideTheSystem:
            // The amounts skip a code the account system lacks; its budget would not.
            f.systemAccount(sys, 8, QStringLiteral("X1"), QStringLiteral("不在体系"));
            f.budgetDetail(Plan, 8, QStringLiteral("ZZ"), QStringLiteral("支出预算"), QVariant(), 5);
            break;
        case TwoApprovedPlans:
            // A second approved plan for the same department and year, beside Plan.
            f.db.insert(QStringLiteral("预算计划"), {{QStringLiteral("计划编号"), QStringLiteral("P2026-0101B")},
                                                    {QStringLiteral("部门代号"), Dept},
                                                    {QStringLiteral("年度"), QStringLiteral("2026")},
                                                    {QStringLiteral("预算体系编号"), QStringLiteral("S-") + Plan},
                                                    {QStringLiteral("审核通过"), true}});
            break;
        case CancellingHugeClaims:
            // One sum of doubles: the lines before +1e308 vanish when -1e308 follows.
            claim.number = QStringLiteral("BX-HUGE");
            claim.amount = 1e308;
            f.claim(claim);
            claim.amount = -1e308;
            f.claim(claim);
            break;
        case OverflowingClaims:
            // Two claims of 1e308 add up to a sum a double cannot hold.
            claim.amount = 1e308;
            f.claim(claim);
            f.claim(claim);
            break;
        case HugeClaimAndPersonnel:
            claim.amount = 1e308;
            f.claim(claim);
            // The claim and the personnel cost cancel in a double sum. The message names both
            // parts instead of the total.
            f.personnel(Dept, QStringLiteral("5101"), -1e308, ReportFixture::day(2026, 3, 9));
            break;
        case PersonnelBeyondCents:
            // 1e16 is beyond the 10 万亿 limit that the messages name.
            f.personnel(Dept, QStringLiteral("5101"), 1e16, ReportFixture::day(2026, 3, 9));
            break;
        case InvoiceBeyondCents: {
            auto inv = ReportFixture::makeInvoice(QStringLiteral("F-HUGE"), Dept, ReportFixture::day(2026, 3, 9));
            // A single invoice line of 1e16 for income account 4101.
            f.invoiceLine(f.invoice(inv), inv, QStringLiteral("4101"), 1e16);
            break;
        }
        case DateWithoutDashes:
            claim.number = QStringLiteral("BX-0315");
            claim.amount = 30;
            // The paid date is stored without dashes; the message asks for yyyy-mm-dd.
            claim.paid = QStringLiteral("20260315");
            f.claim(claim);
            break;
        case AmountWithSeparator:
            // A row with amount 0 is added so the update can find it, then its amount is replaced
            // by text with a thousands separator.
            f.personnel(Dept, QStringLiteral("5101"), 0, ReportFixture::day(2026, 3, 9));
            f.db.exec(QStringLiteral("update 人事费用 set 金额 = '1,234.50' where 金额 = 0"));
            break;
        }
    }

private Q_SLOTS:
    // step is the text the message must start with after 报表统计未完成：; it is empty for
    // SequenceTakenTwice, so only the prefix is checked there. server true runs the case through
    // the CountingDatabase wrapper named typed.
    void refusedWithTheRecordNamed_data()
    {
        QTest::addColumn<Change>("what");
        // Through a stand-in for SQL Server: columns typed, no check of stored forms.
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("mentions");
        // Deleting 序 2 would shift every budget below it up one account. The message names the
        // first budget that no longer fits, 2101 at 序 3.
        QTest::newRow("a budget detail deleted: the budgets below would move up one account")
            << DeletedDetail << false << "读取年度预算"
            << QStringList{Plan, "序 3", "【2101】", "第2行", "【4101 物业费收入】"};
        QTest::newRow("two 序 swapped: each figure under the other's name")
            << SwappedSequences << false << "读取年度预算" << QStringList{Plan, "序 1", "【4101】", "【5101 办公费】"};
        QTest::newRow("a 序 taken twice, the next one missing")
            << SequenceTakenTwice << false << "" << QStringList{Plan, "序 2", "【2101】", "4101 物业费收入"};
        QTest::newRow("a budget detail naming a code outside the account system")
            << CodeOutsideTheSystem << false << "读取年度预算" << QStringList{Plan, "序 8", "【ZZ】", "【X1 不在体系】"};
        QTest::newRow("two approved plans of one department and year")
            << TwoApprovedPlans << false << "读取预算计划" << QStringList{Plan, "P2026-0101B", "2 个审核通过"};
        QTest::newRow("+1e308 and -1e308 in one sum, embedded")
            << CancellingHugeClaims << false << "计算月度执行数" << QStringList{"报销单 BX-HUGE", "金额", "10 万亿"};
        // On the server the sum comes back as inf and is refused by its value. Embedded, the
        // claims themselves are named (CancellingHugeClaims).
        QTest::newRow("two claims of 1e308, on a server: the sum is inf")
            << OverflowingClaims << true << "计算月度执行数"
            << QStringList{"5101", "月度执行数超出数值范围", "报销 inf"};
        QTest::newRow("+1e308 claims and -1e308 personnel cost, on a server")
            << HugeClaimAndPersonnel << true << "计算月度执行数"
            << QStringList{"5101", "月度执行数无法准确计算", "报销 1e+308", "人事 -1e+308", "10 万亿"};
        QTest::newRow("personnel cost of 1e16, embedded")
            << PersonnelBeyondCents << false << "计算月度执行数" << QStringList{"人事费用", "金额 1e+16", "10 万亿"};
        QTest::newRow("personnel cost of 1e16, on a server")
            << PersonnelBeyondCents << true << "计算月度执行数" << QStringList{"5101", "人事 1e+16", "10 万亿"};
        QTest::newRow("invoice income of 1e16, on a server")
            << InvoiceBeyondCents << true << "计算月度执行数" << QStringList{"4101", "收入合计 1e+16", "10 万亿"};
        QTest::newRow("date stored as 20260315, embedded")
            << DateWithoutDashes << false << "计算月度执行数"
            << QStringList{"报销单 BX-0315", "财务支付确认日期", "“20260315”", "yyyy-mm-dd"};
        QTest::newRow("amount stored as '1,234.50', embedded")
            << AmountWithSeparator << false << "计算月度执行数" << QStringList{"人事费用", "“1,234.50”", "不是数值"};
    }
    // Every case is run through both statement paths on a fresh grid each time. Both must fail at
    // the same step with the same text, and show the grid again.
    void refusedWithTheRecordNamed()
    {
        QFETCH(Change, what);
        QFETCH(bool, server);
        QFETCH(QString, step);
        QFETCH(QStringList, mentions);
        ReportFixture f;
        // buildSmallCompany returns the system id that change() needs for its new system accounts.
        change(f, buildSmallCompany(f), what);
        auto conn = f.db.open();
        CountingDatabase typed(*conn);
        // server chooses between the counting wrapper and the plain connection; both paths of the
        // loop then use the same database object.
        Database &db = server ? static_cast<Database &>(typed) : *conn;
        QStringList texts;
        for (const StatementPath path : {StatementPath::SetBased, StatementPath::Literal}) {
            GridModel grid;
            RecordingMessenger messages;
            const RunResult result = runReportForDepartment(db, Dept, QStringLiteral("2026"), QStringLiteral("03"),
                                                            grid, messages, RunOptions{path, nullptr});
            QCOMPARE(int(result.outcome), int(RunOutcome::Failed));
            QCOMPARE(messages.texts().size(), 1);
            const QString text = messages.texts().first();
            QVERIFY2(text.startsWith(QStringLiteral("报表统计未完成：") + step), qPrintable(text));
            for (const QString &m : mentions)
                QVERIFY2(text.contains(m), qPrintable(m + QStringLiteral(" not in: ") + text));
            QVERIFY(grid.Visible());
            QVERIFY(grid.Redraw());
            texts << text;
        }
        // The set-based read and the statements as written refuse alike.
        QCOMPARE(texts.at(0), texts.at(1));
    }

    // The checks leave good data alone: a code differing only in trailing
    // blanks or the case of letters is the same account to the database.
    void codesTheDatabaseTreatsAsEqualPass()
    {
        // 5101 gets trailing blanks in its budget detail, and 8001 differs only in the case of its
        // letter between the two tables. The checks must not refuse these rows.
        ReportFixture f;
        buildSmallCompany(f);
        f.db.exec(QStringLiteral("update 预算详细 set 科目代码 = '5101  ' where 科目代码 = '5101'"));
        f.db.exec(QStringLiteral("update 预算体系明细表 set 明细科目代号 = '8001a' where 明细科目代号 = '8001'"));
        f.db.exec(QStringLiteral("update 预算详细 set 科目代码 = '8001A' where 科目代码 = '8001'"));
        auto conn = f.db.open();
        GridModel grid;
        RecordingMessenger messages;
        const RunResult result = runReportForDepartment(*conn, Dept, QStringLiteral("2026"), QStringLiteral("03"),
                                                        grid, messages, RunOptions{StatementPath::Literal, nullptr});
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(int(result.outcome), int(RunOutcome::Completed));
        // 200.00 is the 5101 budget of the unchanged company, so the padded code is still matched
        // to its account.
        QCOMPARE(grid.TextMatrix(1, 6), QStringLiteral("200.00"));
    }
};

// Three test classes share one executable, so the macro that creates one application per class is
// not used. One QCoreApplication serves all three.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        ReportRunTest t;
        // qExec returns the number of failures; OR-ing the results makes the exit status non-zero
        // if any class failed. Each object lives in its own block and is destroyed before the next
        // one runs.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        ReportRunDataFaultTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        ReportRunStoredDataTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_report_run.moc"

// The same-period-last-year view on a company with plans in two years.
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/views/CompareView.h"
#include "core/views/ViewRun.h"

#include "ReportFixture.h"

#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// The department whose two-year plans give every row case checked by the rows test.
const QString Dept = QStringLiteral("0101");
// A null value passed where an account has no kind or no formula.
const QVariant none;

// Builds the date from year, month and day and passes it to the fixture as a paid claim.
void claim(ReportFixture &f, const QString &dept, const QString &account, double amount, int y, int m, int d)
{
    f.paidClaim(dept, account, amount, ReportFixture::day(y, m, d));
}

// 2026 and 2025 plans of 0101 list their accounts in different orders, so
// matching by row number would pair the wrong accounts.
void buildTwoYears(ReportFixture &f)
{
    f.department(Dept, QStringLiteral("锦绣花园"));
    f.department(QStringLiteral("0102"), QStringLiteral("翠湖苑"));
    f.department(QStringLiteral("0103"), QStringLiteral("新城"));
    // The returned plan id ties each account below to this plan.
    const qint64 now = f.plan(QStringLiteral("P2026"), Dept, QStringLiteral("2026"));
    f.account(now, QStringLiteral("P2026"), 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), none, 200);
    f.account(now, QStringLiteral("P2026"), 2, QStringLiteral("4101"), QStringLiteral("物业费收入"), QStringLiteral("收入预算"), none, 0);
    f.account(now, QStringLiteral("P2026"), 3, QStringLiteral("9999"), QStringLiteral("在岗人数"), none, none, 0);
    f.account(now, QStringLiteral("P2026"), 4, QStringLiteral("7101"), QStringLiteral("新科目"), QStringLiteral("支出预算"), none, 0);
    // Last year's 合计 sums only R4E, this year's R1E+R4E, so formula rows compare results of
    // different formulas.
    f.account(now, QStringLiteral("P2026"), 5, QStringLiteral("8001"), QStringLiteral("合计"), none, QStringLiteral("R1E+R4E"), 0);
    const qint64 before = f.plan(QStringLiteral("P2025"), Dept, QStringLiteral("2025"));
    f.account(before, QStringLiteral("P2025"), 1, QStringLiteral("6101"), QStringLiteral("旧科目"), QStringLiteral("支出预算"), none, 0);
    f.account(before, QStringLiteral("P2025"), 2, QStringLiteral("9999"), QStringLiteral("在岗人数"), none, none, 0);
    f.account(before, QStringLiteral("P2025"), 3, QStringLiteral("4101"), QStringLiteral("物业费收入"), QStringLiteral("收入预算"), none, 0);
    f.account(before, QStringLiteral("P2025"), 4, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), none, 150);
    f.account(before, QStringLiteral("P2025"), 5, QStringLiteral("8001"), QStringLiteral("合计"), none, QStringLiteral("R4E"), 0);

    // March of both years for 5101: 30 now against 20, giving a change of 10 and 10/20 = 50.00%.
    claim(f, Dept, QStringLiteral("5101"), 30, 2026, 3, 5);
    claim(f, Dept, QStringLiteral("5101"), 20, 2025, 3, 5);
    // A January claim counts only toward last year's figures to date: 20 + 5 = 25, so to date is
    // 30 against 25, a change of 5 and 20.00%.
    claim(f, Dept, QStringLiteral("5101"), 5, 2025, 1, 10);
    claim(f, Dept, QStringLiteral("6101"), 7, 2025, 3, 8);
    // 7101 is in this year's plan only, so last year's cells for it stay empty.
    claim(f, Dept, QStringLiteral("7101"), 4, 2026, 3, 8);
    auto inv = ReportFixture::makeInvoice(QStringLiteral("F1"), Dept, ReportFixture::day(2026, 3, 3));
    // March income of 100 on 4101 with nothing last year gives a change of 100 and no percentage.
    f.invoiceLine(f.invoice(inv), inv, QStringLiteral("4101"), 100);

    // 0102: last year's plan awaits approval; 0103: no plan last year.
    for (const QString &dept : {QStringLiteral("0102"), QStringLiteral("0103")}) {
        const QString plan = QStringLiteral("P2026-") + dept;
        const qint64 s = f.plan(plan, dept, QStringLiteral("2026"));
        f.account(s, plan, 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), none, 100);
        claim(f, dept, QStringLiteral("5101"), 9, 2026, 3, 9);
    }
    // The last argument leaves this plan unapproved, the "plan under review" case.
    const qint64 review = f.plan(QStringLiteral("P2025-0102"), QStringLiteral("0102"), QStringLiteral("2025"), false);
    f.account(review, QStringLiteral("P2025-0102"), 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), none, 100);
    // A claim under the unapproved plan must not show as last year's figure; withoutLastYear
    // expects those cells empty.
    claim(f, QStringLiteral("0102"), QStringLiteral("5101"), 3, 2025, 3, 9);
}

} // namespace

// Builds the two-year fixture once and compares March 2026 with March 2025 row by row, and for
// departments without an approved plan last year.
class CompareViewTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    std::unique_ptr<Database> db;

    ViewResult compare(const QString &dept, GridModel &view, RecordingMessenger &messages)
    {
        // Every comparison in this class is March 2026 against the same month a year before.
        return runViewForDepartment(*db, ViewRequest{.kind = ViewKind::Compare, .period = ReportPeriod{QStringLiteral("2026"), QStringLiteral("03")}},
                                    dept, view, messages);
    }

private Q_SLOTS:
    void initTestCase()
    {
        buildTwoYears(f);
        db = f.db.open();
    }

    void rows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("texts");
        // Cells are listed in CompareColumn order: sequence, code, name, then month now, last
        // year, change, percentage, the same four to date, and the remark.
        QTest::newRow("matched by code, not by row")
            << 1 << QStringList{"1", "5101", "办公费", "30.00", "20.00", "10.00", "50.00%", "30.00", "25.00", "5.00", "20.00%", "支出预算"};
        QTest::newRow("last year zero: change without a percentage")
            << 2 << QStringList{"2", "4101", "物业费收入", "100.00", "0.00", "100.00", "", "100.00", "0.00", "100.00", "", "收入预算"};
        QTest::newRow("no figures in either year: empty, never zero")
            << 3 << QStringList{"3", "9999", "在岗人数", "", "", "", "", "", "", "", "", ""};
        QTest::newRow("new account: last year empty")
            << 4 << QStringList{"4", "7101", "新科目", "4.00", "", "", "", "4.00", "", "", "", "支出预算"};
        // 34 is 30 + 4 this year against last year's 20, giving 14 and 70.00%; to date 34 against
        // 25 gives 9 and 36.00%.
        QTest::newRow("formula rows compare their own results")
            << 5 << QStringList{"5", "8001", "合计", "34.00", "20.00", "14.00", "70.00%", "34.00", "25.00", "9.00", "36.00%", "公式=R1E+R4E"};
        QTest::newRow("account of last year only follows")
            << 6 << QStringList{"", "6101", "旧科目", "", "7.00", "", "", "", "7.00", "", "", lastYearOnlyRemark()};
    }
    void rows()
    {
        QFETCH(int, row);
        QFETCH(QStringList, texts);
        GridModel view;
        RecordingMessenger messages;
        const ViewResult result = compare(Dept, view, messages);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(int(result.outcome), int(RunOutcome::Completed));
        QCOMPARE(result.note, QString());
        // A header, the five rows of this year's plan and the one row only last year's plan has.
        QCOMPARE(view.Rows(), 7);
        QStringList cells;
        for (int c = 0; c < CompareColumn::Count; ++c)
            cells << view.TextMatrix(row, c);
        QCOMPARE(cells, texts);
    }

    void withoutLastYear_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("note");
        QTest::newRow("plan under review") << "0102" << "2025年的预算计划尚在审核中，只显示本年数据";
        QTest::newRow("no plan") << "0103" << "2025年没有已审批的预算计划，只显示本年数据";
    }
    void withoutLastYear()
    {
        QFETCH(QString, dept);
        QFETCH(QString, note);
        GridModel view;
        RecordingMessenger messages;
        const ViewResult result = compare(dept, view, messages);
        // Last year's run says nothing itself: the view's note does.
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(int(result.outcome), int(RunOutcome::Completed));
        QCOMPARE(result.note, note);
        // A header and the department's single account row.
        QCOMPARE(view.Rows(), 2);
        // This year's 9 still shows while every last-year cell stays empty.
        QCOMPARE(view.TextMatrix(1, CompareColumn::Monthly), QStringLiteral("9.00"));
        QCOMPARE(view.TextMatrix(1, CompareColumn::LastYearMonthly), QString());
        QCOMPARE(view.TextMatrix(1, CompareColumn::MonthlyChange), QString());
        QCOMPARE(view.TextMatrix(1, CompareColumn::LastYearToDate), QString());
    }
};

QTEST_GUILESS_MAIN(CompareViewTest)
#include "tst_compare_view.moc"

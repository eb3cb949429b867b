// The twelve-month figures: read once for all months, they must be what the
// single-month report of each month shows, and the months must add up to the
// year to date wherever the report's own statements say they do.
#include "core/common/Messenger.h"
#include "core/database/CountingDatabase.h"
#include "core/formula/NumberFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/views/TrendView.h"
#include "core/views/ViewRun.h"

#include "ReportFixture.h"

#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

const QString Dept = QStringLiteral("0101");
const QString Year = QStringLiteral("2026");
const QVariant none;

enum Row {
    Office = 1,    // 5101: claims, allocations, personnel, material, an invoice
    Split = 2,     // 5102: a claim of type 分摊 in February
    RentNow = 3,   // 4201 收当年
    RentAhead = 4, // 4202 预收当年 (same charge item)
    Fees = 5,      // 4101: plain invoices, one void
    OnBehalf = 6,  // 2101
    Total = 7,     // 8001 = R1E+R2E, a formula
    Rows = 8,
};

ReportFixture::Claim claimOn(const QString &account, double amount, int m, int d = 5)
{
    ReportFixture::Claim c;
    c.dept = Dept;
    c.account = account;
    c.amount = amount;
    c.paid = ReportFixture::day(2026, m, d);
    c.number = QStringLiteral("C-%1-%2-%3").arg(account).arg(m).arg(amount);
    return c;
}

void buildYear(ReportFixture &f)
{
    const auto d = &ReportFixture::day;
    f.department(Dept, QStringLiteral("锦绣花园"));
    f.department(QStringLiteral("02"), QStringLiteral("总部"));
    const QString plan = QStringLiteral("P2026");
    const qint64 s = f.plan(plan, Dept, Year);
    f.account(s, plan, Office, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), none, 1200);
    f.account(s, plan, Split, QStringLiteral("5102"), QStringLiteral("分摊费用"), QStringLiteral("支出预算"), none, 0);
    f.account(s, plan, RentNow, QStringLiteral("4201"), QStringLiteral("租金收入"), QStringLiteral("收入预算"), none, 0);
    f.account(s, plan, RentAhead, QStringLiteral("4202"), QStringLiteral("预收租金"), QStringLiteral("收入预算"), none, 0);
    f.account(s, plan, Fees, QStringLiteral("4101"), QStringLiteral("物业费"), QStringLiteral("收入预算"), none, 0);
    f.account(s, plan, OnBehalf, QStringLiteral("2101"), QStringLiteral("代收水电费"), QStringLiteral("代收代付"), none, 0);
    f.account(s, plan, Total, QStringLiteral("8001"), QStringLiteral("合计"), none, QStringLiteral("R1E+R2E"), 0);

    f.claim(claimOn(QStringLiteral("5101"), 10, 1));
    f.claim(claimOn(QStringLiteral("5101"), 20, 2));
    f.claim(claimOn(QStringLiteral("5101"), 40, 4));
    ReportFixture::Claim lastYear = claimOn(QStringLiteral("5101"), 900, 1);
    lastYear.paid = d(2025, 12, 30);
    f.claim(lastYear);
    f.personnel(Dept, QStringLiteral("5101"), 5, d(2026, 3, 15));
    f.material(Dept, QStringLiteral("5101"), 7, d(2026, 2, 20));
    ReportFixture::Claim head = claimOn(QStringLiteral("5101"), 999, 3);
    head.dept = QStringLiteral("02");
    head.form = QStringLiteral("分摊");
    f.allocation(f.claim(head), Dept, QStringLiteral("5101"), 3, QStringLiteral("A1"));
    auto refund = ReportFixture::makeInvoice(QStringLiteral("F-5101"), Dept, d(2026, 4, 2));
    f.invoiceLine(f.invoice(refund), refund, QStringLiteral("5101"), 2);

    ReportFixture::Claim split = claimOn(QStringLiteral("5102"), 50, 2);
    split.form = QStringLiteral("分摊");
    f.claim(split);
    f.claim(claimOn(QStringLiteral("5102"), 6, 3));

    f.mapping(QStringLiteral("4201"), QStringLiteral("收当年"), QStringLiteral("ZJ01"));
    f.mapping(QStringLiteral("4202"), QStringLiteral("预收当年"), QStringLiteral("ZJ01"));
    auto rent = ReportFixture::makeInvoice(QStringLiteral("R1"), Dept, d(2026, 1, 1));
    f.invoiceLine(f.invoice(rent), rent, QStringLiteral("4201"), 0, QStringLiteral("ZJ01"), 0, QStringLiteral("商铺租金"));
    f.rent(rent, QStringLiteral("ZJ01"), QStringLiteral("202601"), 100, d(2026, 1, 10)); // own month
    f.rent(rent, QStringLiteral("ZJ01"), QStringLiteral("202603"), 300, d(2025, 12, 20)); // before the year
    f.rent(rent, QStringLiteral("ZJ01"), QStringLiteral("202604"), 400, d(2026, 2, 20)); // in advance

    auto fees = ReportFixture::makeInvoice(QStringLiteral("F1"), Dept, d(2026, 1, 3));
    f.invoiceLine(f.invoice(fees), fees, QStringLiteral("4101"), 80);
    auto fees3 = ReportFixture::makeInvoice(QStringLiteral("F3"), Dept, d(2026, 3, 3));
    f.invoiceLine(f.invoice(fees3), fees3, QStringLiteral("4101"), 70);
    auto voided = ReportFixture::makeInvoice(QStringLiteral("F4"), Dept, d(2026, 4, 3));
    voided.voided = d(2026, 4, 4);
    f.invoiceLine(f.invoice(voided), voided, QStringLiteral("4101"), 5000);

    auto water = ReportFixture::makeInvoice(QStringLiteral("W1"), Dept, d(2026, 2, 3));
    f.invoiceLine(f.invoice(water), water, QStringLiteral("2101"), 60);
    f.claim(claimOn(QStringLiteral("2101"), 45, 3));
}

double sumOfMonths(const TrendFigures &t, int row, int month)
{
    double sum = 0;
    for (int m = 1; m <= month; ++m)
        sum += leadingNumber(t.month.at(row).at(m - 1));
    return sum;
}

} // namespace

class TrendViewTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    std::unique_ptr<Database> db;

    ViewResult trend(GridModel &view, const QString &month, bool throughDecember, Database *through = nullptr)
    {
        RecordingMessenger messages;
        const ViewResult r = runViewForDepartment(through ? *through : *db,
                                                  ViewRequest{.kind = ViewKind::Trend, .period = ReportPeriod{Year, month}, .throughDecember = throughDecember},
                                                  Dept, view, messages);
        if (!messages.entries.isEmpty())
            qWarning("%s", qPrintable(messages.texts().join(QLatin1Char('\n'))));
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        buildYear(f);
        db = f.db.open();
    }

    // Every month's figure and year to date is the single-month report's.
    void equalsTheReportOfEachMonth()
    {
        GridModel view;
        const ViewResult result = trend(view, QStringLiteral("04"), true);
        QCOMPARE(int(result.outcome), int(RunOutcome::Completed));
        QCOMPARE(result.trend.lastMonth, 12);
        for (int m = 1; m <= 12; ++m) {
            GridModel report;
            RecordingMessenger messages;
            const QString month = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            QCOMPARE(int(runReportForDepartment(*db, Dept, Year, month, report, messages).outcome),
                     int(RunOutcome::Completed));
            for (int r = 1; r < Rows; ++r) {
                const QByteArray where = QStringLiteral("month %1 row %2").arg(m).arg(r).toUtf8();
                QVERIFY2(result.trend.month.at(r).at(m - 1) == report.TextMatrix(r, ReportColumn::Monthly), where.constData());
                QVERIFY2(result.trend.toDate.at(r).at(m - 1) == report.TextMatrix(r, ReportColumn::YearToDate), where.constData());
            }
        }
    }

    // Figures worked out by hand, as the grid shows them up to April.
    void grid_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<QString>("yearToDate");
        QTest::newRow("expense, every source") << int(Office) << QStringList{"10.00", "27.00", "8.00", "38.00"} << "83.00";
        QTest::newRow("分摊 claim only in the year to date") << int(Split) << QStringList{"0.00", "0.00", "6.00", "0.00"} << "56.00";
        QTest::newRow("收当年: last December's collection in January")
            << int(RentNow) << QStringList{"400.00", "0.00", "0.00", "0.00"} << "800.00";
        QTest::newRow("预收当年: counted when collected") << int(RentAhead) << QStringList{"0.00", "400.00", "0.00", "0.00"} << "0.00";
        QTest::newRow("plain invoices, the void one never") << int(Fees) << QStringList{"80.00", "0.00", "70.00", "0.00"} << "150.00";
        QTest::newRow("collected on behalf") << int(OnBehalf) << QStringList{"0.00", "60.00", "-45.00", "0.00"} << "15.00";
        QTest::newRow("formula per month") << int(Total) << QStringList{"10.00", "27.00", "14.00", "38.00"} << "139.00";
    }
    void grid()
    {
        QFETCH(int, row);
        QFETCH(QStringList, months);
        QFETCH(QString, yearToDate);
        GridModel view;
        const ViewResult result = trend(view, QStringLiteral("04"), false);
        QCOMPARE(int(result.outcome), int(RunOutcome::Completed));
        QCOMPARE(view.Cols(), TrendColumn::remark(4) + 1);
        QCOMPARE(view.TextMatrix(0, TrendColumn::FirstMonth), QStringLiteral("一月"));
        QCOMPARE(view.TextMatrix(0, TrendColumn::yearToDate(4)), QStringLiteral("本年累计执行数"));
        QStringList shown;
        for (int m = 1; m <= 4; ++m)
            shown << view.TextMatrix(row, TrendColumn::FirstMonth + m - 1);
        QCOMPARE(shown, months);
        QCOMPARE(view.TextMatrix(row, TrendColumn::yearToDate(4)), yearToDate);
    }

    // The months add up to the year to date for accounts whose documents are
    // counted by the same rule in both statements.  Where they are not, the
    // difference is exactly what the statements define:
    //  - claims of type 分摊 count in the year to date and in no month;
    //  - 收当年 counts a collection made in advance (February for April) in the
    //    year to date once its month has come, while the months counted it as
    //    预收当年 in the month it was collected; across the pair of accounts
    //    the sums agree again;
    //  - rent collected before the year counts in January and in every year
    //    to date (the January rule), so it keeps the sums equal.
    void monthsAddUpToTheYearToDate()
    {
        GridModel view;
        const ViewResult result = trend(view, QStringLiteral("12"), false);
        const TrendFigures &t = result.trend;
        for (int m = 1; m <= 12; ++m) {
            for (int r : {int(Office), int(Fees), int(OnBehalf)})
                QCOMPARE(sumOfMonths(t, r, m), leadingNumber(t.toDate.at(r).at(m - 1)));
            // The formula row adds 5102 and with it the 分摊 claim.
            const double split = m >= 2 ? 50 : 0;
            QCOMPARE(leadingNumber(t.toDate.at(Split).at(m - 1)) - sumOfMonths(t, Split, m), split);
            QCOMPARE(leadingNumber(t.toDate.at(Total).at(m - 1)) - sumOfMonths(t, Total, m), split);
            const double advance = m >= 4 ? 400 : 0;
            QCOMPARE(leadingNumber(t.toDate.at(RentNow).at(m - 1)) - sumOfMonths(t, RentNow, m), advance);
            QCOMPARE(leadingNumber(t.toDate.at(RentNow).at(m - 1)) + leadingNumber(t.toDate.at(RentAhead).at(m - 1)),
                     sumOfMonths(t, RentNow, m) + sumOfMonths(t, RentAhead, m));
        }
    }

    // One read per source for all months: the statements do not grow with
    // the number of months.
    void statementsDoNotGrowWithTheMonths()
    {
        CountingDatabase counting(*db);
        GridModel view;
        trend(view, QStringLiteral("01"), false, &counting);
        const int january = counting.count();
        counting.reset();
        trend(view, QStringLiteral("01"), true, &counting);
        QCOMPARE(counting.count(), january);
    }

    void chartFigures()
    {
        GridModel view;
        const ViewResult result = trend(view, QStringLiteral("03"), true);
        AccountTrend t;
        QVERIFY(accountTrend(view, result.trend, 3, QStringLiteral("5101"), &t));
        QCOMPARE(t.name, QStringLiteral("办公费"));
        QCOMPARE(t.monthly.size(), 12);
        QCOMPARE(t.monthly.mid(0, 4), (QVector<double>{10, 27, 8, 38}));
        QCOMPARE(t.cumulative.mid(0, 4), (QVector<double>{10, 37, 45, 83}));
        QVERIFY(t.hasBudget);
        QCOMPARE(t.budget, 1200.0);
        QCOMPARE(t.calendarLine().at(2), 300.0);
        QVERIFY(!accountTrend(view, result.trend, 3, QStringLiteral("nope"), &t));
        QCOMPARE(firstAccountCode(view), QStringLiteral("5101"));
    }
};

QTEST_GUILESS_MAIN(TrendViewTest)
#include "tst_trend_view.moc"

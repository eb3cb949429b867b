// Invoice and rent-collection income of single accounts, worked out by hand.
#include "core/report/InvoiceIncome.h"
#include "IncomeCases.h"

#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

// Checks invoiceIncome account by account against figures worked out by hand. Each case names an
// account code, the kind passed in, a month and whether the year-to-date variant is asked for.
class ReportIncomeTest : public QObject {
    Q_OBJECT

private:
    // The fixture owns the database that initTestCase fills; conn is opened once and shared by
    // every slot, so no case may change the data another one reads.
    ReportFixture f;
    std::unique_ptr<Database> conn;

    // Calls invoiceIncome with the department code and year fixed as shown, and turns the
    // resulting QVariant into a double. An invalid variant gives 0.0, so "counts nothing" cases
    // compare to 0.0.
    double income(const QString &code, const QString &kind, const QString &month, AmountVariant variant,
                  bool formulaIsNull = true)
    {
        // formulaIsNull defaults to true, so the account is one without a formula;
        // formulaAccountsQueryNothing passes false.
        return invoiceIncome(*conn, IncomeAccount{code, kind, formulaIsNull}, QStringLiteral("0101"),
                             ReportPeriod{QStringLiteral("2026"), month}, variant)
            .toDouble();
    }

private Q_SLOTS:
    // Qt runs this once before the first slot; the cases must be built before the connection is
    // opened.
    void initTestCase()
    {
        buildIncomeCases(f);
        conn = f.db.open();
    }

    // The year-to-date rows add up the monthly ones. For example, 4111 gives 32 in January, 16 in
    // February and 1 in March, and its year to date for March is 32 + 16 + 1 = 49.
    void natures_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("ytd");
        QTest::addColumn<double>("expected");
        QTest::newRow("收当年 monthly") << "4111" << "03" << false << 1.0;
        QTest::newRow("收当年 ytd") << "4111" << "03" << true << 49.0;
        QTest::newRow("收当年 January takes last year's collection") << "4111" << "01" << false << 32.0;
        QTest::newRow("收当年 February does not") << "4111" << "02" << false << 16.0;
        QTest::newRow("预收当年 monthly") << "4112" << "03" << false << 2.0;
        QTest::newRow("预收当年 ytd") << "4112" << "03" << true << 66.0;
        QTest::newRow("收历年 monthly") << "4113" << "03" << false << 4.0;
        QTest::newRow("收历年 ytd") << "4113" << "03" << true << 132.0;
        QTest::newRow("预收明年 monthly") << "4114" << "03" << false << 8.0;
        QTest::newRow("预收明年 ytd") << "4114" << "03" << true << 264.0;
        // An account whose nature none of the branches know gives 0 instead of an error.
        QTest::newRow("unknown nature counts nothing") << "4115" << "03" << false << 0.0;
        QTest::newRow("two charge items") << "4131" << "03" << false << 1001.0;
        QTest::newRow("rent of a void invoice counts") << "4141" << "03" << false << 5.0;
        QTest::newRow("mapped: rent plus non-routine only") << "4121" << "03" << false << 20.0;
        QTest::newRow("mapped ytd") << "4121" << "03" << true << 60.0;
        QTest::newRow("unmapped: every line") << "4122" << "03" << false << 30.0;
        QTest::newRow("unmapped ytd") << "4122" << "03" << true << 110.0;
        QTest::newRow("nothing at all") << "4190" << "03" << false << 0.0;
    }
    // Every row is run as a 收入预算 account; ytd picks the variant.
    void natures()
    {
        QFETCH(QString, account);
        QFETCH(QString, month);
        QFETCH(bool, ytd);
        QFETCH(double, expected);
        QCOMPARE(income(account, QStringLiteral("收入预算"), month,
                        ytd ? AmountVariant::YearToDate : AmountVariant::Monthly),
                 expected);
    }

    // The same accounts run as 支出预算 take only plain invoice lines. 4121, mapped as income (20),
    // gives all its lines (30) here.
    void plainInvoicesSkipVoidAndUnvouchered()
    {
        // Only INV6 (3) counts: INV4 is void, INV5 has no voucher, INV7 belongs to another department.
        QCOMPARE(income(QStringLiteral("5101"), QStringLiteral("支出预算"), QStringLiteral("03"), AmountVariant::Monthly), 3.0);
        // A mapping only matters for income accounts: an expense account with
        // a mapping row still takes its plain invoice lines.
        QCOMPARE(income(QStringLiteral("4121"), QStringLiteral("支出预算"), QStringLiteral("03"), AmountVariant::Monthly), 30.0);
    }

    // The same account 4122 gives 30 with no formula (natures); with formulaIsNull false it gives
    // 0.
    void formulaAccountsQueryNothing()
    {
        QCOMPARE(income(QStringLiteral("4122"), QStringLiteral("收入预算"), QStringLiteral("03"), AmountVariant::Monthly,
                        false),
                 0.0);
    }

    // The quote must be doubled inside the quoted literal: a'b appears as 'a''b'.
    void quotesInValuesAreEscaped()
    {
        // A code with a quote neither breaks the statement nor matches anything.
        QCOMPARE(income(QStringLiteral("41'11"), QStringLiteral("收入预算"), QStringLiteral("03"), AmountVariant::Monthly), 0.0);
        // plainInvoiceSql only builds the statement text, so the check reads the text and runs
        // nothing.
        QVERIFY(plainInvoiceSql(QStringLiteral("a'b"), QStringLiteral("0101"), ReportPeriod{QStringLiteral("2026"), QStringLiteral("03")},
                                AmountVariant::Monthly)
                    .contains(QStringLiteral("'a''b'")));
    }
};

QTEST_GUILESS_MAIN(ReportIncomeTest)
#include "tst_report_income.moc"

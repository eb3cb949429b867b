// Invoice and rent-collection income of single accounts, worked out by hand.
#include "core/report/InvoiceIncome.h"
#include "ReportFixture.h"

#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

class ReportIncomeTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    std::unique_ptr<Database> conn;

    double income(const QString &code, const QString &kind, const QString &month, AmountVariant variant,
                  bool formulaIsNull = true)
    {
        return invoiceIncome(*conn, IncomeAccount{code, kind, formulaIsNull}, QStringLiteral("0101"),
                             ReportPeriod{QStringLiteral("2026"), month}, variant)
            .toDouble();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const auto d = &ReportFixture::day;
        // Rent of charge item L1 on one invoice; amounts are powers of two so
        // that every sum shows which records it took.
        auto inv1 = ReportFixture::makeInvoice(QStringLiteral("INV1"), QStringLiteral("0101"), d(2026, 3, 10));
        const qint64 id1 = f.invoice(inv1);
        f.invoiceLine(id1, inv1, QStringLiteral("4199"), 100, QStringLiteral("L1"));
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202602"), 1, d(2026, 3, 10));
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202605"), 2, d(2026, 3, 11));
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202512"), 4, d(2026, 3, 12));
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202701"), 8, d(2026, 3, 13));
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202602"), 16, d(2026, 2, 5));
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202602"), 32, d(2025, 12, 20)); // the January rule
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202606"), 64, d(2026, 2, 6));
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202501"), 128, d(2026, 1, 7));
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202702"), 256, d(2026, 2, 8));
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202602"), 512, d(2026, 3, 14), d(2026, 3, 20));
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202602"), 1024, d(2026, 3, 14), QVariant(), d(2026, 3, 20));
        f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202604"), 2048, d(2026, 4, 1));
        f.mapping(QStringLiteral("4111"), QStringLiteral("收当年"), QStringLiteral("L1"));
        f.mapping(QStringLiteral("4112"), QStringLiteral("预收当年"), QStringLiteral("L1"));
        f.mapping(QStringLiteral("4113"), QStringLiteral("收历年"), QStringLiteral("L1"));
        f.mapping(QStringLiteral("4114"), QStringLiteral("预收明年"), QStringLiteral("L1"));
        f.mapping(QStringLiteral("4115"), QStringLiteral("其他性质"), QStringLiteral("L1"));

        // Two charge items on one account.
        auto inv3 = ReportFixture::makeInvoice(QStringLiteral("INV3"), QStringLiteral("0101"), d(2026, 3, 2));
        const qint64 id3 = f.invoice(inv3);
        f.invoiceLine(id3, inv3, QStringLiteral("4199"), 1000, QStringLiteral("L2"));
        f.rent(inv3, QStringLiteral("L2"), QStringLiteral("202603"), 1000, d(2026, 3, 2));
        f.mapping(QStringLiteral("4131"), QStringLiteral("收当年"), QStringLiteral("L1"));
        f.mapping(QStringLiteral("4131"), QStringLiteral("收当年"), QStringLiteral("L2"));

        // Void invoices and invoices without receipt voucher: their lines never
        // count; rent on a void invoice does (the rent test is the voucher only).
        auto inv4 = ReportFixture::makeInvoice(QStringLiteral("INV4"), QStringLiteral("0101"), d(2026, 3, 4));
        inv4.voided = d(2026, 3, 25);
        const qint64 id4 = f.invoice(inv4);
        f.invoiceLine(id4, inv4, QStringLiteral("5101"), 7, QStringLiteral("L3"));
        f.rent(inv4, QStringLiteral("L3"), QStringLiteral("202603"), 5, d(2026, 3, 4));
        auto inv5 = ReportFixture::makeInvoice(QStringLiteral("INV5"), QStringLiteral("0101"), d(2026, 3, 5));
        inv5.voucher = QVariant();
        const qint64 id5 = f.invoice(inv5);
        f.invoiceLine(id5, inv5, QStringLiteral("5101"), 9, QStringLiteral("L3"));
        f.rent(inv5, QStringLiteral("L3"), QStringLiteral("202603"), 6, d(2026, 3, 5));
        auto inv6 = ReportFixture::makeInvoice(QStringLiteral("INV6"), QStringLiteral("0101"), d(2026, 3, 6));
        const qint64 id6 = f.invoice(inv6);
        f.invoiceLine(id6, inv6, QStringLiteral("5101"), 3);
        auto other = ReportFixture::makeInvoice(QStringLiteral("INV7"), QStringLiteral("02"), d(2026, 3, 6));
        const qint64 id7 = f.invoice(other);
        f.invoiceLine(id7, other, QStringLiteral("5101"), 50);
        f.mapping(QStringLiteral("4141"), QStringLiteral("收当年"), QStringLiteral("L3"));

        // Non-routine lines: a mapped account takes only those (besides rent);
        // an unmapped one takes every line through the plain statement.
        auto inv8 = ReportFixture::makeInvoice(QStringLiteral("INV8"), QStringLiteral("0101"), d(2026, 3, 8));
        const qint64 id8 = f.invoice(inv8);
        f.invoiceLine(id8, inv8, QStringLiteral("4121"), 10);
        f.invoiceLine(id8, inv8, QStringLiteral("4121"), 20, {}, 1);
        f.invoiceLine(id8, inv8, QStringLiteral("4122"), 10);
        f.invoiceLine(id8, inv8, QStringLiteral("4122"), 20, {}, 1);
        auto inv9 = ReportFixture::makeInvoice(QStringLiteral("INV9"), QStringLiteral("0101"), d(2026, 1, 8));
        const qint64 id9 = f.invoice(inv9);
        f.invoiceLine(id9, inv9, QStringLiteral("4121"), 40, {}, 1);
        f.invoiceLine(id9, inv9, QStringLiteral("4122"), 80);
        f.mapping(QStringLiteral("4121"), QStringLiteral("收当年"), QStringLiteral("L9"));

        conn = f.db.open();
    }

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
        QTest::newRow("unknown nature counts nothing") << "4115" << "03" << false << 0.0;
        QTest::newRow("two charge items") << "4131" << "03" << false << 1001.0;
        QTest::newRow("rent of a void invoice counts") << "4141" << "03" << false << 5.0;
        QTest::newRow("mapped: rent plus non-routine only") << "4121" << "03" << false << 20.0;
        QTest::newRow("mapped ytd") << "4121" << "03" << true << 60.0;
        QTest::newRow("unmapped: every line") << "4122" << "03" << false << 30.0;
        QTest::newRow("unmapped ytd") << "4122" << "03" << true << 110.0;
        QTest::newRow("nothing at all") << "4190" << "03" << false << 0.0;
    }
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

    void plainInvoicesSkipVoidAndUnvouchered()
    {
        // Only INV6 (3) counts: INV4 is void, INV5 has no voucher, INV7 belongs to another department.
        QCOMPARE(income(QStringLiteral("5101"), QStringLiteral("支出预算"), QStringLiteral("03"), AmountVariant::Monthly), 3.0);
        // A mapping only matters for income accounts: an expense account with
        // a mapping row still takes its plain invoice lines.
        QCOMPARE(income(QStringLiteral("4121"), QStringLiteral("支出预算"), QStringLiteral("03"), AmountVariant::Monthly), 30.0);
    }

    void invoiceLinesReadOnce()
    {
        const ReportPeriod march{QStringLiteral("2026"), QStringLiteral("03")};
        InvoiceLinesOfPeriod lines;
        lines.load(*conn, QStringLiteral("0101"), march, AmountVariant::Monthly);
        QVERIFY(lines.answers(QStringLiteral("4122")));
        QCOMPARE(lines.plain(QStringLiteral("4122")).toDouble(), 30.0);
        QCOMPARE(lines.nonRoutine(QStringLiteral("4121")).toDouble(), 20.0);
        QCOMPARE(lines.plain(QStringLiteral("5101")).toDouble(), 3.0);
        QVERIFY(lines.answers(QStringLiteral("7777")));
        QCOMPARE(lines.plain(QStringLiteral("7777")).toDouble(), 0.0);
        // A code the database might match in another spelling is left to the
        // per-account statement.
        QVERIFY(!lines.answers(QStringLiteral("4122 ")));
        QVERIFY(!lines.answers(QStringLiteral("４１２２")));
    }

    void codesInTwoSpellingsAreLeftToTheStatement()
    {
        ReportFixture g;
        auto inv = ReportFixture::makeInvoice(QStringLiteral("X1"), QStringLiteral("0101"), ReportFixture::day(2026, 3, 1));
        const qint64 id = g.invoice(inv);
        g.invoiceLine(id, inv, QStringLiteral("ab"), 1);
        g.invoiceLine(id, inv, QStringLiteral("AB"), 2);
        auto db = g.db.open();
        const ReportPeriod march{QStringLiteral("2026"), QStringLiteral("03")};
        InvoiceLinesOfPeriod lines;
        lines.load(*db, QStringLiteral("0101"), march, AmountVariant::Monthly);
        QVERIFY(!lines.answers(QStringLiteral("ab")));
        QVERIFY(!lines.answers(QStringLiteral("AB")));
        // The answer then is the statement's, whatever the database's comparison.
        const Money viaStatement = invoiceIncome(*db, IncomeAccount{QStringLiteral("ab"), QStringLiteral("支出预算"), true},
                                                 QStringLiteral("0101"), march, AmountVariant::Monthly, &lines);
        const Money direct = invoiceIncome(*db, IncomeAccount{QStringLiteral("ab"), QStringLiteral("支出预算"), true},
                                           QStringLiteral("0101"), march, AmountVariant::Monthly);
        QCOMPARE(viaStatement.units(), direct.units());
    }

    void formulaAccountsQueryNothing()
    {
        QCOMPARE(income(QStringLiteral("4122"), QStringLiteral("收入预算"), QStringLiteral("03"), AmountVariant::Monthly,
                        false),
                 0.0);
    }

    void quotesInValuesAreEscaped()
    {
        // A code with a quote neither breaks the statement nor matches anything.
        QCOMPARE(income(QStringLiteral("41'11"), QStringLiteral("收入预算"), QStringLiteral("03"), AmountVariant::Monthly), 0.0);
        QVERIFY(plainInvoiceSql(QStringLiteral("a'b"), QStringLiteral("0101"), ReportPeriod{QStringLiteral("2026"), QStringLiteral("03")},
                                AmountVariant::Monthly)
                    .contains(QStringLiteral("'a''b'")));
    }
};

QTEST_GUILESS_MAIN(ReportIncomeTest)
#include "tst_report_income.moc"

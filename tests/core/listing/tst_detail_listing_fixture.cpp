// The detail listings on a small company database with hand-worked figures:
// department D01, report year 2024.
#include "FixtureDb.h"
#include "core/listing/DetailListing.h"
#include "core/database/CountingDatabase.h"
#include "core/report/StoredData.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportGridLayout.h"

#include <QtTest>

using namespace kestrova;

namespace {

// Shorthand for a date value as the fixture inserts it.
QVariant day(int y, int m, int d) { return QDate(y, m, d); }

// Inserts one reimbursement claim and returns its id for attaching detail lines. Every claim is
// approved, approved on 2 January 2024, and not returned by the cashier. The paid date, type,
// claim kind and void date vary between claims to decide which ones a listing shows.
qint64 claim(FixtureDb &db, const QString &number, const QString &dept, const QVariant &paid,
             const QString &type = QStringLiteral("日常"), const QString &claimKind = QStringLiteral("普通"),
             const QVariant &voided = QVariant())
{
    return db.insert(QStringLiteral("报销单表"), {{"报销单编号", number},
                                                  {"部门代号", dept},
                                                  {"报销类型", type},
                                                  {"报销单类型", claimKind},
                                                  {"审批通过", 1},
                                                  {"审批日期", day(2024, 1, 2)},
                                                  {"财务支付确认日期", paid},
                                                  {"出纳退回", 0},
                                                  {"作废日期", voided}});
}

// Adds one account line to a claim. A claim's lines can fall under different accounts, and a
// listing shows only the lines for its own account.
void claimLine(FixtureDb &db, qint64 claimId, const QString &account, double amount, const QString &summary)
{
    db.insert(QStringLiteral("报销单明细"),
              {{"报销单ID", claimId}, {"科目代号", account}, {"金额", amount}, {"摘要", summary}});
}

// Inserts an invoice for department D01 under warehouse entry RK-2, with a receipt voucher number
// built from the invoice number. Income rows show RK-2 as their document type, and the address and
// payer joined by a blank as their summary.
qint64 invoice(FixtureDb &db, const QString &number, const QVariant &collected, const QString &address,
               const QString &payer, const QVariant &voided = QVariant())
{
    return db.insert(QStringLiteral("票据"), {{"票据编号", number},
                                              {"入库单编号", "RK-2"},
                                              {"开票部门编号", "D01"},
                                              {"收款凭证编号", QStringLiteral("SK-") + number},
                                              {"收款日期", collected},
                                              {"作废日期", voided},
                                              {"地址", address},
                                              {"付款人", payer}});
}

// Adds one invoice line. Its item appears in the account-code column of income rows. Together with
// the charge item code, nonRoutine decides which lines of a mapped income account are listed, as
// the March income row for 4001 shows.
void invoiceLine(FixtureDb &db, qint64 invoiceId, const QString &number, const QVariant &item, const QString &chargeItem,
                 const QString &account, double amount, int nonRoutine)
{
    db.insert(QStringLiteral("票据开票数据"), {{"票据id", invoiceId},
                                               {"票据编号", number},
                                               {"入库单编号", "RK-2"},
                                               {"项目", item},
                                               {"收费项目代号", chargeItem},
                                               {"科目代号", account},
                                               {"金额", amount},
                                               {"税额", 0},
                                               {"税率", 0},
                                               {"非日常", nonRoutine}});
}

// Adds a rent record for an invoice. belongsTo is the yyyymm month the charge is for, and
// collected is the collection date; one invoice line can be split over several such records.
void rent(FixtureDb &db, const QString &invoiceNumber, const QString &chargeItem, const QString &belongsTo,
          double amount, const QVariant &collected)
{
    db.insert(QStringLiteral("WYZJ"), {{"发票号码", invoiceNumber},
                                       {"票据入库单编号", "RK-2"},
                                       {"ZJ_LX", chargeItem},
                                       {"ZJ_CNY", belongsTo},
                                       {"ZJ_JE", amount},
                                       {"ZJ_SKRQ", collected}});
}

// Inserts one income voucher with a single detail line carrying the debit. A null debit leaves the
// amount empty.
void voucherDebit(FixtureDb &db, const QString &number, const QVariant &dated, const QVariant &submitted,
                  const QString &account, const QVariant &debit, const QString &summary)
{
    const qint64 id = db.insert(QStringLiteral("收入凭证"),
                                {{"凭证编号", number}, {"收款部门编号", "D01"}, {"凭证日期", dated}, {"交审日期", submitted}});
    db.insert(QStringLiteral("收入凭证明细"),
              {{"凭证ID", id}, {"科目代号", account}, {"借方金额", debit}, {"摘要", summary}});
}

// Expense account 6601, income account 4001 with two nature mappings, income
// account 4002 without mappings, collected-on-behalf account 2241.
void fill(FixtureDb &db)
{
    // Reimbursements.
    qint64 c = claim(db, "BX-1", "D01", day(2024, 3, 10));
    // BX-1 has lines under three accounts. The 6601 listing shows only its 100, and the 2241
    // listing only its 6; the 6602 line appears in neither.
    claimLine(db, c, "6601", 100, "打印纸");
    claimLine(db, c, "6602", 50, "另一科目");
    claimLine(db, c, "2241", 6, "代付电费");
    claimLine(db, claim(db, "BX-0", "D01", day(2024, 3, 10)), "6601", 1, "笔");
    // Each of these claims differs from a listed one in a single field, and none appears in the
    // March 6601 listing. BX-9 has a void date, BX-3 a different claim kind, BX-5 a different
    // type, BX-7 another department, and BX-4 a February paid date. BX-4 does appear in the
    // year-to-date listing.
    claimLine(db, claim(db, "BX-9", "D01", day(2024, 3, 11), "日常", "普通", day(2024, 3, 12)), "6601", 999, "作废");
    claimLine(db, claim(db, "BX-3", "D01", day(2024, 3, 12), "日常", "分摊"), "6601", 7, "分摊类型");
    claimLine(db, claim(db, "BX-5", "D01", day(2024, 3, 13), "向公司借款"), "6601", 500, "借款");
    claimLine(db, claim(db, "BX-7", "D02", day(2024, 3, 14)), "6601", 70, "别的部门");
    claimLine(db, claim(db, "BX-4", "D01", day(2024, 2, 20)), "6601", 20, "二月报销");

    // An allocation: claim BX-A of D02, paid 15 March, generated BX-G for D01.
    const qint64 a = claim(db, "BX-A", "D02", day(2024, 3, 15));
    claimLine(db, a, "6601", 90, "待分摊");
    db.insert(QStringLiteral("分摊单表"), {{"分摊单编号", "FT-1"}, {"报销单id", a}});
    db.insert(QStringLiteral("分摊单明细表"), {{"分摊单编号", "FT-1"}, {"报销单编号", "BX-G"}, {"部门代号", "D01"}});
    // BX-G has no paid date of its own. The listing shows it on 15 March, the paid date of BX-A,
    // which generated it through allocation FT-1, and marks it as 分摊.
    claimLine(db, claim(db, "BX-G", "D01", QVariant(), "日常", "分摊自动生成"), "6601", 30, "分摊房租");

    // Personnel cost.
    db.insert(QStringLiteral("人事费用"), {{"预算部门", "D01"}, {"预算科目", "6601"}, {"日期", day(2024, 3, 31)},
                                           {"金额", 5}, {"项目", "社保"}, {"预算", 1}});
    db.insert(QStringLiteral("人事费用"), {{"预算部门", "D01"}, {"预算科目", "4001"}, {"日期", day(2024, 3, 5)},
                                           {"金额", 10}, {"项目", "提成"}, {"预算", 1}});
    // The personnel cost with 预算 0 is not listed, while the two with 预算 1 appear under their own
    // accounts.
    db.insert(QStringLiteral("人事费用"), {{"预算部门", "D01"}, {"预算科目", "6601"}, {"日期", day(2024, 3, 6)},
                                           {"金额", 40}, {"项目", "非预算"}, {"预算", 0}});

    // Material requisitions: selected by submission, dated by requisition.
    db.insert(QStringLiteral("KC领用单"), {{"领用单编号", QVariant()}, {"部门编号", "D01"}, {"科目代号", "6601"},
                                           {"金额", 3}, {"领用用途", "办公用品"}, {"领用日期", day(2024, 2, 25)},
                                           {"提交日期", day(2024, 3, 2)}, {"预算", 1}});
    // WZ-2 has no amount, so it is listed with an empty amount cell and adds nothing to the total.
    db.insert(QStringLiteral("KC领用单"), {{"领用单编号", "WZ-2"}, {"部门编号", "D01"}, {"科目代号", "6601"},
                                           {"金额", QVariant()}, {"领用用途", "未计价"}, {"领用日期", day(2024, 3, 10)},
                                           {"提交日期", day(2024, 3, 10)}, {"预算", 1}});
    // WZ-3 is dated in March but submitted in April, so the March listing leaves it out. The first
    // requisition, dated February and submitted in March, is listed under its February date.
    db.insert(QStringLiteral("KC领用单"), {{"领用单编号", "WZ-3"}, {"部门编号", "D01"}, {"科目代号", "6601"},
                                           {"金额", 60}, {"领用用途", "四月提交"}, {"领用日期", day(2024, 3, 28)},
                                           {"提交日期", day(2024, 4, 1)}, {"预算", 1}});

    // Income vouchers: selected by voucher date, dated by review submission.
    voucherDebit(db, "PZ-1", day(2024, 3, 5), day(2024, 4, 2), "6601", 2, "冲减");
    // PZ-N, which has no debit, and PZ-4, which has no submission date, are not listed. PZ-1 is
    // dated in March and submitted in April, and it appears under its April submission date.
    voucherDebit(db, "PZ-N", day(2024, 3, 5), day(2024, 4, 2), "6601", QVariant(), "无借方");
    voucherDebit(db, "PZ-2", day(2024, 3, 1), day(2024, 3, 6), "4001", 4, "退款");
    voucherDebit(db, "PZ-3", day(2024, 3, 1), day(2024, 3, 7), "2241", 1, "代收退回");
    voucherDebit(db, "PZ-4", day(2024, 3, 1), QVariant(), "6601", 88, "未交审");

    // Invoices.
    qint64 i = invoice(db, "PJ-1", day(2024, 3, 20), "1栋101", "张三");
    // The two 6601 lines of PJ-1 share an item and are listed as one row of 15.00.
    invoiceLine(db, i, "PJ-1", "维修费", "", "6601", 10, 0);
    invoiceLine(db, i, "PJ-1", "维修费", "", "6601", 5, 0);
    invoiceLine(db, i, "PJ-1", "代收水费", "", "2241", 20, 0);
    i = invoice(db, "PJ-16", day(2024, 3, 22), "1栋102", "周八");
    invoiceLine(db, i, "PJ-16", QVariant(), "", "2241", 2, 0);

    i = invoice(db, "PJ-10", day(2024, 3, 8), "2栋", "李四");
    invoiceLine(db, i, "PJ-10", "物业费", "L1", "4001", 300, 0);
    // PJ-10's single 300 line is split over two months of rent, yet it is listed whole, as 300.00.
    rent(db, "PJ-10", "L1", "202403", 200, day(2024, 3, 8));
    rent(db, "PJ-10", "L1", "202402", 100, day(2024, 3, 8));
    i = invoice(db, "PJ-13", day(2024, 3, 8), "2栋", "李四");
    invoiceLine(db, i, "PJ-13", "停车费", "L2", "4001", 80, 0);
    rent(db, "PJ-13", "L2", "202312", 80, day(2024, 3, 8));
    i = invoice(db, "PJ-11", day(2024, 3, 9), "3栋", "王五");
    invoiceLine(db, i, "PJ-11", "赔偿款", "", "4001", 50, 1);
    invoiceLine(db, i, "PJ-11", "杂项", "", "4001", 7, 0);
    // PJ-12 is voided the day after it was collected, and it is not listed.
    i = invoice(db, "PJ-12", day(2024, 3, 9), "3栋", "王五", day(2024, 3, 10));
    invoiceLine(db, i, "PJ-12", "作废赔偿", "", "4001", 99, 1);
    // Rent collected in December for February: January's and every year-to-date listing.
    i = invoice(db, "PJ-14", day(2023, 12, 20), "4栋", "赵六");
    invoiceLine(db, i, "PJ-14", "物业费", "L1", "4001", 60, 0);
    rent(db, "PJ-14", "L1", "202402", 60, day(2023, 12, 20));

    // Account 4001 maps charge item L1 to 收当年 and L2 to 收历年. Account 4002 has no mapping, so all
    // of its lines are listed whatever their 非日常 flag.
    db.insert(QStringLiteral("收款年月性质对应科目设置"), {{"对应科目代号", "4001"}, {"性质", "收当年"}, {"收费项目代号", "L1"}});
    db.insert(QStringLiteral("收款年月性质对应科目设置"), {{"对应科目代号", "4001"}, {"性质", "收历年"}, {"收费项目代号", "L2"}});

    i = invoice(db, "PJ-15", day(2024, 3, 21), "5栋", "孙七");
    invoiceLine(db, i, "PJ-15", "A项", "", "4002", 12, 0);
    invoiceLine(db, i, "PJ-15", "B项", "", "4002", 8, 1);
}

// Turns each data row below the header into its cells joined by |, which is the form the expected
// lines use.
QStringList gridLines(const GridModel &g)
{
    QStringList lines;
    for (int r = 1; r < g.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.Cols(); ++c)
            cells << g.TextMatrix(r, c);
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

} // namespace

class DetailListingFixtureTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FixtureDb> m_fixture;
    // The connection opened on the fixture after initTestCase fills it. Every test uses it except
    // refusedDocuments, which builds its own fixture.
    std::unique_ptr<Database> m_db;

    // Resets g to the detail layout, then lists year 2024 and the given month for department D01.
    // The name column shows the label " 科目 " without its blanks. Returns the formula line, or
    // nothing when no document is found.
    std::optional<QString> list(GridModel &g, DetailPeriod period, const QString &month, const QString &code,
                                const QString &kind)
    {
        明细表格初始化(g);
        return runDetailListing(period, g, *m_db, {QStringLiteral("2024"), month},
                                {code, QStringLiteral(" 科目 "), QStringLiteral("D01"), kind},
                                &GridModel::estimateTextWidth);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<FixtureDb>();
        fill(*m_fixture);
        m_db = m_fixture->open();
    }

    void listings_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("formula");
        // The period travels through the data table as an int and is cast back to DetailPeriod in
        // listings().
        const int m = int(DetailPeriod::Monthly);
        const int y = int(DetailPeriod::YearToDate);
        const QStringList expenseMarch{
            "1|物资领用||6601|科目|2024-02-25|办公用品|3.00|物资",
            "2|报销单据| BX-0|6601|科目|2024-03-10|笔|1.00|报销",
            "3|报销单据| BX-1|6601|科目|2024-03-10|打印纸|100.00|报销",
            "4|物资领用| WZ-2|6601|科目|2024-03-10|未计价||物资",
            "5|报销单据| BX-G|6601|科目|2024-03-15|分摊房租|30.00|分摊",
            "6|RK-2| PJ-1|维修费|科目|2024-03-20|1栋101 张三|15.00|收入",
            "7|人事预算| D01|6601|科目|2024-03-31|社保|5.00|人事",
            "8|收入凭证| PZ-1|6601|科目|2024-04-02|冲减|2.00|借方",
        };
        // Worked total: reimbursements 1 + 100 + 30, personnel 5, voucher debit 2 and requisitions
        // 3 come to 141, with WZ-2 adding nothing. Less income of 15, that gives 126.00.
        QTest::newRow("expense, March")
            << m << "03" << "6601" << "支出预算"
            << (QStringList(expenseMarch) << "|月度执行数||||||126.00|")
            << "月度执行数计算公式： 报销费用 + 人事费用 + 收入凭证借方 + 物资领用 - 收入";
        QStringList expenseYtd{"1|报销单据| BX-4|6601|科目|2024-02-20|二月报销|20.00|报销"};
        // The year-to-date rows are March's with BX-4 placed ahead of them, so each March line's
        // leading number is raised by one. The total grows by BX-4's 20, to 146.00.
        for (const QString &l : expenseMarch)
            expenseYtd << QString::number(l.section(QLatin1Char('|'), 0, 0).toInt() + 1) + QLatin1Char('|')
                    + l.section(QLatin1Char('|'), 1);
        QTest::newRow("expense, January to March")
            << y << "03" << "6601" << "支出预算" << (QStringList(expenseYtd) << "|执行数||||||146.00|")
            << "执行数计算公式： 报销费用 +分摊费用+ 人事费用 + 收入凭证借方 + 物资领用 - 收入";
        QStringList otherKind = expenseMarch;
        // Any other kind still lists the same rows. The total is then 0.00, and the formula line
        // is empty text rather than absent.
        QTest::newRow("any other kind lists all and counts nothing")
            << m << "03" << "6601" << "" << (otherKind << "|月度执行数||||||0.00|") << "";

        // Worked total: invoices 300 + 80 + 50 = 430, less personnel 10, give 420.00; voucher
        // PZ-2's 4 is listed but not counted. Of PJ-11, only the line flagged 非日常 appears, and the
        // voided PJ-12 is absent.
        QTest::newRow("income with two mappings, March")
            << m << "03" << "4001" << "收入预算"
            << QStringList{"1|人事预算| D01|4001|科目|2024-03-05|提成|10.00|人事",
                           "2|收入凭证| PZ-2|4001|科目|2024-03-06|退款|4.00|借方",
                           "3|RK-2| PJ-10|物业费|科目|2024-03-08|2栋 李四|300.00|收入",
                           "4|RK-2| PJ-13|停车费|科目|2024-03-08|2栋 李四|80.00|收入",
                           "5|RK-2| PJ-11|赔偿款|科目|2024-03-09|3栋 王五|50.00|收入",
                           "|月度执行数||||||420.00|"}
            << "月度执行数计算公式：收入 - 报销费用 - 人事费用 - 物资领用";
        // PJ-14 was collected in December 2023 for February rent. It appears in January's listing
        // under its collection date.
        QTest::newRow("income, January lists rent collected before the year")
            << m << "01" << "4001" << "收入预算"
            << QStringList{"1|RK-2| PJ-14|物业费|科目|2023-12-20|4栋 赵六|60.00|收入", "|月度执行数||||||60.00|"}
            << "月度执行数计算公式：收入 - 报销费用 - 人事费用 - 物资领用";
        // Year to date: 60 + 300 + 80 + 50 = 490, less personnel 10, gives 480.00.
        QTest::newRow("income, January to March")
            << y << "03" << "4001" << "收入预算"
            << QStringList{"1|RK-2| PJ-14|物业费|科目|2023-12-20|4栋 赵六|60.00|收入",
                           "2|人事预算| D01|4001|科目|2024-03-05|提成|10.00|人事",
                           "3|收入凭证| PZ-2|4001|科目|2024-03-06|退款|4.00|借方",
                           "4|RK-2| PJ-10|物业费|科目|2024-03-08|2栋 李四|300.00|收入",
                           "5|RK-2| PJ-13|停车费|科目|2024-03-08|2栋 李四|80.00|收入",
                           "6|RK-2| PJ-11|赔偿款|科目|2024-03-09|3栋 王五|50.00|收入",
                           "|执行数||||||480.00|"}
            << "执行数计算公式：收入 - 报销费用-分摊费用 - 人事费用 - 物资领用";
        // With no mapping, both lines of PJ-15 are listed whether flagged 非日常 or not, for a total
        // of 12 + 8 = 20.00.
        QTest::newRow("income without mappings lists every invoice line")
            << m << "03" << "4002" << "收入预算"
            << QStringList{"1|RK-2| PJ-15|A项|科目|2024-03-21|5栋 孙七|12.00|收入",
                           "2|RK-2| PJ-15|B项|科目|2024-03-21|5栋 孙七|8.00|收入", "|月度执行数||||||20.00|"}
            << "月度执行数计算公式：收入 - 报销费用 - 人事费用 - 物资领用";
        // A line whose item is NULL shows an empty account code.
        QTest::newRow("collected on behalf")
            << m << "03" << "2241" << "代收代付"
            << QStringList{"1|收入凭证| PZ-3|2241|科目|2024-03-07|代收退回|1.00|借方",
                           "2|报销单据| BX-1|2241|科目|2024-03-10|代付电费|6.00|报销",
                           "3|RK-2| PJ-1|代收水费|科目|2024-03-20|1栋101 张三|20.00|收入",
                           "4|RK-2| PJ-16||科目|2024-03-22|1栋102 周八|2.00|收入",
                           "|月度执行数||||||15.00|"}
            << "月度执行数计算公式： 报销费用 + 人事费用 + 收入凭证借方 + 物资领用 - 收入";
    }
    void listings()
    {
        QFETCH(int, period);
        QFETCH(QString, month);
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(QStringList, lines);
        QFETCH(QString, formula);
        GridModel g;
        const auto line = list(g, DetailPeriod(period), month, code, kind);
        QCOMPARE(gridLines(g), lines);
        QVERIFY(line.has_value());
        QCOMPARE(*line, formula);
        // After filling the grid, the listing must leave redraw switched on.
        QVERIFY(g.Redraw());
    }

    // February has no document for 4001, so only the header row remains and no formula line is
    // returned. PJ-14's February rent appears in January, not here.
    void periodWithoutDocuments()
    {
        GridModel g;
        const auto line = list(g, DetailPeriod::Monthly, QStringLiteral("02"), QStringLiteral("4001"),
                               QStringLiteral("收入预算"));
        QCOMPARE(g.Rows(), 1);
        QVERIFY(!line.has_value());
    }

    // Documents the report would read otherwise than the listing, or not to
    // the cent, are named instead of listed; the report refuses the same ones.
    void refusedDocuments_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("server"); // a stand-in for SQL Server: typed columns, no check of stored forms
        QTest::addColumn<QStringList>("mentions");
        // Each row's SQL updates are applied to a fresh fixture. The mentions column lists texts
        // the error description must contain, such as the document number, the field, the stored
        // value in quotes, or a limit.
        QTest::newRow("paid date stored as 20240310")
            << QStringList{"update 报销单表 set 财务支付确认日期 = '20240310' where 报销单编号 = 'BX-1'"} << false
            << QStringList{"BX-1", "财务支付确认日期", "“20240310”", "yyyy-mm-dd"};
        QTest::newRow("paid date stored as 2024/03/10")
            << QStringList{"update 报销单表 set 财务支付确认日期 = '2024/03/10' where 报销单编号 = 'BX-1'"} << false
            << QStringList{"BX-1", "“2024/03/10”"};
        QTest::newRow("submission date of the allocating claim stored as 2024-3-15")
            << QStringList{"update 报销单表 set 财务支付确认日期 = '2024-3-15' where 报销单编号 = 'BX-A'"} << false
            << QStringList{"BX-A", "“2024-3-15”"};
        QTest::newRow("amount stored as '1,234.50'")
            << QStringList{"update 人事费用 set 金额 = '1,234.50' where 项目 = '社保'"} << false
            << QStringList{"人事费用", "“1,234.50”", "不是数值"};
        // Extreme amounts of opposite sign must be refused rather than left to cancel out in the
        // total.
        QTest::newRow("+1e308 and -1e308 lines")
            << QStringList{"update 报销单明细 set 金额 = 1e308 where 摘要 = '笔'",
                           "update 报销单明细 set 金额 = -1e308 where 摘要 = '打印纸'"}
            << false << QStringList{"报销单", "金额", "10 万亿"};
        // With server true, the listing reads through a CountingDatabase that wraps the same
        // connection. A single 1e16 line must still be refused, and its amount is shown as 1e+16.
        QTest::newRow("a line of 1e16, on a server")
            << QStringList{"update 报销单明细 set 金额 = 1e16 where 摘要 = '打印纸'"} << true
            << QStringList{"报销单据 BX-1", "1e+16", "10 万亿"};
    }
    void refusedDocuments()
    {
        QFETCH(QStringList, changes);
        QFETCH(bool, server);
        QFETCH(QStringList, mentions);
        FixtureDb fixture;
        fill(fixture);
        // Each test row gets its own fixture, so its updates never reach the shared one.
        for (const QString &sql : changes)
            fixture.exec(sql);
        const auto conn = fixture.open();
        CountingDatabase typed(*conn);
        GridModel g;
        明细表格初始化(g);
        try {
            // A normal return counts as a failure, and the grid's lines are printed to show what
            // was listed. The expected outcome is a BadStoredData.
            runDetailListing(DetailPeriod::Monthly, g, server ? static_cast<Database &>(typed) : *conn,
                             {QStringLiteral("2024"), QStringLiteral("03")},
                             {QStringLiteral("6601"), QStringLiteral(" 科目 "), QStringLiteral("D01"), QStringLiteral("支出预算")},
                             &GridModel::estimateTextWidth);
            QFAIL(qPrintable(gridLines(g).join(QLatin1Char('\n'))));
        } catch (const BadStoredData &e) {
            for (const QString &m : mentions)
                QVERIFY2(e.description.contains(m), qPrintable(m + QStringLiteral(" not in: ") + e.description));
        }
        // Redraw must be back on even after the exception.
        QVERIFY(g.Redraw());
    }

    // A quote inside the account code must neither break the query nor match anything. The result
    // is the empty listing with no formula line.
    void quoteInValuesIsHarmless()
    {
        GridModel g;
        const auto line = list(g, DetailPeriod::YearToDate, QStringLiteral("03"), QStringLiteral("66'01"),
                               QStringLiteral("收入预算"));
        QCOMPARE(g.Rows(), 1);
        QVERIFY(!line.has_value());
    }
};

QTEST_GUILESS_MAIN(DetailListingFixtureTest)
#include "tst_detail_listing_fixture.moc"

// The grid side of the detail listings, on a database stand-in that answers
// with prepared lines: filling, NULL handling, widths, totals and errors.
#include "core/listing/DetailListing.h"
#include "core/listing/DetailListingTitle.h"
#include "core/database/Database.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportGridLayout.h"

#include "GridTexts.h"

#include <QtTest>

using namespace kestrova;

namespace {

using Row = QVariantList; // 科目代号, 月度明细, 说明, 日期, 摘要, 单据类型, 单据编号

// Recordset over rows held in memory, walked from the first row; value() reads the row at the
// current position, so callers must only call it while eof() is false, and a column index past the
// end of a row yields an invalid QVariant.
class ListRecordset : public Recordset {
public:
    ListRecordset(QStringList names, QList<Row> rows) : m_names(std::move(names)), m_rows(std::move(rows)) {}
    bool eof() const override { return m_pos >= m_rows.size(); }
    void moveNext() override { ++m_pos; }
    int fieldCount() const override { return int(m_names.size()); }
    QString fieldName(int i) const override { return m_names.value(i); }
    QVariant value(int i) const override { return m_rows.at(m_pos).value(i); }

private:
    QStringList m_names;
    QList<Row> m_rows;
    // Index of the current row; moveNext advances it with no limit, and eof compares it with the
    // row count.
    qsizetype m_pos = 0;
};

// Database whose open() answers from prepared rows and records each statement text in call order,
// so tests can check the SQL the listing builds.
class StandInDatabase : public Database {
public:
    QList<Row> lines;
    QList<Row> mappings; // 对应科目代号, 性质, 收费项目代号
    // When set, every statement except the mapping look-up throws.
    bool failListing = false;
    QStringList statements;

    std::unique_ptr<Recordset> open(const QString &sql) override
    {
        statements << sql;
        // Mapping look-ups are recognised by their statement prefix and answered before
        // failListing is checked, so they still succeed when the listing statement is made to
        // fail.
        if (sql.startsWith(QStringLiteral("Select * From 收款年月性质对应科目设置")))
            return std::make_unique<ListRecordset>(
                QStringList{QStringLiteral("对应科目代号"), QStringLiteral("性质"), QStringLiteral("收费项目代号")},
                mappings);
        // Thrown with error number 207, which failingStatementRaisesAndRepaints reads back from
        // the caught error.
        if (failListing)
            throw DbError(QStringLiteral("Invalid column name '日期'."), 207);
        // Any other statement gets the prepared listing lines under the seven column names Row
        // lists.
        return std::make_unique<ListRecordset>(
            QStringList{QStringLiteral("科目代号"), QStringLiteral("月度明细"), QStringLiteral("说明"),
                        QStringLiteral("日期"), QStringLiteral("摘要"), QStringLiteral("单据类型"),
                        QStringLiteral("单据编号")},
            lines);
    }
};

// Builds a listing line in Row's column order; unless given, the date is 2024-03-05, the summary
// 摘要, the kind 报销单据 and the number BX001.
Row line(const QVariant &code, const QVariant &amount, const QString &mark, const QVariant &date = QDate(2024, 3, 5),
         const QVariant &summary = QStringLiteral("摘要"), const QVariant &kind = QStringLiteral("报销单据"),
         const QVariant &number = QStringLiteral("BX001"))
{
    return Row{code, amount, mark, date, summary, kind, number};
}

using testing::gridRowTexts;

// Year and month are passed as text, the month with two digits.
const ReportPeriod kMarch{QStringLiteral("2024"), QStringLiteral("03")};

} // namespace

class DetailListingGridTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillsOneRowPerLine()
    {
        StandInDatabase db;
        db.lines = {
            line(QStringLiteral("6601"), 120.5, QStringLiteral("报销")),
            line(QVariant(), QVariant(), QStringLiteral("物资"), QStringLiteral("2024-03-07 00:00:00"), QVariant(),
                 QStringLiteral("物资领用"), QVariant()),
            line(QStringLiteral("6601"), -3, QStringLiteral("人事"), QVariant(), QStringLiteral("工资"),
                 QVariant(), 42),
        };
        GridModel g;
        明细表格初始化(g);
        const DetailAccount account{QStringLiteral("6601"), QStringLiteral("  办公费 "), QStringLiteral("D01"),
                                    QStringLiteral("支出预算")};
        const auto formula = 月度执行明细(g, db, kMarch, account, &GridModel::estimateTextWidth);
        // One header row, one row per line and one total row: 1 + 3 + 1 = 5.
        QCOMPARE(g.Rows(), 5);
        // Rows are written by address: no row of the listing became the
        // current one, so none shows as selected.
        QCOMPARE(g.Row(), 0);
        QCOMPARE(g.RowSel(), 0);
        // Columns are sequence number, kind, number with a leading space, account code, account
        // name trimmed of the spaces in "  办公费 ", date, summary, amount with two decimals, and
        // mark.
        QCOMPARE(gridRowTexts(g, 1), (QStringList{"1", "报销单据", " BX001", "6601", "办公费", "2024-03-05", "摘要",
                                              "120.50", "报销"}));
        // A line without account code, amount, summary or number shows empty cells.
        QCOMPARE(gridRowTexts(g, 2), (QStringList{"2", "物资领用", "", "", "办公费", "2024-03-07", "", "", "物资"}));
        // The integer number 42 gets the same leading space as text numbers, and a NULL date shows
        // an empty cell.
        QCOMPARE(gridRowTexts(g, 3), (QStringList{"3", "", " 42", "6601", "办公费", "", "工资", "-3.00", "人事"}));
        // Expenses add up; the NULL amount counts 0.
        QCOMPARE(gridRowTexts(g, 4), (QStringList{"", "月度执行数", "", "", "", "", "", "117.50", ""}));
        QVERIFY(formula.has_value());
        // The account kind is 支出预算, so the expense formula is returned.
        QCOMPARE(*formula, QStringLiteral("月度执行数计算公式： 报销费用 + 人事费用 + 收入凭证借方 + 物资领用 - 收入"));
        // Redraw is switched on again once the listing is filled.
        QVERIFY(g.Redraw());
        QCOMPARE(g.TextMatrix(0, 7), QStringLiteral("执行数明细  ")); // header kept
    }

    void totals_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("formula");
        // DetailPeriod values pass through the data table as ints and are cast back in totals().
        const int m = int(DetailPeriod::Monthly);
        const int y = int(DetailPeriod::YearToDate);
        // Lines: 收入 10000, 报销 1000, 分摊 100, 人事 10, 物资 1, 借方 0.5.
        QTest::newRow("income, month") << m << "收入预算" << "8889.00" << "月度执行数"
                                       << "月度执行数计算公式：收入 - 报销费用 - 人事费用 - 物资领用";
        // Expense: 1000 + 100 + 10 + 0.5 + 1 − 10000 = −8888.50, the same total for both periods.
        QTest::newRow("expense, month") << m << "支出预算" << "-8888.50" << "月度执行数"
                                        << "月度执行数计算公式： 报销费用 + 人事费用 + 收入凭证借方 + 物资领用 - 收入";
        // On behalf of others: the expense sum with its sign turned, 8888.50.
        QTest::newRow("on behalf, month") << m << "代收代付" << "8888.50" << "月度执行数"
                                          << "月度执行数计算公式： 报销费用 + 人事费用 + 收入凭证借方 + 物资领用 - 收入";
        // A kind outside the three gives 0.00 and an empty formula line, which is still returned
        // rather than left out.
        QTest::newRow("other, month") << m << "" << "0.00" << "月度执行数" << "";
        // Income: 10000 − 1000 − 100 − 10 − 1 = 8889.00 in both periods; the 借方 line of 0.5 is not
        // counted.
        QTest::newRow("income, year") << y << "收入预算" << "8889.00" << "执行数"
                                      << "执行数计算公式：收入 - 报销费用-分摊费用 - 人事费用 - 物资领用";
        QTest::newRow("expense, year") << y << "支出预算" << "-8888.50" << "执行数"
                                       << "执行数计算公式： 报销费用 +分摊费用+ 人事费用 + 收入凭证借方 + 物资领用 - 收入";
        QTest::newRow("on behalf, year") << y << "代收代付" << "8888.50" << "执行数"
                                         << "执行数计算公式： 报销费用 + 分摊费用+ 人事费用 + 收入凭证借方 + 物资领用 - 收入";
        // Any other kind text gives the same result as the empty kind.
        QTest::newRow("other, year") << y << "公式=R1E" << "0.00" << "执行数" << "";
    }
    void totals()
    {
        QFETCH(int, period);
        QFETCH(QString, kind);
        QFETCH(QString, total);
        QFETCH(QString, label);
        QFETCH(QString, formula);
        StandInDatabase db;
        db.lines = {line("A", 10000, QStringLiteral("收入")), line("A", 1000, QStringLiteral("报销")),
                    line("A", 100, QStringLiteral("分摊")),  line("A", 10, QStringLiteral("人事")),
                    line("A", 1, QStringLiteral("物资")),    line("A", 0.5, QStringLiteral("借方"))};
        GridModel g;
        明细表格初始化(g);
        // The account is code A, name 名 and department D, with the kind from the data row.
        const auto line = runDetailListing(DetailPeriod(period), g, db, kMarch,
                                           {QStringLiteral("A"), QStringLiteral("名"), QStringLiteral("D"), kind},
                                           &GridModel::estimateTextWidth);
        // Header, six lines and the total row, so the total sits in row 7 with its label in column
        // 1 and its amount in column 7.
        QCOMPARE(g.Rows(), 8);
        QCOMPARE(g.TextMatrix(7, 1), label);
        QCOMPARE(g.TextMatrix(7, 7), total);
        QVERIFY(line.has_value());
        QCOMPARE(*line, formula);
    }

    void noLinesLeavesHeaderAndNoFormula()
    {
        StandInDatabase db;
        GridModel g;
        明细表格初始化(g);
        // Rows left from an earlier listing must be cleared even when the new listing has no
        // lines.
        g.setRows(3); // an earlier listing
        const auto line = 累计执行明细(g, db, kMarch,
                                   {QStringLiteral("A"), QStringLiteral("名"), QStringLiteral("D"),
                                    QStringLiteral("收入预算")},
                                   &GridModel::estimateTextWidth);
        // Only the header row remains, and with nothing to total no formula line is returned.
        QCOMPARE(g.Rows(), 1);
        QVERIFY(!line.has_value());
        // Redraw is back on after an empty listing too.
        QVERIFY(g.Redraw());
    }

    void mappingsAreReadForIncomeAccountsOnly()
    {
        StandInDatabase db;
        db.mappings = {Row{"4001", QStringLiteral("收当年"), QStringLiteral("L1")},
                       Row{"4001", QStringLiteral("收历年"), QStringLiteral("L2")}};
        GridModel g;
        明细表格初始化(g);
        // An income account first reads its mappings, then sends one listing statement with each
        // mapping's 收费项目代号 as a WYZJ.ZJ_LX condition plus the 非日常=1 condition.
        月度执行明细(g, db, kMarch, {"4001", "租金", "D", QStringLiteral("收入预算")}, &GridModel::estimateTextWidth);
        QCOMPARE(db.statements.size(), 2);
        QVERIFY(db.statements.at(1).contains(QStringLiteral("WYZJ.ZJ_LX='L1'")));
        QVERIFY(db.statements.at(1).contains(QStringLiteral("WYZJ.ZJ_LX='L2'")));
        QVERIFY(db.statements.at(1).contains(QStringLiteral("票据开票数据.非日常=1")));

        db.statements.clear();
        // An expense account skips the mapping look-up, so only the listing statement is sent and
        // it has no WYZJ condition.
        月度执行明细(g, db, kMarch, {"4001", "租金", "D", QStringLiteral("支出预算")}, &GridModel::estimateTextWidth);
        QCOMPARE(db.statements.size(), 1);
        QVERIFY(!db.statements.at(0).contains(QStringLiteral("WYZJ")));
    }

    void valuesAreQuoted()
    {
        StandInDatabase db;
        GridModel g;
        明细表格初始化(g);
        // Single quotes in the account code and department are doubled in both statements, so
        // 66'01 becomes '66''01' and D'1 becomes 'D''1'.
        月度执行明细(g, db, {QStringLiteral("2024"), QStringLiteral("03")},
                   {QStringLiteral("66'01"), QStringLiteral("x"), QStringLiteral("D'1"), QStringLiteral("收入预算")},
                   &GridModel::estimateTextWidth);
        QCOMPARE(db.statements.at(0),
                 QStringLiteral("Select * From 收款年月性质对应科目设置 Where 对应科目代号='66''01'"));
        QVERIFY(db.statements.at(1).contains(QStringLiteral("报销单明细.科目代号 = '66''01'")));
        QVERIFY(db.statements.at(1).contains(QStringLiteral("部门代号='D''1'")));
        // The undoubled code must appear nowhere in the listing statement.
        QVERIFY(!db.statements.at(1).contains(QStringLiteral("'66'01'")));
    }

    void columnsOnlyWiden()
    {
        StandInDatabase db;
        db.lines = {line("A", 1, QStringLiteral("报销"), QDate(2024, 3, 1), QStringLiteral("一段很长很长很长很长的摘要文字"))};
        GridModel g;
        明细表格初始化(g);
        // Column 3 starts wider than any text it holds, so it must keep its 5000.
        g.setColWidth(3, 5000); // wider than any text: stays
        g.setColWidth(6, 100);
        int measured = 0;
        // Counts its calls and gives 100 per character, so the expected widths follow from text
        // length alone.
        const TextWidthFunction width = [&measured](const QString &t) {
            ++measured;
            return int(t.size()) * 100;
        };
        月度执行明细(g, db, kMarch, {"A", "名", "D", QStringLiteral("支出预算")}, width);
        QCOMPARE(g.ColWidth(3), 5000);
        // The 15-character summary measures 1500, plus 90, giving 1590, wider than the preset 100.
        QCOMPARE(g.ColWidth(6), 15 * 100 + 90);
        QVERIFY(measured > 0);

        // A narrower listing afterwards keeps the widths.
        db.lines = {line("A", 1, QStringLiteral("报销"), QDate(2024, 3, 1), QStringLiteral("短"))};
        // Widths never shrink: the one-character summary alone would need only 190.
        月度执行明细(g, db, kMarch, {"A", "名", "D", QStringLiteral("支出预算")}, width);
        QCOMPARE(g.ColWidth(6), 15 * 100 + 90);
    }

    void failingStatementRaisesAndRepaints()
    {
        StandInDatabase db;
        db.failListing = true;
        GridModel g;
        明细表格初始化(g);
        bool raised = false;
        try {
            // With the expense kind only the listing statement is sent, and it throws.
            月度执行明细(g, db, kMarch, {"A", "名", "D", QStringLiteral("支出预算")}, &GridModel::estimateTextWidth);
        } catch (const DbError &e) {
            raised = true;
            // The number of the database error reaches the caller unchanged.
            QCOMPARE(e.number(), 207L);
        }
        QVERIFY(raised);
        // Even when the statement throws, redraw is switched back on and the grid keeps only its
        // header row.
        QVERIFY(g.Redraw());
        QCOMPARE(g.Rows(), 1);
    }

    void dateTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("date") << QVariant(QDate(2024, 1, 9)) << "2024-01-09";
        // A date-time keeps only its date part.
        QTest::newRow("date time") << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59))) << "2023-12-31";
        // Text in ISO form, with a space or a T before the time, is cut to its date.
        QTest::newRow("iso text") << QVariant(QStringLiteral("2024-02-29 10:00:00")) << "2024-02-29";
        QTest::newRow("iso T text") << QVariant(QStringLiteral("2024-02-29T10:00:00.000")) << "2024-02-29";
        // Text that is no date is shown as it stands.
        QTest::newRow("not a date") << QVariant(QStringLiteral("n/a")) << "n/a";
    }
    void dateTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(detailDateText(value), text);
    }

    // Two listings in one workbook must be told apart by their titles.
    void titles_data()
    {
        QTest::addColumn<bool>("yearToDate");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("title");
        // The monthly title names one month; the year-to-date title names 01 up to the chosen
        // month, with full-width spaces between department, account and listing parts.
        QTest::newRow("month") << false << "12" << "部门：物业一部　科目：500201 公共设施维修　执行数月度明细 2026年12月";
        QTest::newRow("year to date") << true << "03" << "部门：物业一部　科目：500201 公共设施维修　执行数年度累计明细 2026年01月至03月";
    }

    void titles()
    {
        QFETCH(bool, yearToDate);
        QFETCH(QString, month);
        QFETCH(QString, title);
        // The report indents the name by its level; the title does not.
        const DetailAccount account{QStringLiteral("500201"), QStringLiteral("      公共设施维修"), QStringLiteral("0101"),
                                    QStringLiteral("支出预算")};
        // The leading spaces of the account name are dropped, and year and month come from
        // ReportPeriod as given.
        QCOMPARE(detailListingTitle(QStringLiteral("部门：物业一部"), account,
                                    yearToDate ? DetailPeriod::YearToDate : DetailPeriod::Monthly,
                                    ReportPeriod{QStringLiteral("2026"), month}),
                 title);
    }
};

// Runs the test slots without creating a GUI application.
QTEST_GUILESS_MAIN(DetailListingGridTest)
#include "tst_detail_listing_grid.moc"

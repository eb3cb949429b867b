// Roll-ups of a small company whose figures are worked out by hand: the sums,
// the order of the merged accounts, the departments left out, broken
// hierarchies and who may see what.
#include "core/common/Messenger.h"
#include "core/common/UserContext.h"
#include "core/database/CountingDatabase.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/report/ReportTsv.h"
#include "core/report/StatisticsRun.h"
#include "core/grid/ReportGridLayout.h"
#include "core/listing/DetailListing.h"
#include "core/rollup/ContributionGrid.h"
#include "core/rollup/RollupDrill.h"
#include "core/rollup/FigureSum.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupFormula.h"
#include "core/rollup/RollupRun.h"
#include "core/session/SpecialAudit.h"

#include "FailingDatabase.h"
#include "RollupCompany.h"
#include "RollupChecks.h"

#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;
using namespace kestrova::testing::rollup;

namespace {

// Access with its first field true and an empty department, the same shape permission() builds
// from a user's special-audit flag and department code; every roll-up below uses it unless a test
// passes its own.
const RollupAccess everyDepartment{true, QString()};

// Reads one grid row from Sequence through Remark inclusive. This relies on those ReportColumn
// values being consecutive. The expected lists in companyFigures hold eight texts, so the span
// covers eight columns.
QStringList figureTexts(const GridModel &g, int row)
{
    QStringList out;
    for (int c = ReportColumn::Sequence; c <= ReportColumn::Remark; ++c)
        out << g.TextMatrix(row, c);
    return out;
}

// Same walk over the contribution grid, from DeptCode through Budget. The expected lists hold five
// texts: code, name, two figures and the budget.
QStringList contributionTexts(const GridModel &g, int row)
{
    QStringList out;
    for (int c = ContributionColumn::DeptCode; c <= ContributionColumn::Budget; ++c)
        out << g.TextMatrix(row, c);
    return out;
}

} // namespace

// Each slot is one Qt Test function. The `_data` slots fill rows that QFETCH reads in the slot of
// the same name. Tests that change stored data build their own ReportFixture, so the shared
// fixture stays as built.
class RollupTest : public QObject {
    Q_OBJECT

private:
    // Company built once in initTestCase and only read afterwards. Its figures are the ones the
    // expected texts below are worked from.
    ReportFixture f;
    // Opened after the company is built; most tests run against this connection.
    std::unique_ptr<Database> conn;
    // Every roll-up and leaf report here is asked for this one month.
    const ReportPeriod period{Year, Month};

    // Falls back to the shared connection when no database is given. A new StatisticsLeafReports
    // is made on each call, so no leaf report is carried from one call to the next.
    RollupResult rollup(GridModel &grid, const QString &dept, Database *db = nullptr,
                        const RollupAccess &access = everyDepartment)
    {
        Database &target = db ? *db : *conn;
        StatisticsLeafReports reports(target, period);
        return runRollup(target, dept, access, reports, grid);
    }

    // Runs the single-department report the roll-up must match. On any outcome other than
    // Completed it returns a sentence with the messages instead of a TSV, so the comparison fails
    // and shows why.
    QString ownReportTsv(const QString &dept)
    {
        GridModel grid;
        RecordingMessenger messages;
        const RunResult result = runReportForDepartment(*conn, dept, Year, Month, grid, messages);
        if (result.outcome != RunOutcome::Completed)
            return QStringLiteral("report of %1 did not complete: %2").arg(dept, messages.texts().join(u'|'));
        return reportGridTsv(grid);
    }

private Q_SLOTS:
    // Runs once before every other slot; conn must be opened after the fixture holds its data.
    void initTestCase()
    {
        buildRollupCompany(f);
        conn = f.db.open();
    }

    // Figures are kept as whole hundredths. A third decimal rounds half away from zero: 0.125 is
    // 12.5 hundredths and becomes 13, -0.125 becomes -13, and 0.1249 is 12.49 and stays 12. Texts
    // with a percent sign, a lone sign, an exponent or nothing are not figures.
    void figureText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<qlonglong>("hundredths");
        QTest::newRow("two decimals") << "1234.56" << true << 123456LL;
        QTest::newRow("negative") << "-3.50" << true << -350LL;
        QTest::newRow("whole number") << "12" << true << 1200LL;
        QTest::newRow("one decimal, no leading digit") << ".5" << true << 50LL;
        QTest::newRow("third decimal rounds half away from zero") << "0.125" << true << 13LL;
        QTest::newRow("negative half away from zero") << "-0.125" << true << -13LL;
        QTest::newRow("below a half stays") << "0.1249" << true << 12LL;
        QTest::newRow("percent is no figure") << "25.00%" << false << 0LL;
        QTest::newRow("sign alone") << "-" << false << 0LL;
        QTest::newRow("exponent") << "1e5" << false << 0LL;
        QTest::newRow("empty") << "" << false << 0LL;
    }
    void figureText()
    {
        QFETCH(QString, text);
        QFETCH(bool, parsed);
        QFETCH(qlonglong, hundredths);
        std::int64_t value = 0;
        // The value is compared only when parsing succeeds; what is left in it after a failed
        // parse is not checked.
        QCOMPARE(parseHundredths(text, value), parsed);
        if (parsed)
            QCOMPARE(qlonglong(value), hundredths);
    }

    // Worked sum: 100000 steps of 10 hundredths give 1000000 hundredths, which is 10000.00. Taking
    // away 10000.01 leaves exactly -1 hundredth, shown as -0.01. An empty text adds nothing, so a
    // sum of it has no figure.
    void figureSumIsExact()
    {
        // A running double of 0.10 steps is off in its last digits after a
        // few additions; the sum of the shown texts must not be.
        FigureSum sum;
        for (int i = 0; i < 100000; ++i)
            sum.add(QStringLiteral("0.10"));
        sum.add(QStringLiteral("-10000.01"));
        QCOMPARE(qlonglong(sum.hundredths()), -1LL);
        QCOMPARE(sum.text(), QStringLiteral("-0.01"));
        FigureSum empty;
        empty.add(QString());
        QVERIFY(!empty.hasFigure());
        QCOMPARE(hundredthsText(-5), QStringLiteral("-0.05"));
        QCOMPARE(hundredthsText(0), QStringLiteral("0.00"));
    }

    // Worked figures: the ratio is the fifth text over the budget, 19.45 / 600.00 = 3.24%, 10.00 /
    // 50.00 = 20.00% and 100.40 / 1000.00 = 10.04%. The formula row takes rows 2 + 5 - 1 - 3: 5.00
    // + 100.30 - 12.40 - 10.00 = 82.90, and 5.00 + 100.40 - 19.45 - 10.00 = 75.95. Row 4 is not in
    // it. The height is 300 for rows 2 and 6 and 0 elsewhere.
    void companyFigures_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("height");
        QTest::newRow("account of every plan: sums, ratio of the sums")
            << 1 << QStringList{"1", "5101", "办公费", "12.40", "19.45", "600.00", "3.24%", "支出预算"} << 0;
        QTest::newRow("account of one plan follows the account before it there, stays visible")
            << 2 << QStringList{"2", "2101", "代收水电费", "5.00", "5.00", "", "", "代收代付"} << 300;
        QTest::newRow("account of one plan only")
            << 3 << QStringList{"3", "5102", "差旅费", "10.00", "10.00", "50.00", "20.00%", "支出预算"} << 0;
        QTest::newRow("same code, another name: another account")
            << 4 << QStringList{"4", "5102", "维修费", "3.00", "3.00", "20.00", "15.00%", "支出预算"} << 0;
        QTest::newRow("budget of 0 in one plan")
            << 5 << QStringList{"5", "4101", "物业费收入", "100.30", "100.40", "1000.00", "10.04%", "收入预算"} << 0;
        // Each department's result summed; the formula names every row the sum
        // is made of: the travel of one plan, the collected water of another.
        QTest::newRow("formula row: each department's result summed, every row it is made of named")
            << 6 << QStringList{"6", "8001", "经营结果", "82.90", "75.95", "", "", "公式=R2E+R5E-R1E-R3E"} << 300;
    }
    // A full company roll-up per data row: a header row and six accounts make 7 rows.
    void companyFigures()
    {
        QFETCH(int, row);
        QFETCH(QStringList, texts);
        QFETCH(int, height);
        GridModel grid;
        const RollupResult result = rollup(grid, Company);
        QCOMPARE(int(result.outcome), int(RollupOutcome::Completed));
        QCOMPARE(grid.Rows(), 7);
        QCOMPARE(figureTexts(grid, row), texts);
        QCOMPARE(grid.RowHeight(row), height);
    }

    // The formula and shown-formula columns both hold the formula as numbered in the roll-up. Only
    // the formula row gets the collapsed marker picture; row 1 has none. Its code is in the
    // formula colour and its name is bold.
    void formulaRowKeepsItsLook()
    {
        GridModel grid;
        rollup(grid, Company);
        QCOMPARE(grid.TextMatrix(6, ReportColumn::Formula), QStringLiteral("R2E+R5E-R1E-R3E"));
        QCOMPARE(grid.TextMatrix(6, ReportColumn::ShownFormula), QStringLiteral("R2E+R5E-R1E-R3E"));
        QCOMPARE(grid.pictureAt(6, ReportColumn::Marker), int(PictureCollapsed));
        QCOMPARE(grid.foreColorAt(6, ReportColumn::AccountCode), ReportColor::FormulaText);
        QVERIFY(grid.boldAt(6, ReportColumn::AccountName));
        QCOMPARE(grid.pictureAt(1, ReportColumn::Marker), int(NoPicture));
    }

    void formulaRowsAreTheirFormulaOverTheRollup_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::newRow("company") << Company;
        QTest::newRow("region") << Region;
        QTest::newRow("region of one department") << SubRegion;
    }
    // Checks from RollupChecks return an empty text when the grid agrees, otherwise a description
    // that QVERIFY2 prints. The second check is given the leaves below the department together
    // with the same leaf reports the roll-up used.
    void formulaRowsAreTheirFormulaOverTheRollup()
    {
        QFETCH(QString, dept);
        StatisticsLeafReports reports(*conn, period);
        GridModel grid;
        const RollupResult result = runRollup(*conn, dept, everyDepartment, reports, grid);
        QCOMPARE(int(result.outcome), int(RollupOutcome::Completed));
        QString problem = formulaRowDisagrees(grid, result.summary.summed);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem = rowHiddenInRollup(grid, leafDepartmentsBelow(*conn, dept), reports);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The expected texts show the normal form a linear formula is written in. Blanks are dropped
    // and a row named twice is merged: R1E+R1E gives R1E*2, and R3E-R3E disappears. Division by a
    // number becomes multiplication, so R5E/100 gives R5E*0.01. A division by a row marks the
    // formula even inside a function. Products, functions and division by zero are not linear.
    void linearFormulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("linear"); // its text as the roll-up writes it; "" when not linear
        QTest::addColumn<bool>("dividesByRow");
        QTest::newRow("difference") << "R2E-R1E" << "R2E-R1E" << false;
        QTest::newRow("taken away first") << "-R1E+R2E" << "R2E-R1E" << false;
        QTest::newRow("blanks inside a reference") << "R 2 E + R1E" << "R1E+R2E" << false;
        QTest::newRow("scaled group") << "(R7E+R8E)*0.012" << "(R7E+R8E)*0.012" << false;
        QTest::newRow("divided by a number") << "R5E/100" << "R5E*0.01" << false;
        QTest::newRow("a row twice") << "R1E+R1E" << "R1E*2" << false;
        QTest::newRow("a row that cancels") << "R3E-R3E+R4E" << "R4E" << false;
        QTest::newRow("constant") << "R1E+100" << "R1E+100" << false;
        QTest::newRow("rate") << "R5E/R6E*100" << "" << true;
        QTest::newRow("rate of a sum") << "(R1E-R2E)/(R1E)" << "" << true;
        QTest::newRow("product of rows") << "R5E*R6E" << "" << false;
        QTest::newRow("function") << "Abs(R5E)" << "" << false;
        QTest::newRow("function dividing by a row") << "Round(R5E/R6E, 2)" << "" << true;
        QTest::newRow("division by zero") << "R5E/0" << "" << false;
    }
    void linearFormulas()
    {
        QFETCH(QString, formula);
        QFETCH(QString, linear);
        QFETCH(bool, dividesByRow);
        const FormulaShape shape = formulaShape(formula);
        QCOMPARE(shape.dividesByRow, dividesByRow);
        // With no linear form, the empty text is what is compared.
        QCOMPARE(shape.linear ? linearFormulaText(*shape.linear) : QString(), linear);
    }

    // A row must carry the same weight in every formula that names it. Then one formula over the
    // summed rows gives the sum of each department's result, and constants add once per
    // department: 10 + 10 = 20. R9E, in both formulas, keeps its weight 1 and is not doubled. R1E
    // weighed -1 in one formula and +1 in the other has no single weight, so no sum is given.
    void summedFormulas_data()
    {
        QTest::addColumn<QStringList>("formulas");
        QTest::addColumn<QString>("summed"); // "" when no formula over the roll-up gives the sum
        QTest::newRow("same formula") << QStringList{"R7E+R9E", "R7E+R9E"} << "R7E+R9E";
        QTest::newRow("an account of another name under the same code")
            << QStringList{"R7E+R9E", "R8E+R9E"} << "R7E+R8E+R9E";
        QTest::newRow("scaled alike") << QStringList{"R1E*0.5", "R2E*0.5"} << "(R1E+R2E)*0.5";
        QTest::newRow("constants add up") << QStringList{"R1E+10", "R2E+10"} << "R1E+R2E+20";
        QTest::newRow("one row weighed two ways") << QStringList{"R2E-R1E", "R2E+R1E"} << "";
        QTest::newRow("one formula not linear") << QStringList{"R2E-R1E", "R2E*R1E"} << "";
    }
    void summedFormulas()
    {
        QFETCH(QStringList, formulas);
        QFETCH(QString, summed);
        const std::optional<LinearFormula> sum = summedFormula(formulas);
        QCOMPARE(sum ? linearFormulaText(*sum) : QString(), summed);
    }

    // Worked east region (leaves 010101 and 010102): income 100 + 300 = 400 and cost 40 + 60 =
    // 100, so the result is 300 and the rate is 300 / 400 * 100 = 75.00. The third department's
    // rate divides by row 2 instead of row 1.
    void ratesAreNotAddedUp()
    {
        // Two departments with one plan layout, a third whose rate divides by
        // another row; each has an occupancy rate as an ordinary account.
        ReportFixture company;
        const QString income = QStringLiteral("收入预算");
        const QString expense = QStringLiteral("支出预算");
        const QVariant none;
        company.department(QStringLiteral("01"), QStringLiteral("总公司"));
        company.department(QStringLiteral("0101"), QStringLiteral("东区"), QStringLiteral("01"));
        company.department(QStringLiteral("010101"), QStringLiteral("甲"), QStringLiteral("0101"));
        company.department(QStringLiteral("010102"), QStringLiteral("乙"), QStringLiteral("0101"));
        company.department(QStringLiteral("0102"), QStringLiteral("丙"), QStringLiteral("01"));
        struct Leaf {
            QString dept, plan, rate;
            double income, cost, occupancy;
        };
        // Each leaf gets its own plan, rate formula, monthly income, paid cost and occupancy.
        const QList<Leaf> leaves{{"010101", "P1", "R3E/R1E*100", 100, 40, 90},
                                 {"010102", "P2", "R3E/R1E*100", 300, 60, 80},
                                 {"0102", "P3", "R3E/R2E*100", 200, 100, 70}};
        for (const Leaf &leaf : leaves) {
            // The returned system id ties the five accounts below to this leaf's plan.
            const qint64 system = company.plan(leaf.plan, leaf.dept, Year);
            company.account(system, leaf.plan, 1, QStringLiteral("4101"), QStringLiteral("物业费收入"), income, none, 1000);
            company.account(system, leaf.plan, 2, QStringLiteral("5101"), QStringLiteral("办公费"), expense, none, 500);
            // Rows 3 and 4 carry a formula and no kind. Row 5 carries neither and holds only the
            // occupancy, which the single-department check shows in the Budget column.
            company.account(system, leaf.plan, 3, QStringLiteral("8001"), QStringLiteral("经营结果"), none, QStringLiteral("R1E-R2E"));
            company.account(system, leaf.plan, 4, QStringLiteral("8002"), QStringLiteral("利润指标"), none, leaf.rate);
            company.account(system, leaf.plan, 5, QStringLiteral("9004"), QStringLiteral("出租率（%）"), none, none, leaf.occupancy);
            // One invoice line on 4101 and one paid claim on 5101 give the leaf's income and cost
            // figures.
            const auto inv = ReportFixture::makeInvoice(QStringLiteral("F") + leaf.plan, leaf.dept, ReportFixture::day(2026, 3, 3));
            company.invoiceLine(company.invoice(inv), inv, QStringLiteral("4101"), leaf.income);
            company.paidClaim(leaf.dept, QStringLiteral("5101"), leaf.cost, ReportFixture::day(2026, 3, 4));
        }
        auto db = company.db.open();
        const auto rollupOf = [&](const QString &dept, GridModel &grid) {
            StatisticsLeafReports reports(*db, period);
            return runRollup(*db, dept, everyDepartment, reports, grid);
        };
        const auto texts = [](const GridModel &g, int row) {
            return QStringList{g.TextMatrix(row, ReportColumn::Monthly), g.TextMatrix(row, ReportColumn::Budget),
                               g.TextMatrix(row, ReportColumn::Remark)};
        };
        // One formula in every department: the rate of the sums.
        GridModel east;
        QCOMPARE(int(rollupOf(QStringLiteral("0101"), east).outcome), int(RollupOutcome::Completed));
        QCOMPARE(texts(east, 3), (QStringList{"300.00", "", "公式=R1E-R2E"}));
        QCOMPARE(texts(east, 4), (QStringList{"75.00", "", "公式=R3E/R1E*100"}));
        // The year-to-date rate is worked the same way from its own sums.
        QCOMPARE(east.TextMatrix(4, ReportColumn::YearToDate), QStringLiteral("75.00"));
        // A rate without a formula cannot be made again from the sums.
        QCOMPARE(texts(east, 5), (QStringList{"", "", rateNotSummedText()}));
        // Formulas that differ: no rate at all.
        GridModel all;
        const RollupResult result = rollupOf(QStringLiteral("01"), all);
        // All three leaves are still summed; only the rows that cannot be added are blanked and
        // noted.
        QCOMPARE(result.summary.summed, 3);
        QCOMPARE(texts(all, 4), (QStringList{"", "", rateNotSummedText()}));
        QCOMPARE(texts(all, 5), (QStringList{"", "", rateNotSummedText()}));
        // With the budget left blank there is no ratio to show.
        QCOMPARE(all.TextMatrix(5, ReportColumn::Ratio), QString());
        // Summed income 100 + 300 + 200 = 600 against budgets 3 × 1000 = 3000.
        QCOMPARE(texts(all, 1), (QStringList{"600.00", "3000.00", "收入预算"}));
        // One department's rate is its own: nothing was added.
        GridModel single;
        rollupOf(QStringLiteral("0102"), single);
        // One department's occupancy is shown as stored, 70.00, with no note.
        QCOMPARE(texts(single, 5), (QStringList{"", "70.00", ""}));
        // Its own rate: (200 - 100) / 100 * 100 = 100.00.
        QCOMPARE(single.TextMatrix(4, ReportColumn::Monthly), QStringLiteral("100.00"));
    }

    void formulaWarningsTravelUp()
    {
        // A department whose formula reads itself: its figure is what the
        // last sweep left, and the roll-up that adds it must say so.
        ReportFixture company;
        buildRollupCompany(company);
        // Row 3 of plan PA now reads itself. It is changed in both tables that store the formula:
        // the plan's details and its system's row for 8001.
        company.db.exec(QStringLiteral("update 预算详细 set 公式='R1E+R3E' where 计划编号='PA' and 序=3"));
        company.db.exec(QStringLiteral("update 预算体系明细表 set 公式='R1E+R3E' where 明细科目代号='8001' and 体系ID="
                                       "(select ID from 预算体系索引 where 体系编号='S-PA')"));
        auto db = company.db.open();
        GridModel grid;
        const RollupResult result = rollup(grid, Company, db.get());
        // Exactly one warning is expected, from LeafA, and it names the account.
        QCOMPARE(result.summary.warnings.size(), 1);
        QCOMPARE(result.summary.warnings.first().deptCode, LeafA);
        QVERIFY2(result.summary.warnings.first().text.contains(QStringLiteral("8001")),
                 qPrintable(result.summary.warnings.first().text));
        const QStringList notes = rollupNoteLines(result.summary);
        // The note lines end with a line naming the department the warning came from.
        QCOMPARE(notes.size(), 2);
        QVERIFY2(notes.last().contains(QStringLiteral("0101 锦绣花园")), qPrintable(notes.last()));
        GridModel clean;
        // Without the self-reference the warnings line is empty.
        QVERIFY(rollupWarningsLine(rollup(clean, Company).summary.warnings).isEmpty());
    }

    void departmentsOutsideTheTreeAreNamed()
    {
        // A cycle (09 and 0901), a parent that is no department (9999) and a
        // department without a code, beside the company.
        ReportFixture broken;
        // The second argument adds the cycle between 09 and 0901 described above.
        buildRollupCompany(broken, true);
        broken.department(QStringLiteral("0199"), QStringLiteral("远郊"), QStringLiteral("9999"));
        broken.department(QStringLiteral(""), QStringLiteral("无编号项目"));
        auto db = broken.db.open();
        const QVector<DeptEntry> list = readDepartmentList(*db, true, QString());
        // The tree is built from the same list the outside check reads, so the two agree on which
        // departments are in it.
        const QVector<DeptNode> nodes = 部门树加载(list, true);
        // No node for the empty code: it would make every top-level
        // department its child, a roll-up of the whole company under a project's name.
        QCOMPARE(findDeptNode(nodes, QString()), -1);
        // The company is the first node and has no parent.
        QCOMPARE(nodes.first().code, Company);
        QCOMPARE(nodes.first().parentIndex, -1);
        QStringList outside;
        // Only the first eight characters of each reason are compared. The list comes out ordered
        // by code, with the empty code first.
        for (const DeptOutsideTree &d : departmentsOutsideTree(list, nodes))
            outside << d.code + QLatin1Char('|') + d.reason.left(8);
        QCOMPARE(outside, (QStringList{QStringLiteral("|") + emptyDeptCodeReason().left(8),
                                       QStringLiteral("09|上级部门形成循环"), QStringLiteral("0199|上级部门【999"),
                                       QStringLiteral("0901|上级部门形成循环")}));
        // The company's roll-up names them; a region's does not.
        GridModel grid;
        const RollupResult company = rollup(grid, Company, db.get());
        QCOMPARE(company.summary.summed, 3);
        QCOMPARE(company.deptName, QStringLiteral("总公司"));
        QStringList gaps;
        for (const RollupGap &gap : company.summary.gaps)
            gaps << gap.deptCode;
        // Departments left out inside the tree come first, then those outside it, in code order.
        // The summed count stays 3.
        QCOMPARE(gaps, (QStringList{NoPlanLeaf, ReviewLeaf, QString(), QStringLiteral("09"), QStringLiteral("0199"),
                                    QStringLiteral("0901")}));
        QVERIFY(rollupGapsLine(company.summary.gaps).contains(QStringLiteral("0199 远郊（上级部门【9999】")));
        GridModel region;
        // Below a region only its own department without an approved plan is named; departments
        // outside the tree are not listed there.
        QCOMPARE(rollup(region, Region, db.get()).summary.gaps.size(), 1);
    }

    // Five leaves, three summed. The two gaps are a leaf with no approved plan and one whose plan
    // is not yet approved, each named with its code and name in the gaps line.
    void departmentsLeftOutAreNamed()
    {
        GridModel grid;
        const RollupResult result = rollup(grid, Company);
        QCOMPARE(result.leaves, 5);
        QCOMPARE(result.summary.summed, 3);
        QCOMPARE(rollupTitle(result.deptName, result.summary.summed), QStringLiteral("部门：总公司（汇总3个部门）"));
        QCOMPARE(rollupGapsLine(result.summary.gaps),
                 QStringLiteral("未计入汇总：010202 梧桐苑（没有已审批的预算计划）；0103 新城（预算计划尚未审批）"));
        QCOMPARE(rollupGapText(result.summary.gaps.first()), QStringLiteral("010202 梧桐苑（没有已审批的预算计划）"));
    }

    void rollupIsTheSumOfItsLeaves_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<int>("summed");
        QTest::newRow("company") << Company << 3;
        QTest::newRow("region, a region inside it") << Region << 2;
        QTest::newRow("region of one department") << SubRegion << 1;
    }
    // The checker recomputes the sum from the leaves below the department and returns a
    // description of the first difference, or nothing.
    void rollupIsTheSumOfItsLeaves()
    {
        QFETCH(QString, dept);
        QFETCH(int, summed);
        GridModel grid;
        const RollupResult result = rollup(grid, dept);
        QCOMPARE(result.summary.summed, summed);
        const QString problem = rollupDiffersFromLeaves(*conn, dept, period, grid);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void oneDepartmentsRollupIsItsOwnReport_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("leaf");
        QTest::newRow("leaf, plan A") << LeafA << LeafA;
        QTest::newRow("leaf, plan B") << LeafB << LeafB;
        QTest::newRow("region whose only department is a leaf") << SubRegion << LeafE;
    }
    // A roll-up of a single department must give byte for byte the TSV of that department's own
    // report, including a region whose only leaf is LeafE.
    void oneDepartmentsRollupIsItsOwnReport()
    {
        QFETCH(QString, dept);
        QFETCH(QString, leaf);
        GridModel grid;
        const RollupResult result = rollup(grid, dept);
        QCOMPARE(int(result.outcome), int(RollupOutcome::Completed));
        QCOMPARE(result.summary.summed, 1);
        QCOMPARE(reportGridTsv(grid), ownReportTsv(leaf));
    }

    // Worked totals for account 5101: 12.10 + 0.20 + 0.10 = 12.40, 19.15 + 0.20 + 0.10 = 19.45,
    // and 200 + 300 + 100 = 600.00. These match row 1 of the company roll-up. fillContributionGrid
    // returns the department count and writes a header, one line each and the total.
    void contributionsListTheDepartmentsAndTheirTotal()
    {
        GridModel rollupGrid;
        const RollupResult result = rollup(rollupGrid, Company);
        GridModel list;
        QCOMPARE(fillContributionGrid(list, result.summary.contributions.at(0)), 3);
        QCOMPARE(list.Rows(), 5);
        QCOMPARE(contributionTexts(list, 1), (QStringList{"0101", "锦绣花园", "12.10", "19.15", "200.00"}));
        QCOMPARE(contributionTexts(list, 2), (QStringList{"010201", "滨江", "0.20", "0.20", "300.00"}));
        QCOMPARE(contributionTexts(list, 3), (QStringList{"01020301", "翠湖", "0.10", "0.10", "100.00"}));
        QCOMPARE(contributionTexts(list, 4), (QStringList{"合计", "", "12.40", "19.45", "600.00"}));
        // A line of the list opens that department's own listing of the account.
        const DetailAccount account = contributionDetailAccount(QStringLiteral("5101"), result.summary.contributions.at(0).at(0));
        QCOMPARE(account.dept, LeafA);
        QCOMPARE(account.kind, QStringLiteral("支出预算"));
        GridModel detail;
        明细表格初始化(detail);
        QVERIFY(月度执行明细(detail, *conn, period, account, &GridModel::estimateTextWidth).has_value());
        QCOMPARE(detail.Rows(), 3); // one claim and the total
        // The total in column 7 equals LeafA's 12.10 in the contribution list.
        QCOMPARE(detail.TextMatrix(2, 7), QStringLiteral("12.10"));
        // The account only one plan holds lists that department alone.
        QCOMPARE(fillContributionGrid(list, result.summary.contributions.at(2)), 1);
        QCOMPARE(list.TextMatrix(1, ContributionColumn::DeptCode), LeafB);
    }

    void brokenHierarchyCountsEveryDepartmentOnce()
    {
        ReportFixture broken;
        buildRollupCompany(broken, true);
        auto db = broken.db.open();
        GridModel grid;
        const RollupResult result = rollup(grid, Company, db.get());
        QCOMPARE(int(result.outcome), int(RollupOutcome::Completed));
        QCOMPARE(result.leaves, 5);
        QCOMPARE(result.summary.summed, 3);
        GridModel clean;
        rollup(clean, Company);
        // The cycle leaves the company's result unchanged, so the grid is compared with the one
        // from the shared fixture.
        QCOMPARE(reportGridTsv(grid), reportGridTsv(clean));
        // Two departments that are each other's parent reach no top-level
        // node: they are not in the tree, so there is nothing to roll up.
        GridModel none;
        QCOMPARE(int(rollup(none, QStringLiteral("09"), db.get()).outcome), int(RollupOutcome::UnknownDepartment));
    }

    // Node 0 claims children that no node points to, so it yields nothing and not itself. Nodes 1
    // and 2 point at each other, and the walk from 1 ends with its only leaf, 3. A leaf yields
    // itself, and an index past the end yields nothing.
    void leavesBelowEndOnCircularParentLinks()
    {
        // Nodes whose parent links go round in a circle, as no tree builder
        // should make them but a hand-made list can.
        QVector<DeptNode> nodes(4);
        for (int i = 0; i < nodes.size(); ++i)
            nodes[i].code = QString::number(i);
        nodes[0].parentIndex = -1;
        nodes[0].hasChildren = true;
        nodes[1].parentIndex = 2;
        nodes[1].hasChildren = true;
        nodes[2].parentIndex = 1;
        nodes[2].hasChildren = true;
        nodes[3].parentIndex = 1;
        QCOMPARE(leafNodesBelow(nodes, 0), QVector<int>());
        QCOMPARE(leafNodesBelow(nodes, 1), QVector<int>{3});
        QCOMPARE(leafNodesBelow(nodes, 3), QVector<int>{3});
        QCOMPARE(leafNodesBelow(nodes, 7), QVector<int>());
    }

    // A department whose report fails on a lost connection is no gap to sum
    // around: the roll-up of the rest would be a wrong figure that looks right.
    void lostConnectionFailsTheRollup_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QStringList>("mentions");
        // Department B's budget details cannot be read: neither with those of
        // every leaf nor on their own.
        QTest::newRow("a leaf's budget details")
            << QStringLiteral("'PB'") << QStringList{"汇总未完成", "010201 滨江", "读取年度预算时出错", "连接已断开"};
        // The documents of every leaf: the read of all at once gives way to
        // each leaf's own, and the first leaf's fails.
        QTest::newRow("the documents of every leaf")
            << QStringLiteral("运行表") << QStringList{"汇总未完成", "0101 锦绣花园", "计算月度执行数时出错", "连接已断开"};
    }
    // The wrapper is given the marker text that picks the reads to fail. The rest of the roll-up
    // runs on the shared connection.
    void lostConnectionFailsTheRollup()
    {
        QFETCH(QString, marker);
        QFETCH(QStringList, mentions);
        FailingDatabase failing(*conn, marker);
        GridModel grid;
        const RollupResult result = rollup(grid, Company, &failing);
        QCOMPARE(int(result.outcome), int(RollupOutcome::Failed));
        for (const QString &m : mentions)
            QVERIFY2(result.message.contains(m), qPrintable(result.message));
        QCOMPARE(result.summary.summed, 0);
        // Neither a summed count nor figures from departments read before the failure are kept.
        QCOMPARE(grid.Rows(), 1); // no figure of the departments computed before
    }

    // Stored data the run cannot use is the department's own: it is left out
    // and named, and the others are summed.
    void departmentsOwnBadDataIsLeftOutAndNamed()
    {
        ReportFixture bad;
        buildRollupCompany(bad);
        // A non-integer row number in LeafB's plan is stored data the run cannot read.
        bad.db.exec(QStringLiteral("update 预算详细 set 序 = '七' where 计划编号 = 'PB' and 科目代码 = '5101'"));
        auto badConn = bad.db.open();
        GridModel grid;
        const RollupResult result = rollup(grid, Company, badConn.get());
        QCOMPARE(int(result.outcome), int(RollupOutcome::Completed));
        QCOMPARE(result.summary.summed, 2);
        // LeafB's gap is first, ahead of the two departments left out in every run.
        QCOMPARE(result.summary.gaps.size(), 3);
        QCOMPARE(result.summary.gaps.at(0).deptCode, LeafB);
        QVERIFY2(result.summary.gaps.at(0).reason.startsWith(QStringLiteral("统计失败: ")),
                 qPrintable(result.summary.gaps.at(0).reason));
        QVERIFY2(result.summary.gaps.at(0).reason.contains(QStringLiteral("不是整数")),
                 qPrintable(result.summary.gaps.at(0).reason));
        // Row 1 without LeafB: 12.10 + 0.10 = 12.20.
        QCOMPARE(grid.TextMatrix(1, ReportColumn::Monthly), QStringLiteral("12.20"));
    }

    void departmentListFailureIsReported()
    {
        // Here the failing read is the department list itself, so the roll-up fails before any
        // leaf is read.
        FailingDatabase failing(*conn, QStringLiteral("职能部门new"));
        GridModel grid;
        const RollupResult result = rollup(grid, Company, &failing);
        QCOMPARE(int(result.outcome), int(RollupOutcome::Failed));
        QVERIFY(result.message.contains(QStringLiteral("连接已断开")));
    }

    // A leaf with no approved plan: nothing is summed, only the header row is written, and the
    // leaf is its own single gap.
    void nothingToSum()
    {
        GridModel grid;
        const RollupResult result = rollup(grid, NoPlanLeaf);
        QCOMPARE(int(result.outcome), int(RollupOutcome::NothingSummed));
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(result.summary.gaps.size(), 1);
    }

    // The same StatisticsLeafReports is passed to both runs. reset() clears the count of the
    // company run, so only the region run's reads are counted.
    void leafReportsAreComputedOncePerPeriod()
    {
        // The batch sums the company and every region from the same leaves.
        CountingDatabase counting(*conn);
        StatisticsLeafReports reports(counting, period);
        GridModel grid;
        runRollup(counting, Company, everyDepartment, reports, grid);
        counting.reset();
        runRollup(counting, Region, everyDepartment, reports, grid);
        QCOMPARE(counting.count(), 1); // the department list only
        // The region sums LeafB and LeafE: 0.20 + 0.10 = 0.30 for account 5101.
        QCOMPARE(grid.TextMatrix(1, ReportColumn::Monthly), QStringLiteral("0.30"));
    }

    // With a special-audit row the user reaches any department. Without it the company is unknown
    // to the user, and the user's own region is only itself, which has no plan.
    void permission_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("userDept");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("summed");
        const int done = int(RollupOutcome::Completed);
        QTest::newRow("special audit: the company") << true << Region << Company << done << 3;
        QTest::newRow("special audit: a region") << true << Region << Region << done << 2;
        QTest::newRow("without: another department is not there")
            << false << Region << Company << int(RollupOutcome::UnknownDepartment) << 0;
        QTest::newRow("without: own region is only itself, which has no plan")
            << false << Region << Region << int(RollupOutcome::NothingSummed) << 0;
        QTest::newRow("without: own leaf department") << false << LeafA << LeafA << done << 1;
    }
    void permission()
    {
        QFETCH(bool, granted);
        QFETCH(QString, userDept);
        QFETCH(QString, dept);
        QFETCH(int, outcome);
        QFETCH(int, summed);
        ReportFixture company;
        buildRollupCompany(company);
        // The row matches the user's department and post, which CheckSpecialAudit reads below.
        if (granted)
            company.db.insert(QStringLiteral("专项审核权限表"), {{QStringLiteral("类型"), QStringLiteral("Orvanta")},
                                                               {QStringLiteral("部门代号"), userDept},
                                                               {QStringLiteral("岗位代号"), QStringLiteral("P1")}});
        auto db = company.db.open();
        UserContext user;
        user.DeptCode = userDept;
        user.PostCode = QStringLiteral("P1");
        // Sets HasSpecialAudit on the user from the stored rows; the access passed to the roll-up
        // is built from it.
        CheckSpecialAudit(*db, user);
        QCOMPARE(user.HasSpecialAudit, granted);
        GridModel grid;
        const RollupResult result = rollup(grid, dept, db.get(), RollupAccess{user.HasSpecialAudit, user.DeptCode});
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.summary.summed, summed);
    }

    // Row references are rewritten through rowOf: 2→5, 3→4 and 10→12. A row mapped to 0, or past
    // the end of rowOf like R99E, keeps its reference, and text without references is unchanged.
    void renumbering_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("renumbered");
        QTest::newRow("each reference") << "R2E-R1E" << "R5E-R1E";
        QTest::newRow("two-digit row, expression around") << "(R10E+R3E)*0.012" << "(R12E+R4E)*0.012";
        QTest::newRow("row without a place stays") << "R4E+R99E" << "R4E+R99E";
        QTest::newRow("no reference") << "100" << "100";
    }
    void renumbering()
    {
        QFETCH(QString, formula);
        QFETCH(QString, renumbered);
        QVector<int> rowOf(11, 0);
        rowOf[1] = 1;
        rowOf[2] = 5;
        rowOf[3] = 4;
        rowOf[10] = 12;
        QCOMPARE(renumberFormula(formula, rowOf), renumbered);
    }
};

// A main without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(RollupTest)
#include "tst_rollup.moc"

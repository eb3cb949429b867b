/*
 * Tests the grid side of formula evaluation. 金额计算 fills references of the form R<row>E with values
 * from one column of a GridModel and evaluates the result, and FormulaTemplate prepares the same
 * substitution ahead of time. The pass (公式计算轮次 and runFormulaPass) writes each formula row's
 * result back into that column over repeated sweeps. prepareGrid builds a report grid from amounts
 * and formulas, naivePass recomputes every formula row on every sweep as the reference the pass
 * must match, and columnTexts snapshots a column for comparison. Error cases check the Kind and
 * the text each FormulaError mentions, and signal spies check how often the grid reports changes.
 */
#include "core/formula/FormulaEvaluator.h"
#include "core/formula/FormulaPass.h"
#include "core/formula/FormulaTemplate.h"
#include "core/formula/NumberFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace kestrova;
using Kind = FormulaError::Kind;

Q_DECLARE_METATYPE(FormulaError::Kind)

namespace {

// Column indices the tests compute into; references in a formula read values from whichever column
// is passed.
constexpr int Monthly = ReportColumn::Monthly;
constexpr int YearToDate = ReportColumn::YearToDate;

// A report grid with `dataRows` rows whose monthly column holds `amounts`
// (row 1 first) and whose formula columns hold `formulas` by row.
void prepareGrid(GridModel &grid, int dataRows, const QStringList &amounts,
                 const QMap<int, QString> &formulas = {})
{
    报表表格初始化(grid);
    // Row 0 is the header, so data rows run from 1 to dataRows.
    grid.setRows(dataRows + 1);
    for (int r = 1; r <= dataRows; ++r) {
        grid.setTextMatrix(r, ReportColumn::Sequence, QString::number(r));
        // Rows past the end of amounts keep their Monthly cell as 报表表格初始化 left it.
        if (r - 1 < amounts.size())
            grid.setTextMatrix(r, Monthly, amounts.at(r - 1));
        const QString formula = formulas.value(r);
        // The formula goes into both formula columns; rows without an entry get an empty formula,
        // which the pass skips.
        grid.setTextMatrix(r, ReportColumn::ShownFormula, formula);
        grid.setTextMatrix(r, ReportColumn::Formula, formula);
    }
}

const QStringList sampleAmounts = {
    QStringLiteral("10.00"),  // 1
    QStringLiteral("-20.00"), // 2
    QStringLiteral("100.00"), // 3
    QString(),                // 4: empty
    QStringLiteral("20.50"),  // 5
    QStringLiteral("0.25"),   // 6
    QStringLiteral("7.00"),   // 7
    QStringLiteral("3.00"),   // 8
    QStringLiteral("-0.50"),  // 9
    QStringLiteral("代收代付"), // 10: no number
};

// What the pass must equal: every one of the Rows-1 sweeps, each call
// re-reading the grid, with nothing cached.
void naivePass(GridModel &grid, int column)
{
    // One sweep per data row is the most the pass may run: with 10 data rows, 10 sweeps.
    for (int sweep = 0; sweep < grid.Rows() - 1; ++sweep)
        for (int r = 1; r < grid.Rows(); ++r) {
            // The formula is read from the last column on every sweep, and each result is stored
            // at once, so later rows in the same sweep see it.
            const QString formula = grid.TextMatrix(r, grid.Cols() - 1);
            if (!formula.isEmpty())
                grid.setTextMatrix(r, column, formatNumber(leadingNumber(金额计算(grid, formula, column)),
                                                           NumberPattern::ZeroDot00));
        }
}

QStringList columnTexts(const GridModel &grid, int column)
{
    QStringList texts;
    // The snapshot includes header row 0, so a change there would also fail a comparison.
    for (int r = 0; r < grid.Rows(); ++r)
        texts << grid.TextMatrix(r, column);
    return texts;
}

} // namespace

class FormulaPassTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void amountCalculation_data();
    void amountCalculation();
    void amountCalculationErrors_data();
    void amountCalculationErrors();
    void amountCalculationLeavesTheGridAlone();
    void passStoresTwoDecimalsWithLeadingZero();
    void passSettlesChainsInAnyOrder();
    void selfReferenceAdvancesOncePerSweep();
    void passEqualsAllSweepsOnRandomGrids();
    void passErrorNamesRowAndFormulaAndRestoresRedraw();
    void passRepaintsOnceAndOnlyItsColumn();
    void headerOnlyGridIsLeftAlone();
};

void FormulaPassTest::amountCalculation_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    // On sampleAmounts, R3E+R5E-R7E becomes 100+20.5-7=113.5, returned with two decimals.
    QTest::newRow("worked example") << QStringLiteral("R3E+R5E-R7E") << QStringLiteral("113.50");
    QTest::newRow("double minus") << QStringLiteral("R3E-R2E") << QStringLiteral("120.00");
    QTest::newRow("negated negative") << QStringLiteral("-R2E") << QStringLiteral("20.00");
    // 金额计算 drops the leading zero of values between -1 and 1 (.25, -.50, .00), while the pass
    // stores them with it.
    QTest::newRow("quarter") << QStringLiteral("R6E") << QStringLiteral(".25");
    QTest::newRow("minus quarter") << QStringLiteral("-R6E") << QStringLiteral("-.25");
    QTest::newRow("minus half") << QStringLiteral("R9E") << QStringLiteral("-.50");
    QTest::newRow("zero") << QStringLiteral("R3E-R3E") << QStringLiteral(".00");
    QTest::newRow("number before first reference") << QStringLiteral("2*R3E") << QStringLiteral("200.00");
    QTest::newRow("parenthesised half") << QStringLiteral("(R3E+R5E)*0.5") << QStringLiteral("60.25");
    // 20.5/3=6.8333 rounds to 6.83.
    QTest::newRow("per month") << QStringLiteral("R5E/3") << QStringLiteral("6.83");
    QTest::newRow("empty cell counts 0") << QStringLiteral("R4E+1") << QStringLiteral("1.00");
    QTest::newRow("text cell counts 0") << QStringLiteral("R10E+1") << QStringLiteral("1.00");
    // Blanks inside a reference are ignored, and the row number is rounded half to even, so R2.5E
    // reads row 2.
    QTest::newRow("blanks around row number") << QStringLiteral("R 3 E+1") << QStringLiteral("101.00");
    QTest::newRow("row number rounds half to even") << QStringLiteral("R2.5E") << QStringLiteral("-20.00");
    // Only an upper-case E closes a reference; the expected 30.00 is the value of 3e+1.
    QTest::newRow("lower-case e is not special") << QStringLiteral("R3e+1") << QStringLiteral("30.00");
    // Abs(-20)+round(-0.5) is 20+0.
    QTest::newRow("lower-case r and e pass as text") << QStringLiteral("Abs(R2E)+round(R9E)") << QStringLiteral("20.00");
    // Digits before the first R also form a reference when an E follows: 3E reads row 3, so 3E+R5E
    // is 100+20.5.
    QTest::newRow("E before first R is a reference") << QStringLiteral("3E+R5E") << QStringLiteral("120.50");
    // Values are filled in as text, so R2E^2 becomes -20^2, which is -(20^2)=-400.
    QTest::newRow("negative value keeps text precedence") << QStringLiteral("R2E^2") << QStringLiteral("-400.00");
    QTest::newRow("negative exponent") << QStringLiteral("4^R9E") << QStringLiteral(".50");
    // Adjacent text joins with a filled-in value: R3ER8E becomes 1003, R3E.5 becomes 100.5, and
    // R1E0 becomes 10 then 0, so filled-in values carry no trailing zeros.
    QTest::newRow("references run together") << QStringLiteral("R3ER8E") << QStringLiteral("1003.00");
    QTest::newRow("reference before a point") << QStringLiteral("R3E.5") << QStringLiteral("100.50");
    QTest::newRow("digit after reference") << QStringLiteral("R1E0") << QStringLiteral("100.00");
    // 100\3 truncates to 33, and 100 Mod 3 is 1.
    QTest::newRow("integer division") << QStringLiteral("R3E\\R8E") << QStringLiteral("33.00");
    QTest::newRow("mod") << QStringLiteral("R3E Mod R8E") << QStringLiteral("1.00");
    QTest::newRow("no reference") << QStringLiteral("1+2") << QStringLiteral("3.00");
}

void FormulaPassTest::amountCalculation()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    GridModel grid;
    prepareGrid(grid, 10, sampleAmounts);
    QCOMPARE(金额计算(grid, formula, Monthly), expected);
    // The prepared template gives the same value as evaluating the filled-in text.
    const FormulaTemplate prepared(formula);
    QCOMPARE(prepared.evaluate(grid, Monthly), evaluateExpression(prepared.expressionText(grid, Monthly)));
}

void FormulaPassTest::amountCalculationErrors_data()
{
    // Each row names the column to read, the expected Kind and a piece of text the message must
    // contain; an empty piece matches any message.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("column");
    QTest::addColumn<FormulaError::Kind>("kind");
    QTest::addColumn<QString>("named");
    QTest::newRow("division by an empty cell") << QStringLiteral("R3E/R4E") << Monthly << Kind::DivisionByZero << QStringLiteral("100/0");
    // With 10 data rows, row 11 lies below the grid; negative, out-of-16-bit, non-numeric and
    // empty row numbers are Reference errors too.
    QTest::newRow("row below the grid") << QStringLiteral("R3E+R11E") << Monthly << Kind::Reference << QStringLiteral("11");
    // Row 0 is the header: its title would count as 0 in the sum.
    QTest::newRow("header row") << QStringLiteral("R0E+5") << Monthly << Kind::Reference << QStringLiteral("第0行不存在");
    QTest::newRow("header row among others") << QStringLiteral("R3E+R 0 E") << Monthly << Kind::Reference
                                             << QStringLiteral("第0行不存在");
    QTest::newRow("negative row") << QStringLiteral("R-1E") << Monthly << Kind::Reference << QStringLiteral("-1");
    QTest::newRow("beyond 16 bits") << QStringLiteral("R40000E") << Monthly << Kind::Reference << QStringLiteral("40000");
    QTest::newRow("row number is no number") << QStringLiteral("RxE") << Monthly << Kind::Reference << QStringLiteral("x");
    QTest::newRow("empty row number") << QStringLiteral("RE+1") << Monthly << Kind::Reference << QString();
    // A lower-case r still opens a reference when an upper-case E follows, and r3 is not a row
    // number.
    QTest::newRow("lower-case r before E") << QStringLiteral("r3E+1") << Monthly << Kind::Reference << QStringLiteral("r3");
    // References are resolved before any arithmetic, so the bad row 99 is reported even though 1/0
    // comes first.
    QTest::newRow("reference error comes first") << QStringLiteral("1/0+R99E") << Monthly << Kind::Reference << QStringLiteral("99");
    // Errors after substitution name the filled-in text; R3E+ becomes 100+.
    QTest::newRow("dangling operator") << QStringLiteral("R3E+") << Monthly << Kind::Syntax << QStringLiteral("100+");
    // A function name containing R still fails as an unknown name, and the message shows the
    // reference replaced by 100.
    QTest::newRow("function name with R") << QStringLiteral("Round(R3E)") << Monthly << Kind::UnknownName << QStringLiteral("ound(100)");
    // r3e has no upper-case E, so it stays an identifier, and an unknown one.
    QTest::newRow("lower-case reference is a name") << QStringLiteral("r3e+1") << Monthly << Kind::UnknownName << QStringLiteral("r3e");
    QTest::newRow("overflow") << QStringLiteral("R3E*1e400") << Monthly << Kind::Overflow << QStringLiteral("100*1e400");
    QTest::newRow("square root of negative") << QStringLiteral("Sqr(R2E)") << Monthly << Kind::InvalidArgument << QStringLiteral("Sqr(-20)");
    // Column 11 lies outside the grid and is reported as a Reference error naming 11.
    QTest::newRow("column outside the grid") << QStringLiteral("R3E") << 11 << Kind::Reference << QStringLiteral("11");
    // A character the error points at is counted in the formula as stored,
    // not in the text with the values filled in.
    QTest::newRow("stray parenthesis after references")
        << QStringLiteral("R5E+R3E*)") << Monthly << Kind::Syntax << QStringLiteral("第9个字符处");
    QTest::newRow("character that has no place")
        << QStringLiteral("R3E+R5E#") << Monthly << Kind::Syntax << QStringLiteral("第8个字符“#”");
    QTest::newRow("after a dropped R") << QStringLiteral("R3E+R)") << Monthly << Kind::Syntax
                                       << QStringLiteral("第6个字符处");
    QTest::newRow("the formula is named beside the filled-in text")
        << QStringLiteral("R3E R5E") << Monthly << Kind::Syntax << QStringLiteral("公式“R3E R5E”无法计算：第5个字符处");
    // Nesting inside a formula hits the same depth limit as a plain expression.
    QTest::newRow("deep nesting") << QString(10000, QLatin1Char('(')) + QStringLiteral("R3E") + QString(10000, QLatin1Char(')'))
                                  << Monthly << Kind::TooDeep << QString();
}

void FormulaPassTest::amountCalculationErrors()
{
    QFETCH(QString, formula);
    QFETCH(int, column);
    QFETCH(FormulaError::Kind, kind);
    QFETCH(QString, named);
    GridModel grid;
    prepareGrid(grid, 10, sampleAmounts);
    try {
        const QString result = 金额计算(grid, formula, column);
        QFAIL(qPrintable(QStringLiteral("gave ") + result));
    } catch (const FormulaError &e) {
        QCOMPARE(e.kind(), kind);
        // QVERIFY2 prints the whole message when the expected piece is absent.
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
}

void FormulaPassTest::amountCalculationLeavesTheGridAlone()
{
    GridModel grid;
    prepareGrid(grid, 10, sampleAmounts);
    // No contentChanged signal and an unchanged column show that 金额计算 leaves the grid unchanged.
    QSignalSpy content(&grid, &GridModel::contentChanged);
    const QStringList before = columnTexts(grid, Monthly);
    QCOMPARE(金额计算(grid, QStringLiteral("R3E+R5E-R7E"), Monthly), QStringLiteral("113.50"));
    QCOMPARE(columnTexts(grid, Monthly), before);
    QCOMPARE(content.count(), 0);
}

void FormulaPassTest::passStoresTwoDecimalsWithLeadingZero()
{
    GridModel grid;
    // Rows 1, 4, 8 and 10 hold formulas; the pass writes their results into Monthly.
    prepareGrid(grid, 10, sampleAmounts,
                {{1, QStringLiteral("R3E+R5E-R7E")}, {4, QStringLiteral("R6E")}, {8, QStringLiteral("-R6E")},
                 {10, QStringLiteral("R3E-R3E")}});
    公式计算轮次(grid, Monthly);
    QCOMPARE(grid.TextMatrix(1, Monthly), QStringLiteral("113.50"));
    // The stored values keep the leading zero that 金额计算 leaves off: 0.25, -0.25 and 0.00.
    QCOMPARE(grid.TextMatrix(4, Monthly), QStringLiteral("0.25"));
    QCOMPARE(grid.TextMatrix(8, Monthly), QStringLiteral("-0.25"));
    QCOMPARE(grid.TextMatrix(10, Monthly), QStringLiteral("0.00"));
    QCOMPARE(grid.TextMatrix(3, Monthly), QStringLiteral("100.00")); // ordinary rows untouched
}

void FormulaPassTest::passSettlesChainsInAnyOrder()
{
    GridModel grid;
    // Row 1 needs row 2, which needs row 3, which needs row 6 (a plain amount).
    prepareGrid(grid, 6, {QString(), QString(), QString(), QString(), QString(), QStringLiteral("5.00")},
                {{1, QStringLiteral("R2E*2")}, {2, QStringLiteral("R3E+1")}, {3, QStringLiteral("R6E+1")},
                 {5, QStringLiteral("R1E-R2E")}});
    // Row 1 comes before the rows it depends on, so it needs later sweeps: 5+1=6, 6+1=7, 7*2=14,
    // and row 5 is 14-7=7.
    公式计算轮次(grid, Monthly);
    QCOMPARE(grid.TextMatrix(3, Monthly), QStringLiteral("6.00"));
    QCOMPARE(grid.TextMatrix(2, Monthly), QStringLiteral("7.00"));
    QCOMPARE(grid.TextMatrix(1, Monthly), QStringLiteral("14.00"));
    QCOMPARE(grid.TextMatrix(5, Monthly), QStringLiteral("7.00"));
}

void FormulaPassTest::selfReferenceAdvancesOncePerSweep()
{
    GridModel grid;
    // Row 2 settles after one sweep; row 5 never does and must see all 10 sweeps.
    prepareGrid(grid, 10, {QStringLiteral("1.00"), QString(), QString(), QString(), QStringLiteral("3.00")},
                {{2, QStringLiteral("R1E*2")}, {5, QStringLiteral("R5E+1")}});
    // With 10 data rows the pass runs the full 10 sweeps, row 5 rising by one per sweep from 3 to
    // 13, and counts 2 distinct formulas.
    const FormulaPassStatistics stats = runFormulaPass(grid, Monthly);
    QCOMPARE(grid.TextMatrix(5, Monthly), QStringLiteral("13.00"));
    QCOMPARE(grid.TextMatrix(2, Monthly), QStringLiteral("2.00"));
    QCOMPARE(stats.sweeps, 10);
    QCOMPARE(stats.distinctFormulas, 2);

    // A formula that reproduces its own cell stops as soon as a sweep changes nothing.
    GridModel settled;
    prepareGrid(settled, 10, {QStringLiteral("1.00")}, {{3, QStringLiteral("R3E*0+R1E")}});
    // The first sweep writes 1.00 into row 3's empty cell; the second changes nothing, so sweeps
    // is 2.
    const FormulaPassStatistics once = runFormulaPass(settled, Monthly);
    QCOMPARE(settled.TextMatrix(3, Monthly), QStringLiteral("1.00"));
    QCOMPARE(once.sweeps, 2);
}

void FormulaPassTest::passEqualsAllSweepsOnRandomGrids()
{
    // Random formula graphs with chains, cycles, negative values and rounding:
    // the pass, whatever it caches and wherever it stops, must equal all sweeps.
    QRandomGenerator random(20240611);
    // Each piece joins two references, giving sums, differences, halving, scaling by -0.3,
    // quarters and powers of 1.
    const QStringList ops = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*0.5+"),
                             QStringLiteral("-0.3*"), QStringLiteral("/4+"), QStringLiteral("^1-")};
    int compared = 0;
    for (int round = 0; round < 60; ++round) {
        // Each grid has 2 to 26 data rows; about a quarter of the amounts are empty, and about a
        // third of the rows get a formula of one to four references.
        const int rows = 2 + random.bounded(25);
        QStringList amounts;
        QMap<int, QString> formulas;
        for (int r = 1; r <= rows; ++r) {
            amounts << (random.bounded(4) == 0 ? QString() : formatNumber((random.bounded(200000) - 100000) / 100.0, NumberPattern::ZeroDot00));
            if (random.bounded(3) == 0) {
                QString f = QStringLiteral("R%1E").arg(1 + random.bounded(rows));
                const int terms = random.bounded(4);
                for (int t = 0; t < terms; ++t)
                    f += ops.at(random.bounded(ops.size())) + QStringLiteral("R%1E").arg(1 + random.bounded(rows));
                if (random.bounded(5) == 0)
                    f = QStringLiteral("Round(") + f.mid(1); // an R-split function name
                if (random.bounded(4) == 0)
                    f = QStringLiteral("(") + f + QStringLiteral(")*0.97");
                formulas.insert(r, f);
            }
        }
        GridModel fast;
        GridModel reference;
        prepareGrid(fast, rows, amounts, formulas);
        prepareGrid(reference, rows, amounts, formulas);
        // Both runs only have to agree on whether an error occurs; the recorded reasons are not
        // compared.
        QString fastError, referenceError;
        try {
            公式计算轮次(fast, Monthly);
        } catch (const FormulaError &e) {
            fastError = QString::number(e.row()) + e.reason();
        }
        try {
            naivePass(reference, Monthly);
        } catch (const FormulaError &e) {
            referenceError = e.reason();
        }
        QCOMPARE(fastError.isEmpty(), referenceError.isEmpty());
        if (fastError.isEmpty()) {
            QCOMPARE(columnTexts(fast, Monthly), columnTexts(reference, Monthly));
            ++compared;
        }
    }
    // At least 20 of the 60 rounds must finish without error, so the value comparison is not
    // empty.
    QVERIFY(compared >= 20);
}

void FormulaPassTest::passErrorNamesRowAndFormulaAndRestoresRedraw()
{
    GridModel grid;
    prepareGrid(grid, 6, {QStringLiteral("8.00"), QString(), QStringLiteral("2.00")},
                {{2, QStringLiteral("R1E+R3E")}, {4, QStringLiteral("R3E/R5E")}, {6, QStringLiteral("R1E")}});
    try {
        公式计算轮次(grid, Monthly);
        QFAIL("no error");
    } catch (const FormulaError &e) {
        // The error carries the row, the stored formula and the filled-in expression 2/0.
        QCOMPARE(e.row(), 4);
        QCOMPARE(e.formula(), QStringLiteral("R3E/R5E"));
        QCOMPARE(e.kind(), Kind::DivisionByZero);
        QCOMPARE(e.expression(), QStringLiteral("2/0"));
        const QString message = QString::fromUtf8(e.what());
        QVERIFY(message.contains(QStringLiteral("第4行")));
        QVERIFY(message.contains(QStringLiteral("R3E/R5E")));
    }
    // Redraw is on again after the throw, row 2 keeps its stored result, and row 6 was never
    // written.
    QVERIFY(grid.Redraw());
    QCOMPARE(grid.TextMatrix(2, Monthly), QStringLiteral("10.00")); // stored before the failure
    QCOMPARE(grid.TextMatrix(6, Monthly), QString());
}

void FormulaPassTest::passRepaintsOnceAndOnlyItsColumn()
{
    GridModel grid;
    prepareGrid(grid, 10, sampleAmounts, {{1, QStringLiteral("R3E+R5E-R7E")}, {4, QStringLiteral("R1E*2")}});
    // The pass reads and writes only YearToDate, where every referenced cell is empty, so both
    // formulas give 0.00 and overwrite row 4's 1.00, while Monthly stays as it was.
    grid.setTextMatrix(4, YearToDate, QStringLiteral("1.00"));
    QSignalSpy content(&grid, &GridModel::contentChanged);
    QSignalSpy layout(&grid, &GridModel::layoutChanged);
    公式计算轮次(grid, YearToDate);
    QVERIFY(grid.Redraw());
    // Exactly one content or layout signal is emitted for the whole pass, not one per cell.
    QCOMPARE(content.count() + layout.count(), 1);
    QCOMPARE(grid.TextMatrix(1, YearToDate), QStringLiteral("0.00"));
    QCOMPARE(grid.TextMatrix(4, YearToDate), QStringLiteral("0.00"));
    QCOMPARE(grid.TextMatrix(1, Monthly), QStringLiteral("10.00"));
}

void FormulaPassTest::headerOnlyGridIsLeftAlone()
{
    GridModel grid;
    // A grid with only its header row has nothing to compute: no rows are added and Redraw stays
    // on.
    报表表格初始化(grid);
    公式计算轮次(grid, Monthly);
    QCOMPARE(grid.Rows(), 1);
    QVERIFY(grid.Redraw());
}

QTEST_APPLESS_MAIN(FormulaPassTest)
#include "tst_formula_pass.moc"

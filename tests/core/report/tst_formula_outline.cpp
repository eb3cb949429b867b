// The outline that formula rows make of the report grid: which rows a
// worksheet groups under which formula row.

#include "core/report/FormulaRows.h"

#include "core/grid/GridModel.h"

#include <QtTest>

using namespace kestrova;

namespace {

// A report-shaped grid: row n's formula (in the column the click reads) is
// formulas[n-1]; a formula row carries the expand icon.
void buildGrid(GridModel &g, const QStringList &formulas)
{
    g.setCols(11);
    g.setRows(int(formulas.size()) + 1);
    g.setFixedRows(1);
    for (int r = 1; r < g.Rows(); ++r) {
        const QString f = formulas.at(r - 1);
        g.setTextMatrix(r, 9, f);
        g.setTextMatrix(r, 10, f);
        g.setPictureAt(r, 0, f.isEmpty() ? NoPicture : PictureCollapsed);
    }
}

} // namespace

class FormulaOutlineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void referencedRows_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QVector<int>>("rows");
        QTest::newRow("sum") << "R2E+R3E+R4E" << QVector<int>{2, 3, 4};
        QTest::newRow("bracket piece skipped") << "(R2E+R3E)*0.012" << QVector<int>{2, 3};
        QTest::newRow("outside the grid ends the list") << "R2E+R99E+R3E" << QVector<int>{2};
        QTest::newRow("no number before E ends it") << "R2E+RxE+R3E" << QVector<int>{2};
        QTest::newRow("no R at all") << "2*3" << QVector<int>{};
    }

    void referencedRows()
    {
        QFETCH(QString, formula);
        QFETCH(QVector<int>, rows);
        QCOMPARE(formulaReferencedRows(formula, 10), rows);
    }

    void outline_data()
    {
        QTest::addColumn<QStringList>("formulas"); // rows 1..n
        QTest::addColumn<QVector<int>>("levels");  // rows 1..n
        QTest::addColumn<QVector<int>>("ends");    // rows 1..n, -1: heads no group

        QTest::newRow("rows right below")
            << QStringList{"R2E+R3E", "", "", ""} << QVector<int>{0, 1, 1, 0} << QVector<int>{3, -1, -1, -1};
        // The report's shape: a total over sub-totals over accounts, three deep.
        QTest::newRow("nested totals")
            << QStringList{"R2E+R5E", "R3E+R4E", "", "", "R6E", "R7E", ""}
            << QVector<int>{0, 1, 2, 2, 1, 2, 3} << QVector<int>{7, 4, -1, -1, 7, 7, -1};
        QTest::newRow("reaching up heads nothing")
            << QStringList{"", "", "R1E-R2E"} << QVector<int>{0, 0, 0} << QVector<int>{-1, -1, -1};
        QTest::newRow("a gap heads nothing")
            << QStringList{"R2E+R4E", "", "", ""} << QVector<int>{0, 0, 0, 0} << QVector<int>{-1, -1, -1, -1};
        // Row 1 names rows 2 and 4, and row 3 lies inside the group of 2.
        QTest::newRow("a gap filled by a group")
            << QStringList{"R2E+R4E", "R3E", "", ""} << QVector<int>{0, 1, 2, 1} << QVector<int>{4, 3, -1, -1};
        // Row 4 belongs to row 2's group, which row 1 takes whole.
        QTest::newRow("a shared row nests")
            << QStringList{"R2E+R3E", "R3E+R4E", "", "", ""} << QVector<int>{0, 1, 2, 2, 0}
            << QVector<int>{4, 4, -1, -1, -1};
        // Row 4 names row 3 above it; row 2 names 4 and leaves 3 out.
        QTest::newRow("reaching back into a group")
            << QStringList{"R2E+R3E", "R4E", "", "R3E", ""} << QVector<int>{0, 1, 1, 0, 0}
            << QVector<int>{3, -1, -1, -1, -1};
        QTest::newRow("scaled and bracketed")
            << QStringList{"(R2E+R3E)*0.5", "", ""} << QVector<int>{0, 1, 1} << QVector<int>{3, -1, -1};
        QTest::newRow("reference to itself")
            << QStringList{"R1E+R2E", ""} << QVector<int>{0, 0} << QVector<int>{-1, -1};
        // Eight nested levels: the worksheet holds seven.
        QStringList chain;
        for (int r = 1; r <= 8; ++r)
            chain << QStringLiteral("R%1E").arg(r + 1);
        chain << QString();
        QTest::newRow("deeper than seven")
            << chain << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 7} << QVector<int>{9, 9, 9, 9, 9, 9, 9, -1, -1};
    }

    void outline()
    {
        QFETCH(QStringList, formulas);
        QFETCH(QVector<int>, levels);
        QFETCH(QVector<int>, ends);
        GridModel grid;
        buildGrid(grid, formulas);
        const QVector<OutlineRow> outline = formulaOutline(grid);
        QCOMPARE(outline.size(), grid.Rows());
        QVector<int> gotLevels, gotEnds;
        for (int r = 1; r < grid.Rows(); ++r) {
            gotLevels << outline.at(r).level;
            gotEnds << outline.at(r).groupEnd;
        }
        QCOMPARE(gotLevels, levels);
        QCOMPARE(gotEnds, ends);
    }

    void onlyRowsWithTheIconHead()
    {
        // The detail grid and other grids have no icons: no outline.
        GridModel grid;
        buildGrid(grid, {QStringLiteral("R2E"), QString()});
        grid.setPictureAt(1, 0, NoPicture);
        for (const OutlineRow &row : formulaOutline(grid))
            QCOMPARE(row.level, 0);
    }
};

QTEST_GUILESS_MAIN(FormulaOutlineTest)
#include "tst_formula_outline.moc"

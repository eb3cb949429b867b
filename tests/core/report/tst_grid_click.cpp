#include "core/report/GridClick.h"

#include <QtTest>

using namespace kestrova;

namespace {

constexpr GridColor kBlue = gridRgb(0, 0, 255);

// A report grid after a run: row 1 is the formula R3E+R5E (collapsed), row 2
// an ordinary collection row, rows 3 and 4 hidden ordinary accounts, row 5 a
// formula of its own (R4E) that a collapse must leave visible, row 6 a
// formula R1E*(R2E+R3E) and row 7 a formula 2*R3E.
void buildReport(GridModel &g)
{
    g.setCols(11);
    g.setRows(8);
    g.setFixedRows(1);
    g.setFixedCols(0);
    const QStringList formulas{QString(), QStringLiteral("R3E+R5E"), QString(), QString(), QString(),
                               QStringLiteral("R4E"), QStringLiteral("R1E*(R2E+R3E)"), QStringLiteral("2*R3E")};
    for (int r = 1; r < g.Rows(); ++r) {
        g.setTextMatrix(r, 1, QString::number(r));
        g.setTextMatrix(r, 2, QStringLiteral("A%1").arg(r));
        g.setTextMatrix(r, 3, QStringLiteral("科目%1").arg(r));
        g.setTextMatrix(r, 4, QStringLiteral("%1.50").arg(r * 10));
        g.setTextMatrix(r, 5, QStringLiteral("0.00"));
        const QString f = formulas.at(r);
        g.setTextMatrix(r, 9, f);
        g.setTextMatrix(r, 10, f);
        if (!f.isEmpty()) {
            g.setTextMatrix(r, 8, QStringLiteral("公式=") + f);
            g.setPictureAt(r, 0, PictureCollapsed);
            for (int c = 2; c <= 8; ++c) {
                g.setForeColorAt(r, c, kBlue);
                g.setBackColorAt(r, c, ReportColor::FormulaBack);
            }
            g.setRowHeight(r, 300);
        } else {
            g.setTextMatrix(r, 8, r == 2 ? QStringLiteral("代收代付") : QStringLiteral("支出预算"));
            g.setRowHeight(r, r == 2 ? 300 : 0);
        }
    }
}

QList<int> highlightedRows(const GridModel &g)
{
    QList<int> rows;
    for (int r = 1; r < g.Rows(); ++r)
        if (g.backColorAt(r, 2) == ReportColor::ReferencedRowBack)
            rows << r;
    return rows;
}

} // namespace

class DrilldownGridClickTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyReportIsLeftAlone()
    {
        GridModel g;
        g.setCols(11);
        g.setRows(1);
        const auto d = reportGridClick(g, 0, 4);
        QCOMPARE(d.action, DetailButtonDecision::Action::Keep);
        QVERIFY(d.tag.isEmpty());
        QVERIFY(g.Visible());
    }

    void detailButton_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("tag");
        QTest::newRow("ordinary, non-zero month") << 2 << 4 << int(DetailButtonDecision::Action::ShowAtCell) << "4";
        QTest::newRow("ordinary, zero year") << 2 << 5 << int(DetailButtonDecision::Action::Hide) << "5";
        QTest::newRow("formula row, non-zero") << 1 << 4 << int(DetailButtonDecision::Action::Hide) << "4";
        QTest::newRow("name column") << 2 << 3 << int(DetailButtonDecision::Action::Hide) << "";
        QTest::newRow("icon column") << 1 << 0 << int(DetailButtonDecision::Action::Hide) << "";
    }
    void detailButton()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, action);
        QFETCH(QString, tag);
        GridModel g;
        buildReport(g);
        const auto d = reportGridClick(g, row, col);
        QCOMPARE(int(d.action), action);
        QCOMPARE(d.tag, tag);
        if (d.action == DetailButtonDecision::Action::ShowAtCell) {
            QCOMPARE(d.row, row);
            QCOMPARE(d.col, col);
        }
        QVERIFY(g.Visible());
        // The clicked cell is the current one afterwards.
        QCOMPARE(g.Row(), row);
        QCOMPARE(g.Col(), col);
    }

    void zeroAmountChangesNoColour()
    {
        GridModel g;
        buildReport(g);
        g.setBackColorAt(3, 2, ReportColor::ReferencedRowBack); // a mark from an earlier click
        reportGridClick(g, 2, 5);
        QCOMPARE(g.backColorAt(3, 2), ReportColor::ReferencedRowBack);
        QCOMPARE(g.backColorAt(2, 2), GridColor(0));
    }

    void repaintAndClickedRowMark()
    {
        GridModel g;
        buildReport(g);
        g.setBackColorAt(3, 6, ReportColor::ClickedRowBack); // the mark of an earlier click
        g.setBackColorAt(1, 3, 0); // a formula cell that lost its background
        reportGridClick(g, 2, 4);
        QCOMPARE(g.backColorAt(3, 6), GridColor(0));
        QCOMPARE(g.backColorAt(1, 3), ReportColor::FormulaBack);
        for (int c = 2; c <= 10; ++c)
            QCOMPARE(g.backColorAt(2, c), ReportColor::ClickedRowBack);
        QCOMPARE(g.backColorAt(2, 1), GridColor(0));
        QVERIFY(highlightedRows(g).isEmpty());
    }

    void formulaRowClickMarksWithoutShowing()
    {
        GridModel g;
        buildReport(g);
        reportGridClick(g, 1, 3);
        QCOMPARE(highlightedRows(g), (QList<int>{3, 5}));
        // Columns 2 to 8 only; the formula columns keep their background.
        QCOMPARE(g.backColorAt(3, 8), ReportColor::ReferencedRowBack);
        QCOMPARE(g.backColorAt(3, 9), GridColor(0));
        QCOMPARE(g.backColorAt(3, 1), GridColor(0));
        QCOMPARE(g.RowHeight(3), 0);
        QCOMPARE(g.pictureAt(1, 0), int(PictureCollapsed));
    }

    void expandThenCollapse()
    {
        GridModel g;
        buildReport(g);
        g.setRowHeight(5, 0); // hidden before, to see the expand show it
        reportGridClick(g, 1, 0);
        QCOMPARE(g.RowHeight(3), 300);
        QCOMPARE(g.RowHeight(5), 300);
        QCOMPARE(g.RowHeight(4), 0);
        QCOMPARE(highlightedRows(g), (QList<int>{3, 5}));
        QCOMPARE(g.pictureAt(1, 0), int(PictureExpanded));

        reportGridClick(g, 1, 0);
        QCOMPARE(g.RowHeight(3), 0);
        QCOMPARE(g.RowHeight(5), 300); // carries a formula of its own
        QCOMPARE(g.pictureAt(1, 0), int(PictureCollapsed));
        QVERIFY(highlightedRows(g).isEmpty());
    }

    // Row 1 (R3E+R5E) shows row 5, itself a formula (R4E) that the user
    // expanded: collapsing row 1 also hides row 4, which row 5 had shown,
    // and folds row 5's icon; row 5 itself stays (a formula of its own).
    void collapsingHidesWhatExpandedChildrenShowed()
    {
        GridModel g;
        buildReport(g);
        reportGridClick(g, 1, 0); // shows 3 and 5
        reportGridClick(g, 5, 0); // shows 4
        QCOMPARE(g.RowHeight(4), 300);
        QCOMPARE(g.pictureAt(5, 0), int(PictureExpanded));

        reportGridClick(g, 1, 0);
        QCOMPARE(g.RowHeight(3), 0);
        QCOMPARE(g.RowHeight(4), 0);
        QCOMPARE(g.RowHeight(5), 300);
        QCOMPARE(g.pictureAt(5, 0), int(PictureCollapsed));
        QCOMPARE(g.pictureAt(1, 0), int(PictureCollapsed));
    }

    void formulasReferringToEachOtherCollapse()
    {
        GridModel g;
        buildReport(g);
        g.setTextMatrix(5, 9, QStringLiteral("R1E")); // 1 -> 5 -> 1
        g.setPictureAt(5, 0, PictureExpanded);
        g.setPictureAt(1, 0, PictureExpanded);
        reportGridClick(g, 1, 0);
        QCOMPARE(g.pictureAt(1, 0), int(PictureCollapsed));
        QCOMPARE(g.pictureAt(5, 0), int(PictureCollapsed));
    }

    void expandAllAndCollapseAll()
    {
        GridModel g;
        buildReport(g);
        expandAllFormulaRows(g);
        for (int r : {1, 5, 6, 7})
            QCOMPARE(g.pictureAt(r, 0), int(PictureExpanded));
        QCOMPARE(g.RowHeight(3), 300);
        QCOMPARE(g.RowHeight(4), 300); // row 5's R4E
        QCOMPARE(g.RowHeight(1), 300); // row 6's R1E*( piece is skipped, row 1 is a formula
        QVERIFY(highlightedRows(g).isEmpty()); // nothing marked, only shown
        QVERIFY(g.Redraw());

        collapseAllFormulaRows(g);
        for (int r : {1, 5, 6, 7})
            QCOMPARE(g.pictureAt(r, 0), int(PictureCollapsed));
        QCOMPARE(g.RowHeight(3), 0);
        QCOMPARE(g.RowHeight(4), 0);
        QCOMPARE(g.RowHeight(2), 0); // as a click on row 6's icon hides it
        QCOMPARE(g.RowHeight(5), 300);
        QVERIFY(g.Redraw());
    }

    void iconlessColumnZeroDoesNothing()
    {
        GridModel g;
        buildReport(g);
        reportGridClick(g, 3, 0);
        QCOMPARE(g.RowHeight(3), 0);
        QCOMPARE(g.pictureAt(3, 0), int(NoPicture));
        QCOMPARE(g.backColorAt(3, 2), ReportColor::ClickedRowBack);
    }

    void formulaPieces_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("sum") << "R3E+R5E" << QList<int>{3, 5};
        QTest::newRow("parenthesis piece skipped") << "R1E*(R2E+R3E)" << QList<int>{2, 3};
        QTest::newRow("leading number ends it") << "2*R3E" << QList<int>{};
        QTest::newRow("closing parenthesis is read") << "(R3E)*0.5" << QList<int>{3};
        // "2E+(" holds the opening parenthesis of the next term and is skipped.
        QTest::newRow("piece before parenthesis skipped") << "R2E+(R3E)*0.5" << QList<int>{3};
        QTest::newRow("row outside ends it") << "R2E+R99E+R3E" << QList<int>{2};
        QTest::newRow("piece without E ends it") << "R2E+R3+R4E" << QList<int>{2};
        QTest::newRow("lower-case r is no cut") << "R2E+r3E" << QList<int>{2};
        QTest::newRow("empty formula") << "" << QList<int>{};
    }
    void formulaPieces()
    {
        QFETCH(QString, formula);
        QFETCH(QList<int>, rows);
        GridModel g;
        buildReport(g);
        公式引用行显示(g, formula, false, true);
        QCOMPARE(highlightedRows(g), rows);
    }

    void failingStepIsSkipped()
    {
        // A grid narrower than the report's: reading the remark column fails,
        // the detail button is left as it was, yet the row is marked and the
        // grid shown again.
        GridModel g;
        g.setCols(6);
        g.setRows(3);
        g.setTextMatrix(1, 4, QStringLiteral("12.00"));
        const auto d = reportGridClick(g, 1, 4);
        QCOMPARE(d.action, DetailButtonDecision::Action::Keep);
        QCOMPARE(d.tag, QStringLiteral("4"));
        QCOMPARE(g.backColorAt(1, 5), ReportColor::ClickedRowBack);
        QVERIFY(g.Visible());
    }

    void detailGridSelectsWholeRow()
    {
        GridModel d;
        d.setCols(9);
        d.setRows(4);
        d.setRow(2);
        d.setCol(5);
        detailGridClick(d);
        QCOMPARE(d.Row(), 2);
        QCOMPARE(d.Col(), 0);
        QCOMPARE(d.ColSel(), 8);
    }
};

QTEST_GUILESS_MAIN(DrilldownGridClickTest)
#include "tst_grid_click.moc"

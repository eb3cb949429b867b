/*
 * Checks the two grid set-ups from ReportGridLayout on a GridModel. 报表表格初始化 builds the
 * eleven-column report header with fixed widths and alignments, and clears earlier data when it
 * runs again. 明细表格初始化 builds a nine-column detail header whose widths follow the measured
 * captions. The last test covers setFormatString, whose prefix characters set each column's
 * alignment. Every test works on a fresh GridModel, so no state is shared between them.
 */
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"

#include <QTest>

using namespace kestrova;

class GridLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reportGridHasItsColumnModel_data();
    void reportGridHasItsColumnModel();
    void reportGridIsHeaderOnly();
    void preparingAgainClearsTheReport();
    void detailGridKeepsItsDesign();
    void formatTextSetsAlignmentsAndCaptions();
};

// There is one row per report column, giving its header text, design width and data alignment.
// Column 0 has no header but a width of 400. Columns 9 and 10 have neither header nor width, so
// they start hidden.
void GridLayoutTest::reportGridHasItsColumnModel_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("alignment");
    QTest::newRow("0 marker") << 0 << QString() << 400 << int(AlignGeneral);
    QTest::newRow("1 序") << 1 << QStringLiteral("序") << 500 << int(AlignCenterCenter);
    QTest::newRow("2 科目代号") << 2 << QStringLiteral("科目代号") << 2500 << int(AlignLeftCenter);
    QTest::newRow("3 科目名称") << 3 << QStringLiteral("科目名称") << 4000 << int(AlignLeftCenter);
    QTest::newRow("4 月度执行数") << 4 << QStringLiteral("月度执行数") << 1800 << int(AlignRightCenter);
    QTest::newRow("5 本年累计执行数") << 5 << QStringLiteral("本年累计执行数") << 1800 << int(AlignRightCenter);
    QTest::newRow("6 本年预算计划数") << 6 << QStringLiteral("本年预算计划数") << 1800 << int(AlignRightCenter);
    QTest::newRow("7 预算占比 %") << 7 << QStringLiteral("预算占比 %") << 1200 << int(AlignRightCenter);
    QTest::newRow("8 备注") << 8 << QStringLiteral("备注") << 4000 << int(AlignLeftCenter);
    QTest::newRow("9 shown formula") << 9 << QString() << 0 << int(AlignGeneral);
    QTest::newRow("10 formula") << 10 << QString() << 0 << int(AlignGeneral);
}

void GridLayoutTest::reportGridHasItsColumnModel()
{
    QFETCH(int, column);
    QFETCH(QString, header);
    QFETCH(int, width);
    QFETCH(int, alignment);
    GridModel grid;
    报表表格初始化(grid);
    QCOMPARE(grid.TextMatrix(0, column), header);
    QCOMPARE(grid.ColWidth(column), width);
    QCOMPARE(grid.ColAlignment(column), alignment);
    // Headers are centred even where the data is aligned left or right.
    QCOMPARE(grid.FixedAlignment(column), int(AlignCenterCenter));
}

// After set-up the report grid holds only its fixed header row. The current row sits on that
// header, there are no fixed columns, and redraw is left on.
void GridLayoutTest::reportGridIsHeaderOnly()
{
    GridModel grid;
    报表表格初始化(grid);
    QCOMPARE(grid.Cols(), 11);
    QCOMPARE(grid.Cols(), ReportColumn::Count);
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.FixedRows(), 1);
    QCOMPARE(grid.FixedCols(), 0);
    QCOMPARE(grid.Row(), 0);
    // Cols() - 2 is column 9, the first formula column, whose header stays empty.
    QCOMPARE(grid.TextMatrix(0, grid.Cols() - 2), QString());
    QCOMPARE(grid.TextMatrix(0, 7), QStringLiteral("预算占比 %"));
    QVERIFY(grid.Redraw());
}

// Running the set-up a second time must drop everything the report wrote. Rows fall back to the
// header alone and the current row to 0. When rows are added again, their text, back colour and
// row height come back as defaults rather than as they were left.
void GridLayoutTest::preparingAgainClearsTheReport()
{
    GridModel grid;
    报表表格初始化(grid);
    grid.setRows(4);
    grid.setTextMatrix(2, ReportColumn::Monthly, QStringLiteral("12.00"));
    grid.setRow(2);
    grid.setCol(4);
    grid.setBackColorAt(2, 4, ReportColor::ClickedRowBack);
    grid.setRowHeight(3, ReportRowHidden);
    报表表格初始化(grid);
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.Row(), 0);
    QCOMPARE(grid.TextMatrix(0, 4), QStringLiteral("月度执行数"));
    grid.setRows(4);
    QCOMPARE(grid.TextMatrix(2, ReportColumn::Monthly), QString());
    QCOMPARE(grid.backColorAt(2, 4), GridColor(0));
    QCOMPARE(grid.RowHeight(3), ReportRowShown);
}

// The detail grid differs from the report grid: it has nine columns, a fixed first column, and
// captions padded with trailing blanks.
void GridLayoutTest::detailGridKeepsItsDesign()
{
    GridModel grid;
    明细表格初始化(grid);
    QCOMPARE(grid.Cols(), 9);
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.FixedRows(), 1);
    QCOMPARE(grid.FixedCols(), 1);
    const QStringList captions = {
        QStringLiteral("序  "), QStringLiteral("单据类别  "), QStringLiteral("单据编号    "),
        QStringLiteral("科目代号    "), QStringLiteral("科目名称  "), QStringLiteral("日期  "),
        QStringLiteral("摘要  "), QStringLiteral("执行数明细  "), QStringLiteral("备注  "),
    };
    for (int c = 0; c < 9; ++c) {
        QCOMPARE(grid.TextMatrix(0, c), captions.at(c));
        QCOMPARE(grid.FixedAlignment(c), int(AlignCenterCenter));
        // Widths follow the captions, trailing blanks included.
        QCOMPARE(grid.ColWidth(c), grid.measureText(captions.at(c)) + 120);
    }
    // Data alignment is set per column: column 0 is general, column 1 left, and the amount column
    // 7 right.
    QCOMPARE(grid.ColAlignment(0), int(AlignGeneral));
    QCOMPARE(grid.ColAlignment(1), int(AlignLeftCenter));
    QCOMPARE(grid.ColAlignment(7), int(AlignRightCenter));
    QVERIFY(grid.ColWidth(2) > grid.ColWidth(1)); // "单据编号    " has more blanks
}

// setFormatString reads captions separated by |. A leading ^ centres a column, < aligns it left, >
// aligns it right, and no prefix leaves general alignment. The column count follows the number of
// captions, here 4, while the row count stays at 5.
void GridLayoutTest::formatTextSetsAlignmentsAndCaptions()
{
    GridModel grid;
    grid.setRows(5);
    grid.setFormatString(QStringLiteral("^a|<b|>c|d"));
    QCOMPARE(grid.Cols(), 4);
    QCOMPARE(grid.Rows(), 5);
    QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("a"));
    QCOMPARE(grid.TextMatrix(0, 3), QStringLiteral("d"));
    QCOMPARE(grid.ColAlignment(0), int(AlignCenterCenter));
    QCOMPARE(grid.ColAlignment(1), int(AlignLeftCenter));
    QCOMPARE(grid.ColAlignment(2), int(AlignRightCenter));
    QCOMPARE(grid.ColAlignment(3), int(AlignGeneral));
}

QTEST_APPLESS_MAIN(GridLayoutTest)
#include "tst_grid_layout.moc"

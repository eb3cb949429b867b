/*
 * Exercises GridModel on its own. It checks how switching Redraw off folds many edits into one
 * notification, and how per-cell properties are written by address without moving the current
 * cell. It also checks what resizing keeps, that out-of-range addresses throw std::out_of_range,
 * that assign makes an independent copy, and how selectedCellsText turns the selected rectangle
 * into tab-separated text. Each test builds its own grid and uses QSignalSpy where notifications
 * matter.
 */
#include "core/grid/GridModel.h"
#include "core/grid/GridSelection.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace kestrova;

class GridModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void redrawOffCoalescesNotifications();
    void cellPropertiesAreWrittenByAddress();
    void resizingKeepsAndClearsCells();
    void outsideTheGridIsAnError_data();
    void outsideTheGridIsAnError();
    void aCopyIsIndependent();
    void selectionAsTabSeparatedText();
};

// With redraw off, 99 row moves and 99 text writes emit nothing. Switching it back on emits a
// single contentChanged and no layoutChanged. redrawChanged fires once for each switch and carries
// the new state.
void GridModelTest::redrawOffCoalescesNotifications()
{
    GridModel grid;
    grid.setCols(5);
    grid.setRows(100);
    QSignalSpy content(&grid, &GridModel::contentChanged);
    QSignalSpy layout(&grid, &GridModel::layoutChanged);
    QSignalSpy redraw(&grid, &GridModel::redrawChanged);
    QSignalSpy selection(&grid, &GridModel::selectionChanged);
    grid.setRedraw(false);
    for (int r = 1; r < 100; ++r) {
        grid.setRow(r);
        grid.setTextMatrix(r, 2, QString::number(r));
    }
    QCOMPARE(content.count() + layout.count() + selection.count(), 0);
    grid.setRedraw(true);
    QCOMPARE(content.count(), 1);
    QCOMPARE(layout.count(), 0);
    QCOMPARE(redraw.count(), 2);
    QCOMPARE(redraw.at(0).at(0).toBool(), false);
    QCOMPARE(redraw.at(1).at(0).toBool(), true);

    // A layout change while off is reported as one layout change.
    grid.setRedraw(false);
    // Hiding a row is a layout change. Made together with a text write while redraw is off, it is
    // reported as one layoutChanged, and contentChanged stays at 1, so the layout notice covers
    // the content change too.
    grid.setRowHeight(3, 0);
    grid.setTextMatrix(3, 1, QStringLiteral("x"));
    grid.setRedraw(true);
    QCOMPARE(layout.count(), 1);
    QCOMPARE(content.count(), 1);

    // The row moves made while redraw was off produced no selectionChanged, not even when redraw
    // came back on. The first selectionChanged comes from this column change.
    grid.setCol(3);
    QCOMPARE(selection.count(), 1);
}

// gridRgb puts red in the low byte, green in the second and blue in the third. So (100, 255, 255)
// gives 100 + 255*256 + 255*65536, and pure blue gives 255*65536. Unset cells read 0 for colour
// and false for bold.
void GridModelTest::cellPropertiesAreWrittenByAddress()
{
    GridModel grid;
    grid.setCols(4);
    grid.setRows(4);
    grid.setRow(1);
    grid.setCol(1);
    grid.setBackColorAt(2, 3, gridRgb(100, 255, 255));
    grid.setForeColorAt(2, 3, gridRgb(0, 0, 255));
    grid.setBoldAt(2, 3, true);
    grid.setPictureAt(2, 3, PictureCollapsed);
    grid.setPictureAlignmentAt(2, 3, AlignLeftTop);
    QCOMPARE(grid.backColorAt(2, 3), GridColor(100 + 255 * 256 + 255 * 65536));
    QCOMPARE(grid.foreColorAt(2, 3), GridColor(255 * 65536));
    QVERIFY(grid.boldAt(2, 3));
    QCOMPARE(grid.pictureAt(2, 3), int(PictureCollapsed));
    QCOMPARE(grid.pictureAlignmentAt(2, 3), int(AlignLeftTop));
    QCOMPARE(grid.backColorAt(2, 2), GridColor(0));
    QVERIFY(!grid.boldAt(1, 1));
    // Writing a cell leaves the user's current cell where it was.
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.Col(), 1);
    // On a 4 by 4 grid, index 4 is outside for rows and columns alike.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setBackColorAt(4, 0, 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setPictureAt(0, 4, PictureExpanded));
    // ColSel can be set apart from Col to span a range. Setting Col afterwards collapses ColSel
    // onto it.
    grid.setCol(3);
    grid.setColSel(1);
    QCOMPARE(grid.Col(), 3);
    QCOMPARE(grid.ColSel(), 1);
    grid.setCol(0);
    QCOMPARE(grid.ColSel(), 0);
}

// Shrinking to two rows pulls the current row from 4 to the new last row, 1. Rows and columns that
// are cut off and later added back return empty, with the default row height or column width.
// Cells inside the kept area keep their text.
void GridModelTest::resizingKeepsAndClearsCells()
{
    GridModel grid;
    grid.setCols(3);
    grid.setRows(5);
    grid.setTextMatrix(4, 2, QStringLiteral("gone"));
    grid.setTextMatrix(1, 1, QStringLiteral("kept"));
    grid.setRowHeight(4, 0);
    grid.setRow(4);
    grid.setRows(2);
    QCOMPARE(grid.Row(), 1);
    grid.setRows(5);
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("kept"));
    QCOMPARE(grid.TextMatrix(4, 2), QString());
    QCOMPARE(grid.RowHeight(4), GridModel::DefaultRowHeight);
    grid.setCols(2);
    grid.setCols(3);
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("kept"));
    QCOMPARE(grid.ColWidth(2), GridModel::DefaultColWidth);
}

// On a grid of 2 columns and 3 rows, each row of the table gives an address just outside one edge.
// Reading text, writing text and reading colour must all throw there.
void GridModelTest::outsideTheGridIsAnError_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("row below") << 3 << 0;
    QTest::newRow("negative row") << -1 << 0;
    QTest::newRow("column right") << 0 << 2;
    QTest::newRow("negative column") << 0 << -1;
}

void GridModelTest::outsideTheGridIsAnError()
{
    QFETCH(int, row);
    QFETCH(int, col);
    GridModel grid;
    grid.setCols(2);
    grid.setRows(3);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.TextMatrix(row, col));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setTextMatrix(row, col, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.backColorAt(row, col));
}

// What the export window writes: a copy taken when it opened, untouched by
// what happens to the report after.
void GridModelTest::aCopyIsIndependent()
{
    GridModel grid;
    grid.setCols(3);
    grid.setRows(3);
    grid.setTextMatrix(1, 2, QStringLiteral("36.00"));
    grid.setBackColorAt(1, 2, gridRgb(1, 2, 3));
    grid.setRowHeight(2, 0);
    grid.setColWidth(1, 2500);
    grid.setTag(QStringLiteral("P1"));
    GridModel copy;
    QSignalSpy layout(&copy, &GridModel::layoutChanged);
    // assign emits one layoutChanged for the whole copy. Later changes to the source, even
    // shrinking it to one row, leave the copy's text, colours, hidden row, column width and tag as
    // they were.
    copy.assign(grid);
    QCOMPARE(layout.count(), 1);
    grid.setTextMatrix(1, 2, QStringLiteral("7.00"));
    grid.setRows(1);
    QCOMPARE(copy.Rows(), 3);
    QCOMPARE(copy.TextMatrix(1, 2), QStringLiteral("36.00"));
    QCOMPARE(copy.backColorAt(1, 2), gridRgb(1, 2, 3));
    QCOMPARE(copy.RowHeight(2), 0);
    QCOMPARE(copy.ColWidth(1), 2500);
    QCOMPARE(copy.Tag(), QStringLiteral("P1"));
}

void GridModelTest::selectionAsTabSeparatedText()
{
    GridModel grid;
    grid.setCols(4);
    grid.setRows(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            grid.setTextMatrix(r, c, QStringLiteral("%1%2").arg(r).arg(c));
    grid.setTextMatrix(1, 2, QStringLiteral("a\tb\nc"));
    grid.setColWidth(3, 0);
    grid.setRow(3);
    grid.setCol(3);
    // Current cell (3, 3) with RowSel and ColSel at 1 selects rows 1 to 3 and columns 1 to 3, so a
    // selection may run in either direction. Cells are joined by tabs and each row ends with a
    // newline. The tab and newline inside cell (1, 2) become blanks.
    grid.setRowSel(1); // selected upwards and leftwards
    grid.setColSel(1);
    // Column 3 is hidden: left out; a tab or line break in a cell would split it.
    QCOMPARE(selectedCellsText(grid), QStringLiteral("11\ta b c\n21\t22\n31\t32\n"));
    // A hidden row is left out in the same way as a hidden column.
    grid.setRowHeight(2, 0);
    QCOMPARE(selectedCellsText(grid), QStringLiteral("11\ta b c\n31\t32\n"));
}

QTEST_APPLESS_MAIN(GridModelTest)
#include "tst_grid_model.moc"

/*
 * Drives the grid widget against a 5000-row report model: clicks and double-clicks map screen
 * points to cells and move the model's current cell, the header row stays pinned while scrolling,
 * and rows of zero height take no space. Each test gets a fresh model and a view shown at 900 by
 * 500 from init, and cleanup deletes both. Further tests cover the frozen picture while the
 * model's redraw is off, visibility following the model, icons and colours, caption measuring,
 * tooltips for cut text, tab-separated copying, dragging column widths and shrinking text columns
 * in a narrow view.
 */
#include "core/common/Twips.h"
#include "core/grid/GridModel.h"
#include "gui/widgets/GridView.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace kestrova;

namespace {

// Large enough that the scroll range far exceeds the viewport, so mid-list scrolling and hit tests
// mean something.
constexpr int DataRows = 5000;

// Lays out the report with 报表表格初始化, then writes sequence, name and a monthly amount of r*10 into
// each row, e.g. row 3 gets 管理费用3 and 30.00. Redraw is off during the fill and switched on once at
// the end.
void fillReport(GridModel &grid)
{
    报表表格初始化(grid);
    grid.setRedraw(false);
    // One extra row for the header at row 0.
    grid.setRows(DataRows + 1);
    for (int r = 1; r <= DataRows; ++r) {
        grid.setTextMatrix(r, ReportColumn::Sequence, QString::number(r));
        grid.setTextMatrix(r, ReportColumn::AccountName, QStringLiteral("管理费用%1").arg(r));
        grid.setTextMatrix(r, ReportColumn::Monthly, QStringLiteral("%1.00").arg(r * 10));
    }
    grid.setRedraw(true);
}

} // namespace

class GridViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void clickReportsCellAndItsRectangle();
    void headerStaysWhileScrolling();
    void hiddenRowsTakeNoSpace();
    void doubleClickAndHeaderClick();
    void fixedColumnSelectsTheRow();
    void keepsItsPictureWhileRedrawIsOff();
    void followsVisible();
    void drawsTheIconsAndColours();
    void measuresCaptionsWithTheFont();
    void cutTextIsOfferedAsTooltip();
    void selectionIsCopiedAsTabSeparatedText();
    void headerEdgeDragResizesTheColumn();
    void narrowViewShrinksTheTextColumns();

private:
    // Created in init and deleted in cleanup after the view that shows it.
    GridModel *m_grid = nullptr;
    GridView *m_view = nullptr;
};

void GridViewTest::init()
{
    m_grid = new GridModel;
    fillReport(*m_grid);
    m_view = new GridView;
    m_view->setModel(m_grid);
    m_view->resize(900, 500);
    m_view->show();
    // Waiting until the view is exposed makes geometry and scroll range valid before cellRect or
    // mouse events are used.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void GridViewTest::cleanup()
{
    delete m_view;
    delete m_grid;
}

void GridViewTest::clickReportsCellAndItsRectangle()
{
    // Rows 2 to 9 hidden, as the statistics run hides ordinary accounts.
    m_grid->setRedraw(false);
    // With rows 2 to 9 at ReportRowHidden, row 10 becomes the second data line on screen.
    for (int r = 2; r <= 9; ++r)
        m_grid->setRowHeight(r, ReportRowHidden);
    m_grid->setRedraw(true);

    QSignalSpy clicked(m_view, &GridView::cellClicked);
    // cellRect is in view coordinates; the click goes to the viewport, so its position is
    // subtracted.
    const QRect cell = m_view->cellRect(10, ReportColumn::Monthly);
    QVERIFY(cell.isValid());
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, cell.center() - m_view->viewport()->pos());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 10);
    QCOMPARE(clicked.at(0).at(1).toInt(), ReportColumn::Monthly);
    // The click also moves the model's current cell, not only the signal.
    QCOMPARE(m_grid->Row(), 10);
    QCOMPARE(m_grid->Col(), ReportColumn::Monthly);

    // Row 10 sits right under the header and row 1.
    const qreal dpiY = m_view->logicalDpiY();
    // Row 10 starts two shown rows below the viewport top, the header and row 1. CellTop and the
    // others answer in twips, so the expected pixels are converted back and rounded.
    const int rowPixels = twipsToPixels(ReportRowShown, dpiY);
    const int expectedTopPixels = m_view->viewport()->y() + 2 * rowPixels;
    QCOMPARE(m_view->CellTop(), qRound(pixelsToTwips(expectedTopPixels, dpiY)));
    QCOMPARE(m_view->CellHeight(), qRound(pixelsToTwips(rowPixels, dpiY)));
    const qreal dpiX = m_view->logicalDpiX();
    int left = m_view->viewport()->x();
    // The left edge sums the pixel width of each column before Monthly, each converted from twips
    // on its own.
    for (int c = 0; c < ReportColumn::Monthly; ++c)
        left += twipsToPixels(m_grid->ColWidth(c), dpiX);
    QCOMPARE(m_view->CellLeft(), qRound(pixelsToTwips(left, dpiX)));
    // Monthly is 1800 twips wide; the round trip through pixels matches the view's rounding.
    QCOMPARE(m_view->CellWidth(), qRound(pixelsToTwips(twipsToPixels(1800, dpiX), dpiX)));
}

void GridViewTest::headerStaysWhileScrolling()
{
    QScrollBar *bar = m_view->verticalScrollBar();
    // More than 40000 pixels of range, at least ten pixels for each of 4000 rows.
    QVERIFY(bar->maximum() > 4000 * 10);
    bar->setValue(bar->maximum() / 2);
    // Halfway down, the header row still sits at the viewport top.
    QCOMPARE(m_view->cellRect(0, 3).top(), m_view->viewport()->y());
    // Whatever row is under a point below the header is the one a click reports.
    const QPoint point(m_view->cellRect(0, 3).center().x(), m_view->viewport()->y() + 200);
    const QPoint cell = m_view->cellAt(point);
    // Halfway through the range, the row under the point lies past row 2000.
    QVERIFY(cell.y() > 2000);
    QVERIFY(m_view->cellRect(cell.y(), cell.x()).contains(point));
    QSignalSpy clicked(m_view, &GridView::cellClicked);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, point - m_view->viewport()->pos());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), cell.y());
    // The sequence column holds the row number, so the current row's text confirms which row the
    // click chose.
    QCOMPARE(m_grid->TextMatrix(m_grid->Row(), ReportColumn::Sequence), QString::number(cell.y()));
    // The last row can be scrolled into sight.
    bar->setValue(bar->maximum());
    // At full scroll the bottom of row 5000 fits in the viewport, so the range is not short by a
    // row.
    QVERIFY(m_view->cellRect(DataRows, 3).bottom() <= m_view->viewport()->geometry().bottom());
}

void GridViewTest::hiddenRowsTakeNoSpace()
{
    const int before = m_view->verticalScrollBar()->maximum();
    m_grid->setRedraw(false);
    // Hides each odd row, 2500 of the 5000, by height 0.
    for (int r = 1; r <= DataRows; r += 2)
        m_grid->setRowHeight(r, 0);
    m_grid->setRedraw(true);
    const int rowPixels = twipsToPixels(ReportRowShown, m_view->logicalDpiY());
    // The scroll range shrinks by exactly the hidden rows: 2500 times one shown row's height in
    // pixels.
    QCOMPARE(before - m_view->verticalScrollBar()->maximum(), (DataRows / 2) * rowPixels);
    // A zero-height row keeps its top, so row 1 collapses onto row 2's top.
    QCOMPARE(m_view->cellRect(2, 1).top(), m_view->cellRect(1, 1).top());
    QCOMPARE(m_view->cellRect(1, 1).height(), 0);
    // A click on the first data line lands on row 2, the first one shown.
    const QRect cell = m_view->cellRect(2, 2);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, cell.center() - m_view->viewport()->pos());
    QCOMPARE(m_grid->Row(), 2);
}

void GridViewTest::doubleClickAndHeaderClick()
{
    QSignalSpy clicked(m_view, &GridView::cellClicked);
    QSignalSpy doubleClicked(m_view, &GridView::cellDoubleClicked);
    const QRect cell = m_view->cellRect(3, 2);
    // One double click emits cellDoubleClicked once, with row first and column second.
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, cell.center() - m_view->viewport()->pos());
    QCOMPARE(doubleClicked.count(), 1);
    QCOMPARE(doubleClicked.at(0).at(0).toInt(), 3);
    QCOMPARE(doubleClicked.at(0).at(1).toInt(), 2);

    // A header click reports the current cell and moves nothing.
    clicked.clear();
    const QRect header = m_view->cellRect(0, 5);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, header.center() - m_view->viewport()->pos());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(m_grid->Row(), 3);
    QCOMPARE(m_grid->Col(), 2);
    // Hidden columns 9 and 10 cannot be hit.
    const QPoint beyond(m_view->cellRect(1, 8).right() + 5, m_view->cellRect(1, 8).center().y());
    // Five pixels right of column 8 is where hidden columns 9 and 10 would begin; whatever cellAt
    // answers there, it is neither of them.
    QVERIFY(m_view->cellAt(beyond).x() != 9 && m_view->cellAt(beyond).x() != 10);
}

void GridViewTest::fixedColumnSelectsTheRow()
{
    GridModel detail;
    // Only four rows: the header at row 0 and data rows 1 to 3.
    明细表格初始化(detail);
    detail.setRows(4);
    GridView view;
    view.setModel(&detail);
    view.resize(1200, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect fixedCell = view.cellRect(2, 0);
    // A click in fixed column 0 selects the whole row: the current cell moves to column 1 and the
    // selection reaches column 8.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, fixedCell.center() - view.viewport()->pos());
    QCOMPARE(detail.Row(), 2);
    QCOMPARE(detail.Col(), 1);
    QCOMPARE(detail.ColSel(), 8);
}

void GridViewTest::keepsItsPictureWhileRedrawIsOff()
{
    // The picture before any change is the reference the frozen view must keep.
    const QImage before = m_view->viewport()->grab().toImage();
    m_grid->setRedraw(false);
    for (int r = 1; r <= 30; ++r)
        m_grid->setTextMatrix(r, ReportColumn::AccountName, QStringLiteral("已改"));
    // Even cutting the model to 3 rows with redraw off leaves the picture unchanged after a forced
    // repaint.
    m_grid->setRows(3);
    m_view->viewport()->repaint();
    QCOMPARE(m_view->viewport()->grab().toImage(), before);
    m_grid->setRedraw(true);
    // With redraw back on both changes show, and with three short rows the scroll range drops to
    // 0.
    QVERIFY(m_view->viewport()->grab().toImage() != before);
    QCOMPARE(m_view->verticalScrollBar()->maximum(), 0);
}

void GridViewTest::followsVisible()
{
    // The view's visibility follows the model's visible flag at once.
    m_grid->setVisible(false);
    QVERIFY(!m_view->isVisible());
    m_grid->setVisible(true);
    QVERIFY(m_view->isVisible());
}

void GridViewTest::drawsTheIconsAndColours()
{
    // Cell (1,0) is made current, so it carries the focus frame the icon count must stay inside
    // of.
    m_grid->setRow(1);
    m_grid->setCol(0);
    m_grid->setPictureAt(1, 0, PictureCollapsed);
    m_grid->setPictureAlignmentAt(1, 0, AlignCenterCenter);
    m_grid->setBackColorAt(2, 2, ReportColor::FormulaBack);
    m_grid->setForeColorAt(2, 2, ReportColor::FormulaText);
    m_grid->setBoldAt(2, 2, true);
    // Counts pixels with lightness below 80 inside a cell, mapping view coordinates into the
    // viewport image through the device pixel ratio so the count also holds on high-DPI screens.
    const auto darkPixels = [this](const QImage &image, const QRect &cell) {
        const qreal ratio = image.devicePixelRatio();
        int dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (image.pixelColor((QPoint(x, y) - m_view->viewport()->pos()) * ratio).lightness() < 80)
                    ++dark;
        return dark;
    };
    // Inside the focus frame of the current cell.
    const QRect iconCell = m_view->cellRect(1, 0).adjusted(2, 2, -2, -2);
    QImage image = m_view->viewport()->grab().toImage();
    const int plus = darkPixels(image, iconCell);
    m_grid->setPictureAt(1, 0, PictureExpanded);
    const int minus = darkPixels(m_view->viewport()->grab().toImage(), iconCell);
    m_grid->setPictureAt(1, 0, NoPicture);
    const int none = darkPixels(m_view->viewport()->grab().toImage(), iconCell);
    // No picture leaves no dark pixel; the collapsed icon has more than three dark pixels more
    // than the expanded one.
    QCOMPARE(none, 0);
    QVERIFY(minus > 3);
    QVERIFY(plus > minus + 3);
    const qreal ratio = image.devicePixelRatio();
    const auto pixel = [&](QPoint p) { return image.pixelColor((p - m_view->viewport()->pos()) * ratio); };
    // The formula cell's background shows its colour away from its text.
    const QRect formulaCell = m_view->cellRect(2, 2);
    // Sampled near the top right corner, away from the bold text, where only the FormulaBack
    // colour shows.
    QCOMPARE(pixel(QPoint(formulaCell.right() - 3, formulaCell.top() + 2)), QColor(100, 255, 255));
}

void GridViewTest::measuresCaptionsWithTheFont()
{
    // measureTextTwips is static and needs no view instance.
    const int latin = GridView::measureTextTwips(QStringLiteral("ABCD"));
    const int cjk = GridView::measureTextTwips(QStringLiteral("科目名称"));
    QVERIFY(latin > 0);
    QVERIFY(cjk > latin / 2);
    GridModel grid;
    GridView view;
    view.setModel(&grid);
    // Initialized after setModel, column 2's width comes out as the measured caption, trailing
    // spaces included, plus 120 twips.
    明细表格初始化(grid);
    QCOMPARE(grid.ColWidth(2), GridView::measureTextTwips(QStringLiteral("单据编号    ")) + 120);
}

void GridViewTest::cutTextIsOfferedAsTooltip()
{
    // A long formula remark in 备注 (4000 twips) is cut at the column edge;
    // pointing at it offers the whole text, a short one offers nothing.
    const QString longRemark = QStringLiteral("公式=") + QStringLiteral("R31E+R42E+R53E+R59E+").repeated(5) + QStringLiteral("R99E");
    m_grid->setTextMatrix(1, ReportColumn::Remark, longRemark);
    m_grid->setTextMatrix(2, ReportColumn::Remark, QStringLiteral("代收代付"));
    // Widened so the Remark column ends inside the viewport; the long text is then cut at the
    // column's own edge.
    m_view->resize(2400, 500);
    QCoreApplication::processEvents();
    const QRect cut = m_view->cellRect(1, ReportColumn::Remark);
    const QRect fits = m_view->cellRect(2, ReportColumn::Remark);
    QVERIFY(cut.right() < m_view->viewport()->geometry().right());
    QCOMPARE(m_view->clippedTextAt(cut.center()), longRemark);
    QCOMPARE(m_view->clippedTextAt(fits.center()), QString());
    // A cell whose text fits offers nothing, and the monthly cell of the long-remark row offers
    // nothing either.
    QCOMPARE(m_view->clippedTextAt(m_view->cellRect(1, ReportColumn::Monthly).center()), QString());
    // Outside any cell (right of the last column): nothing.
    QCOMPARE(m_view->clippedTextAt(QPoint(m_view->viewport()->geometry().right() - 2, cut.center().y())), QString());
}

// A drag, Shift with the arrows and Ctrl+A select; Ctrl+C puts the block on
// the clipboard, one line per shown row, tab between cells.
void GridViewTest::selectionIsCopiedAsTabSeparatedText()
{
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {},
                      m_view->cellRect(1, ReportColumn::AccountName).center() - m_view->viewport()->pos());
    const QPoint to = m_view->cellRect(3, ReportColumn::Monthly).center() - m_view->viewport()->pos();
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {},
                      m_view->cellRect(1, ReportColumn::AccountName).center() - m_view->viewport()->pos());
    // QTest has no move with a held button, so a MouseMove with LeftButton in its buttons is sent
    // directly between press and release.
    QMouseEvent drag(QEvent::MouseMove, QPointF(to), m_view->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->viewport(), &drag);
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(m_grid->Row(), 1);
    QCOMPARE(m_grid->RowSel(), 3);
    QCOMPARE(m_grid->ColSel(), ReportColumn::Monthly);
    // Row 2 is hidden after selecting, so the copy skips it: rows 1 and 3, name then monthly
    // amount, each line ending in a newline.
    m_grid->setRowHeight(2, ReportRowHidden);
    QTest::keyClick(m_view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("管理费用1\t10.00\n管理费用3\t30.00\n"));

    // Shift+Down moves the selection end from row 3 to 4 while the anchor stays at row 1.
    QTest::keyClick(m_view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(m_grid->Row(), 1);
    QCOMPARE(m_grid->RowSel(), 4);

    // Ctrl+A spans row 1 to the last data row and column 0 to the last column.
    QTest::keyClick(m_view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_grid->Row(), 1);
    QCOMPARE(m_grid->RowSel(), DataRows);
    QCOMPARE(m_grid->Col(), 0);
    QCOMPARE(m_grid->ColSel(), m_grid->Cols() - 1);
}

// The header edge of a column drags its width; the view keeps and reports
// it, the model's width (what an export reads) stays the design's.
void GridViewTest::headerEdgeDragResizesTheColumn()
{
    QSignalSpy dragged(m_view, &GridView::columnWidthDragged);
    const int col = ReportColumn::AccountName;
    const QRect header = m_view->cellRect(0, col);
    // One pixel right of the header cell is the column edge that the press grabs.
    const QPoint edge = QPoint(header.right() + 1, header.center().y()) - m_view->viewport()->pos();
    const int before = header.width();
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, edge);
    const QPoint to = edge + QPoint(60, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), m_view->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->viewport(), &move);
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, to);
    // The width grows by the 60-pixel drag, within a pixel of rounding through twips.
    QVERIFY(qAbs(m_view->cellRect(0, col).width() - (before + 60)) <= 1);
    QCOMPARE(dragged.count(), 1);
    QCOMPARE(dragged.first().at(0).toInt(), col);
    QCOMPARE(dragged.first().at(1).toInt(), m_view->shownColumnWidth(col));
    // The model keeps 4000 twips for AccountName; only the width the view shows changed.
    QCOMPARE(m_grid->ColWidth(col), 4000);
    QCOMPARE(m_view->draggedWidths().value(col), m_view->shownColumnWidth(col));

    // An empty map drops the dragged width, and the column returns to its former width.
    m_view->setDraggedWidths({});
    QCOMPARE(m_view->cellRect(0, col).width(), before);
}

void GridViewTest::narrowViewShrinksTheTextColumns()
{
    // Each shrinkable column maps to its smallest width in twips; at 700 pixels both are at that
    // width while the model keeps 4000.
    m_view->setShrinkableColumns({{ReportColumn::AccountCode, 1200}, {ReportColumn::AccountName, 2000}});
    m_view->resize(700, 400);
    QCoreApplication::processEvents();
    QCOMPARE(m_view->shownColumnWidth(ReportColumn::AccountCode), 1200);
    QCOMPARE(m_view->shownColumnWidth(ReportColumn::AccountName), 2000);
    QCOMPARE(m_grid->ColWidth(ReportColumn::AccountName), 4000);
    // A width the user dragged is his: the fit leaves it.
    m_view->setDraggedWidths({{ReportColumn::AccountName, 3000}});
    QCOMPARE(m_view->shownColumnWidth(ReportColumn::AccountName), 3000);
    m_view->resize(2400, 400);
    QCoreApplication::processEvents();
    // Once there is room again, AccountCode grows back to 2500 twips.
    QCOMPARE(m_view->shownColumnWidth(ReportColumn::AccountCode), 2500);
}

int main(int argc, char **argv)
{
    // The application is built before the test object so the slots can create widgets.
    QApplication app(argc, argv);
    GridViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_grid_view.moc"

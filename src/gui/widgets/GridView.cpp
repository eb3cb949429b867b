/*
 * Draws a GridModel in a scroll area and turns mouse and keyboard input into changes of the
 * model's current cell (Row, Col) and far selection end (RowSel, ColSel). rebuildGeometry turns
 * the model's twip row heights and the shown column widths into cumulative pixel edge arrays,
 * m_rowTop and m_colLeft. The shown widths are the model's, overridden by dragged widths and
 * shrunk by fitColumns. Hit testing, scroll ranges and painting all read those arrays, so
 * onLayoutChanged must run whenever the layout, font, screen or width settings change. paintCells
 * paints only the visible cells, in four clipped bands, and paintEvent shows the pixmap captured
 * by onRedrawChanged while the model's Redraw is off.
 */
#include "gui/widgets/GridView.h"

#include "core/common/Twips.h"
#include "core/grid/GridModel.h"

#include "core/grid/GridSelection.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace kestrova {

namespace {

// GridColor keeps red in the low byte, green in the next and blue in the third, so 0x00FF00 gives
// pure green.
QColor colorOf(GridColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Parses the trimmed text as a double, so " 12.5 " counts as a number while empty text or "12,5"
// does not.
bool looksNumeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// Codes not listed, the general one included, are always vertically centred and go right only when
// the text parses as a number.
Qt::Alignment qtAlignment(int code, const QString &text)
{
    switch (code) {
    case AlignLeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case AlignLeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case AlignLeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case AlignCenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case AlignCenterCenter: return Qt::AlignCenter;
    case AlignCenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case AlignRightTop: return Qt::AlignRight | Qt::AlignTop;
    case AlignRightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case AlignRightBottom: return Qt::AlignRight | Qt::AlignBottom;
    default: // general: numbers right, text left
        return (looksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

// Places an item of the given size in a cell following an alignment code.
QRect placed(const QRect &cell, QSize size, int code)
{
    // An item has no text, so the general code is turned into left-centre first rather than left
    // to the numeric test.
    const Qt::Alignment a = qtAlignment(code == AlignGeneral ? AlignLeftCenter : code, QString());
    int x = cell.left();
    if (a & Qt::AlignHCenter)
        x = cell.left() + (cell.width() - size.width()) / 2;
    else if (a & Qt::AlignRight)
        x = cell.right() + 1 - size.width();
    // Centred by default; for a cell from y=10 with height 40 and a 14-pixel icon, y = 10 + 13 =
    // 23, or 10 + 39 + 1 - 14 = 36 at the bottom (QRect::bottom is inclusive).
    int y = cell.top() + (cell.height() - size.height()) / 2;
    if (a & Qt::AlignTop)
        y = cell.top();
    else if (a & Qt::AlignBottom)
        y = cell.bottom() + 1 - size.height();
    return QRect(QPoint(x, y), size);
}

// The collapsed (+) and expanded (-) icons of a formula row.
void paintIcon(QPainter &painter, const QRect &box, bool collapsed)
{
    // Saved and restored so the antialiasing hint, pen and brush never reach the next cell
    // painted.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // With IconSize 14 the frame is 11 pixels square, and each stroke keeps 3 pixels clear of it,
    // giving a 5-pixel minus, crossed into a plus only when collapsed.
    const QRect frame = box.adjusted(1, 1, -2, -2);
    painter.setPen(QColor(96, 96, 96));
    painter.setBrush(Qt::white);
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::black, 1));
    const int cx = frame.left() + frame.width() / 2;
    const int cy = frame.top() + frame.height() / 2;
    painter.drawLine(frame.left() + 3, cy, frame.right() - 3, cy);
    if (collapsed)
        painter.drawLine(cx, frame.top() + 3, cx, frame.bottom() - 3);
    painter.restore();
}

// Lighter lines between ordinary cells, darker ones around fixed cells.
const QColor gridLine(192, 192, 192);
const QColor fixedGridLine(128, 128, 128);

} // namespace

// Strong focus lets a click or Tab give the view the keys that keyPressEvent handles.
GridView::GridView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    QFont f = font();
    // The two further families are tried for characters the default family lacks.
    f.setFamilies({f.family(), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")});
    setFont(f);
    // paintCells fills the whole clip itself, so Qt need not clear the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true); // the resize pointer over a header edge
}

// Drops every connection from the previous model and its frozen picture before taking the new one,
// so a stale model can no longer repaint or resize the view.
void GridView::setModel(GridModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_frozen = QPixmap();
    if (m_model) {
        // Text widths the model computes are then measured in the font shown on screen.
        m_model->setTextMeasure(&GridView::measureTextTwips);
        connect(m_model, &GridModel::contentChanged, viewport(), qOverload<>(&QWidget::update));
        connect(m_model, &GridModel::selectionChanged, viewport(), qOverload<>(&QWidget::update));
        connect(m_model, &GridModel::layoutChanged, this, &GridView::onLayoutChanged);
        connect(m_model, &GridModel::redrawChanged, this, &GridView::onRedrawChanged);
        // The model's Visible property drives this widget, and its current value is applied at
        // once below.
        connect(m_model, &GridModel::visibleChanged, this, &QWidget::setVisible);
        if (!m_model->Visible())
            hide();
    }
    // Called with or without a model, so a null model empties the geometry and the scroll ranges.
    onLayoutChanged();
}

int GridView::measureTextTwips(const QString &text)
{
    // Without a QGuiApplication there is no font or screen to measure with, so the model's own
    // estimate is used.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return GridModel::estimateTextWidth(text);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Pixels are converted at the primary screen's DPI, or at 96 when there is no screen.
    const qreal dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    const QFontMetrics metrics(QApplication::font());
    return qRound(pixelsToTwips(metrics.horizontalAdvance(text), dpi));
}

// Geometry must come first: updateScrollBars and the repaint read the edge arrays.
void GridView::onLayoutChanged()
{
    rebuildGeometry();
    updateScrollBars();
    viewport()->update();
}

// Turning Redraw on drops the picture and repaints from the model; turning it off captures the
// viewport as it is now.
void GridView::onRedrawChanged(bool on)
{
    if (on) {
        m_frozen = QPixmap();
        viewport()->update();
        return;
    }
    if (!isVisible())
        return; // nothing on screen to keep
    // Keep the picture of this moment: the model is about to change under it.
    const qreal ratio = viewport()->devicePixelRatioF();
    // The pixmap is made at the device pixel ratio so the frozen picture stays as sharp as the
    // live one on high-DPI screens.
    QPixmap frame(viewport()->size() * ratio);
    frame.setDevicePixelRatio(ratio);
    frame.fill(palette().color(QPalette::Base));
    QPainter painter(&frame);
    painter.setFont(font());
    paintCells(painter, viewport()->rect());
    m_frozen = frame;
}

void GridView::rebuildGeometry()
{
    // A single edge of 0 keeps rowY(0) and colX(0) valid, so fixedHeight and fixedWidth return 0
    // without a model.
    m_rowTop.assign(1, 0);
    m_colLeft.assign(1, 0);
    m_rows = m_cols = m_fixedRows = m_fixedCols = 0;
    if (!m_model)
        return;
    m_rows = m_model->Rows();
    m_cols = m_model->Cols();
    // Fixed counts are clamped so rowY(m_fixedRows) and colX(m_fixedCols) never read past the
    // arrays.
    m_fixedRows = std::min(m_model->FixedRows(), m_rows);
    m_fixedCols = std::min(m_model->FixedCols(), m_cols);
    const qreal dpiX = logicalDpiX();
    const qreal dpiY = logicalDpiY();
    // Entry r is the top of row r and entry r + 1 its bottom; with 20-pixel rows the edges run 0,
    // 20, 40, and a row of height 0 repeats its edge and is hidden.
    m_rowTop.resize(std::size_t(m_rows) + 1);
    for (int r = 0; r < m_rows; ++r)
        m_rowTop[std::size_t(r) + 1] = m_rowTop[std::size_t(r)] + twipsToPixels(m_model->RowHeight(r), dpiY);
    // Column edges are built from m_shownWidths, so the fit must run before them.
    fitColumns();
    m_colLeft.resize(std::size_t(m_cols) + 1);
    for (int c = 0; c < m_cols; ++c)
        m_colLeft[std::size_t(c) + 1] = m_colLeft[std::size_t(c)] + twipsToPixels(m_shownWidths.at(c), dpiX);
}

void GridView::fitColumns()
{
    // Each width is the dragged one when the user dragged that column, else the model's.
    QVector<int> widths(m_cols);
    QVector<ShrinkableColumn> shrinkable;
    for (int c = 0; c < m_cols; ++c)
        widths[c] = m_dragged.value(c, m_model->ColWidth(c));
    // Dragged columns leave the shrinkable list, so a width the user chose is never shrunk by the
    // fit.
    for (const ShrinkableColumn &s : std::as_const(m_shrinkable)) {
        if (!m_dragged.contains(s.column))
            shrinkable.append(s);
    }
    // The room for columns whether or not the vertical scroll bar shows, so
    // that a fit never makes the bar come and go.
    const int room = width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
    // With nothing shrinkable, the widths are shown as they are; otherwise the room in pixels is
    // converted to twips for fittedColumnWidths.
    m_shownWidths = shrinkable.isEmpty() ? widths
                                         : fittedColumnWidths(widths, qRound(pixelsToTwips(room, logicalDpiX())), shrinkable);
}

// Replacing the dragged widths re-fits and rebuilds every column.
void GridView::setDraggedWidths(const QMap<int, int> &widths)
{
    m_dragged = widths;
    onLayoutChanged();
}

void GridView::setShrinkableColumns(const QVector<ShrinkableColumn> &columns)
{
    m_shrinkable = columns;
    onLayoutChanged();
}

// Returns 0 for a column out of range, including before any model is set.
int GridView::shownColumnWidth(int col) const
{
    return col >= 0 && col < m_shownWidths.size() ? m_shownWidths.at(col) : 0;
}

void GridView::copySelection() const
{
    if (m_model)
        QGuiApplication::clipboard()->setText(selectedCellsText(*m_model));
}

void GridView::selectAllCells()
{
    // Does nothing when there is no scrolling row or column to select.
    if (!m_model || m_rows <= m_fixedRows || m_cols <= m_fixedCols)
        return;
    // The current cell becomes the first scrolling cell and the far end the last cell, which
    // selects the whole scrolling area.
    m_model->setRow(m_fixedRows);
    m_model->setCol(m_fixedCols);
    m_model->setRowSel(m_rows - 1);
    m_model->setColSel(m_cols - 1);
}

// The bottom edge of the last fixed row is the pixel height of the header band.
int GridView::fixedHeight() const
{
    return rowY(m_fixedRows);
}

int GridView::fixedWidth() const
{
    return colX(m_fixedCols);
}

// Ranges are zero when the content fits. Page steps leave out the fixed band, since only the rest
// scrolls, and the max(1, ...) calls keep every step positive when the viewport is smaller than
// that band.
void GridView::updateScrollBars()
{
    const QSize area = viewport()->size();
    const int totalHeight = rowY(m_rows);
    const int totalWidth = colX(m_cols);
    verticalScrollBar()->setRange(0, std::max(0, totalHeight - area.height()));
    verticalScrollBar()->setPageStep(std::max(1, area.height() - fixedHeight()));
    verticalScrollBar()->setSingleStep(std::max(1, twipsToPixels(GridModel::DefaultRowHeight, logicalDpiY())));
    horizontalScrollBar()->setRange(0, std::max(0, totalWidth - area.width()));
    horizontalScrollBar()->setPageStep(std::max(1, area.width() - fixedWidth()));
    // A horizontal arrow step is a quarter of the default column width; a vertical one is a whole
    // default row.
    horizontalScrollBar()->setSingleStep(std::max(1, twipsToPixels(GridModel::DefaultColWidth, logicalDpiX()) / 4));
}

// Fixed columns never move; every other column shifts left by the scroll value.
int GridView::viewX(int col) const
{
    return col < m_fixedCols ? colX(col) : colX(col) - horizontalScrollBar()->value();
}

int GridView::viewY(int row) const
{
    return row < m_fixedRows ? rowY(row) : rowY(row) - verticalScrollBar()->value();
}

// In the header band only the fixed edges are searched, unscrolled. Otherwise the scroll is added
// and upper_bound finds the first edge past the point, so with edges 0, 20, 40, 60, one fixed row,
// a scroll of 15 and y=30, contentY is 45 and the row is 2. For a hidden row with repeated edges,
// upper_bound lands past both, so the visible row is picked. A point below the last row gives -1.
int GridView::rowAtViewY(int y) const
{
    if (y < 0 || m_rows == 0)
        return -1;
    if (y < fixedHeight()) {
        const auto it = std::upper_bound(m_rowTop.begin(), m_rowTop.begin() + m_fixedRows + 1, y);
        return int(it - m_rowTop.begin()) - 1;
    }
    const int contentY = y + verticalScrollBar()->value();
    const auto it = std::upper_bound(m_rowTop.begin(), m_rowTop.end(), contentY);
    const int row = int(it - m_rowTop.begin()) - 1;
    return row >= m_fixedRows && row < m_rows ? row : -1;
}

// Mirrors rowAtViewY for columns.
int GridView::colAtViewX(int x) const
{
    if (x < 0 || m_cols == 0)
        return -1;
    if (x < fixedWidth()) {
        const auto it = std::upper_bound(m_colLeft.begin(), m_colLeft.begin() + m_fixedCols + 1, x);
        return int(it - m_colLeft.begin()) - 1;
    }
    const int contentX = x + horizontalScrollBar()->value();
    const auto it = std::upper_bound(m_colLeft.begin(), m_colLeft.end(), contentX);
    const int col = int(it - m_colLeft.begin()) - 1;
    return col >= m_fixedCols && col < m_cols ? col : -1;
}

// Adds the viewport's offset, so the rectangle is in the widget's coordinates; a cell out of range
// gives an empty rectangle.
QRect GridView::cellRect(int row, int col) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return {};
    const QPoint origin = viewport()->geometry().topLeft();
    return QRect(origin.x() + viewX(col), origin.y() + viewY(row), colX(col + 1) - colX(col),
                 rowY(row + 1) - rowY(row));
}

// Takes widget coordinates and returns the column as x and the row as y; points on the frame or
// scroll bars give (-1, -1).
QPoint GridView::cellAt(const QPoint &viewPos) const
{
    const QPoint p = viewPos - viewport()->geometry().topLeft();
    if (!viewport()->rect().contains(p))
        return {-1, -1};
    const int row = rowAtViewY(p.y());
    const int col = colAtViewX(p.x());
    if (row < 0 || col < 0)
        return {-1, -1};
    return {col, row};
}

// The current cell's pixel rectangle converted to twips along each axis; 0 without a model.
int GridView::CellLeft() const
{
    return m_model ? qRound(pixelsToTwips(cellRect(m_model->Row(), m_model->Col()).left(), logicalDpiX())) : 0;
}

int GridView::CellTop() const
{
    return m_model ? qRound(pixelsToTwips(cellRect(m_model->Row(), m_model->Col()).top(), logicalDpiY())) : 0;
}

int GridView::CellWidth() const
{
    return m_model ? qRound(pixelsToTwips(cellRect(m_model->Row(), m_model->Col()).width(), logicalDpiX())) : 0;
}

int GridView::CellHeight() const
{
    return m_model ? qRound(pixelsToTwips(cellRect(m_model->Row(), m_model->Col()).height(), logicalDpiY())) : 0;
}

// top is the scroll value that puts the row just under the fixed band, and bottom the one that
// puts its bottom at the viewport's bottom. With a 20-pixel band, a row at 100 to 120 and an
// 80-pixel viewport, top is 80 and bottom 40: a value of 90 becomes 80, 10 becomes 40. std::min
// keeps a row taller than the view showing its top.
void GridView::ensureCellVisible(int row, int col)
{
    if (row >= m_fixedRows && row < m_rows) {
        const int top = rowY(row) - fixedHeight();
        const int bottom = rowY(row + 1) - viewport()->height();
        QScrollBar *bar = verticalScrollBar();
        if (bar->value() > top)
            bar->setValue(top);
        else if (bar->value() < bottom)
            bar->setValue(std::min(bottom, top));
    }
    // Fixed rows and columns are left alone, since they never scroll.
    if (col >= m_fixedCols && col < m_cols) {
        const int left = colX(col) - fixedWidth();
        const int right = colX(col + 1) - viewport()->width();
        QScrollBar *bar = horizontalScrollBar();
        if (bar->value() > left)
            bar->setValue(left);
        else if (bar->value() < right)
            bar->setValue(std::min(right, left));
    }
}

QString GridView::clippedTextAt(const QPoint &viewPos) const
{
    if (!m_model)
        return {};
    const QPoint cell = cellAt(viewPos);
    // A cell found off the grid has x = -1, so that check alone rejects it.
    if (cell.x() < 0 || cell.y() >= m_model->Rows() || cell.x() >= m_model->Cols())
        return {};
    const QString text = m_model->TextMatrix(cell.y(), cell.x());
    if (text.isEmpty())
        return {};
    // Measured in bold where the cell is bold, since bold text is wider.
    QFont f = font();
    f.setBold(m_model->boldAt(cell.y(), cell.x()));
    // The room paintCell gives the text: the cell less its grid line and padding.
    const int room = cellRect(cell.y(), cell.x()).width() - 1 - 6;
    return QFontMetrics(f).horizontalAdvance(text) > room ? text : QString();
}

bool GridView::viewportEvent(QEvent *event)
{
    // Tooltip positions are relative to the viewport, while clippedTextAt expects widget
    // coordinates, hence the mapping.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = clippedTextAt(viewport()->mapTo(this, help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        // The event is always consumed, and an empty text hides any tooltip still showing.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The rectangle between the current cell and the far end, whichever way round they lie; the caller
// must have a model.
bool GridView::isSelected(int row, int col) const
{
    const int r0 = std::min(m_model->Row(), m_model->RowSel());
    const int r1 = std::max(m_model->Row(), m_model->RowSel());
    const int c0 = std::min(m_model->Col(), m_model->ColSel());
    const int c1 = std::max(m_model->Col(), m_model->ColSel());
    if (r0 == r1 && c0 == c1)
        return false; // a single cell shows only its focus frame
    return row >= r0 && row <= r1 && col >= c0 && col <= c1;
}

void GridView::paintCell(QPainter &painter, int row, int col, const QRect &rect, bool fixed)
{
    const QString text = m_model->TextMatrix(row, col);
    const GridColor back = m_model->backColorAt(row, col);
    const GridColor fore = m_model->foreColorAt(row, col);
    const bool selected = !fixed && isSelected(row, col);
    // A colour of 0 falls back to the palette: button colours for fixed cells, base colours for
    // the others. The selection highlight then overrides both for scrolling cells.
    QColor background = back ? colorOf(back) : palette().color(fixed ? QPalette::Button : QPalette::Base);
    QColor foreground = fore ? colorOf(fore) : palette().color(fixed ? QPalette::ButtonText : QPalette::Text);
    if (selected) {
        background = palette().color(QPalette::Highlight);
        foreground = palette().color(QPalette::HighlightedText);
    }
    painter.fillRect(rect, background);
    painter.setPen(fixed ? fixedGridLine : gridLine);
    // Only the right and bottom lines are drawn; the left and top lines come from the neighbouring
    // cells, and inner leaves out this cell's two lines.
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());

    const QRect inner = rect.adjusted(0, 0, -1, -1);
    const int picture = m_model->pictureAt(row, col);
    if (picture == PictureCollapsed || picture == PictureExpanded)
        paintIcon(painter, placed(inner, QSize(IconSize, IconSize), m_model->pictureAlignmentAt(row, col)),
                  picture == PictureCollapsed);

    if (!text.isEmpty()) {
        // Header rows use the fixed alignment; fixed columns below the header use the column's
        // ordinary alignment.
        const int code = fixed && row < m_fixedRows ? m_model->FixedAlignment(col) : m_model->ColAlignment(col);
        QFont f = font();
        if (m_model->boldAt(row, col)) {
            f.setBold(true);
            painter.setFont(f);
        }
        painter.setPen(foreground);
        painter.drawText(inner.adjusted(3, 0, -3, 0), int(qtAlignment(code, text)) | Qt::TextSingleLine, text);
        // The view's font is restored after a bold cell so that the next cell does not inherit
        // bold.
        if (m_model->boldAt(row, col))
            painter.setFont(font());
    }
    // The dotted focus frame marks only the current scrolling cell, and only while the view has
    // keyboard focus.
    if (!fixed && row == m_model->Row() && col == m_model->Col() && hasFocus()) {
        QPen pen(palette().color(QPalette::Text));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(inner.adjusted(1, 1, -1, -1));
    }
}

void GridView::paintCells(QPainter &painter, const QRect &clip)
{
    // The clip is filled first so the space past the last row or column shows the base colour.
    painter.fillRect(clip, palette().color(QPalette::Base));
    if (!m_model)
        return;
    // The model may have shrunk while Redraw was off; never look past either.
    const int rows = std::min(m_rows, m_model->Rows());
    const int cols = std::min(m_cols, m_model->Cols());
    const int fixedRows = std::min(m_fixedRows, rows);
    const int fixedCols = std::min(m_fixedCols, cols);
    const int scrollY = verticalScrollBar()->value();
    const int scrollX = horizontalScrollBar()->value();
    const int fh = fixedHeight();
    const int fw = fixedWidth();

    // Rows and columns in sight, found by binary search over the edges.
    const auto firstAt = [](const std::vector<int> &edges, int from, int limit, int pos) {
        const auto it = std::upper_bound(edges.begin() + from, edges.begin() + limit + 1, pos);
        return std::max(from, int(it - edges.begin()) - 1);
    };
    // A clip starting below the header skips the rows above it; columns always start at the fixed
    // edge.
    const int firstRow = firstAt(m_rowTop, fixedRows, rows, scrollY + std::max(fh, clip.top()));
    const int firstCol = firstAt(m_colLeft, fixedCols, cols, scrollX + fw);
    const int bottom = clip.bottom() + 1;
    const int right = clip.right() + 1;

    // Each band is clipped to its own area, so a cell from one band never paints into another. The
    // loops stop at the first edge past the clip, since edges only grow.
    const auto paintBand = [&](int rowFrom, int rowTo, int colFrom, int colTo, const QRect &area, bool fixedBand) {
        if (area.isEmpty())
            return;
        painter.save();
        painter.setClipRect(area.intersected(clip));
        for (int r = rowFrom; r < rowTo; ++r) {
            const int h = rowY(r + 1) - rowY(r);
            if (h <= 0)
                continue; // hidden row
            const int y = r < fixedRows ? rowY(r) : rowY(r) - scrollY;
            if (y >= bottom)
                break;
            for (int c = colFrom; c < colTo; ++c) {
                const int w = colX(c + 1) - colX(c);
                if (w <= 0)
                    continue; // hidden column
                const int x = c < fixedCols ? colX(c) : colX(c) - scrollX;
                if (x >= right)
                    break;
                // Cells in the fixed bands use fixed colours, alignment and lines even in
                // scrolling rows or columns.
                const bool fixedCell = fixedBand || r < fixedRows || c < fixedCols;
                paintCell(painter, r, c, QRect(x, y, w, h), fixedCell);
            }
        }
        painter.restore();
    };
    const QRect all = viewport()->rect();
    // Scrolling cells first, then the frozen bands over them.
    paintBand(firstRow, rows, firstCol, cols, QRect(fw, fh, all.width() - fw, all.height() - fh), false);
    paintBand(firstRow, rows, 0, fixedCols, QRect(0, fh, fw, all.height() - fh), true);
    paintBand(0, fixedRows, firstCol, cols, QRect(fw, 0, all.width() - fw, fh), true);
    paintBand(0, fixedRows, 0, fixedCols, QRect(0, 0, fw, fh), true);
}

// The frozen picture is used only while Redraw is off and one was captured; a view hidden when
// Redraw went off paints from the model.
void GridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    if (m_model && !m_model->Redraw() && !m_frozen.isNull()) {
        painter.drawPixmap(0, 0, m_frozen);
        return;
    }
    paintCells(painter, event->rect());
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The fit depends on the view's width, so only shrinkable columns need new geometry here; the
    // scroll ranges always need updating.
    if (!m_shrinkable.isEmpty())
        rebuildGeometry();
    updateScrollBars();
}

// The whole viewport is repainted instead of being shifted by pixels, because the fixed bands must
// stay in place.
void GridView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void GridView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new font or screen changes the DPI or text metrics the geometry is built from.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ScreenChangeInternal)
        onLayoutChanged();
}

// Returns true whenever the point is on a cell, even if nothing moved.
bool GridView::selectAt(const QPoint &viewportPos)
{
    if (!m_model)
        return false;
    const int row = rowAtViewY(viewportPos.y());
    const int col = colAtViewX(viewportPos.x());
    if (row < 0 || col < 0 || row >= m_model->Rows() || col >= m_model->Cols())
        return false;
    if (row < m_fixedRows)
        return true; // a header click moves nothing but is still a click
    // The current cell becomes the first scrolling column, clamped to the last column, and the far
    // end the last column.
    if (col < m_fixedCols) {
        // The fixed column selects the whole row, as the control does.
        m_model->setRow(row);
        m_model->setCol(std::min(m_fixedCols, m_model->Cols() - 1));
        m_model->setColSel(m_model->Cols() - 1);
        return true;
    }
    m_model->setRow(row);
    m_model->setCol(col);
    return true;
}

// Edges are only grabbed inside the header rows, within 3 pixels either side. The scan runs from
// the last column down, so the highest-numbered column is found first where edges lie close
// together. Skipping a hidden column gives its shared edge to the visible column on its left.
int GridView::columnEdgeAt(const QPoint &viewportPos) const
{
    if (!m_model || viewportPos.y() < 0 || viewportPos.y() >= fixedHeight())
        return -1;
    constexpr int grip = 3; // pixels either side of the edge
    for (int c = m_cols - 1; c >= 0; --c) {
        if (colX(c + 1) == colX(c))
            continue; // a hidden column has no edge of its own
        const int edge = viewX(c) + colX(c + 1) - colX(c);
        if (c >= m_fixedCols && edge <= fixedWidth())
            continue; // scrolled under the fixed columns
        if (qAbs(viewportPos.x() - edge) <= grip)
            return c;
    }
    return -1;
}

// Points off the scrolling cells, including the -1 from a miss, leave the selection as it is; only
// the end that changed is set.
void GridView::extendSelectionTo(int row, int col)
{
    if (row < m_fixedRows || row >= m_rows || col < m_fixedCols || col >= m_cols)
        return;
    if (row != m_model->RowSel())
        m_model->setRowSel(row);
    if (col != m_model->ColSel())
        m_model->setColSel(col);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Grabbing a header edge wins over selecting, and the start x and width are kept in pixels for
    // mouseMoveEvent.
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    if (const int col = columnEdgeAt(pos); col >= 0) {
        m_resizingCol = col;
        m_resizeStartX = pos.x();
        m_resizeStartWidth = colX(col + 1) - colX(col);
        return;
    }
    // Shift-click extends only when the current cell is already in a scrolling row.
    if (m_model && (event->modifiers() & Qt::ShiftModifier) && m_model->Row() >= m_fixedRows) {
        extendSelectionTo(rowAtViewY(pos.y()), colAtViewX(pos.x()));
        return;
    }
    // A header click still emits cellClicked, with the current cell unchanged, but starts no drag
    // selection.
    if (selectAt(pos)) {
        m_selecting = m_model->Row() >= m_fixedRows;
        Q_EMIT cellClicked(m_model->Row(), m_model->Col());
    }
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_resizingCol >= 0) {
        // The width never falls below 8 pixels: starting at 60 and moving 70 pixels left gives 8.
        // Each move stores twips and relays out at once.
        const int pixels = std::max(8, m_resizeStartWidth + pos.x() - m_resizeStartX);
        m_dragged[m_resizingCol] = qRound(pixelsToTwips(pixels, logicalDpiX()));
        onLayoutChanged();
        return;
    }
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        extendSelectionTo(rowAtViewY(pos.y()), colAtViewX(pos.x()));
        return;
    }
    // The resize cursor is only updated while no button is held.
    if (event->buttons() == Qt::NoButton) {
        if (columnEdgeAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // A double-click on a header edge neither selects nor emits anything.
    if (columnEdgeAt(event->position().toPoint()) >= 0)
        return;
    if (selectAt(event->position().toPoint()))
        Q_EMIT cellDoubleClicked(m_model->Row(), m_model->Col());
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    // The final dragged width is reported once, on release, in twips.
    if (event->button() == Qt::LeftButton && m_resizingCol >= 0) {
        const int col = m_resizingCol;
        m_resizingCol = -1;
        Q_EMIT columnWidthDragged(col, m_dragged.value(col));
    }
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
    // Only left-button releases are accepted.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // Keys go to the scroll area when there is no scrolling cell to move to.
    if (!m_model || m_rows <= m_fixedRows || m_cols <= m_fixedCols) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAllCells();
        return;
    }
    // Shift moves the far end of the selection, the current cell stays.
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // Starting points are clamped out of the fixed rows and columns.
    int row = std::max(extend ? m_model->RowSel() : m_model->Row(), m_fixedRows);
    int col = std::max(extend ? m_model->ColSel() : m_model->Col(), m_fixedCols);
    const auto shownRow = [this](int r, int step) {
        while (r >= m_fixedRows && r < m_rows && rowY(r + 1) == rowY(r))
            r += step;
        return r;
    };
    // Rows of default height that fit under the fixed band: a 400-pixel viewport, a 20-pixel band
    // and 20-pixel rows give 19.
    const int page = std::max(1, (viewport()->height() - fixedHeight())
                                     / std::max(1, twipsToPixels(GridModel::DefaultRowHeight, logicalDpiY())));
    int target = row;
    switch (event->key()) {
    case Qt::Key_Up: target = shownRow(row - 1, -1); break;
    case Qt::Key_Down: target = shownRow(row + 1, 1); break;
    case Qt::Key_PageUp: target = shownRow(std::max(m_fixedRows, row - page), -1); break;
    case Qt::Key_PageDown: target = shownRow(std::min(m_rows - 1, row + page), 1); break;
    case Qt::Key_Left: col = std::max(m_fixedCols, col - 1); break;
    case Qt::Key_Right: col = std::min(m_cols - 1, col + 1); break;
    case Qt::Key_Home: col = m_fixedCols; break;
    case Qt::Key_End: col = m_cols - 1; break;
    // Any other key goes to the scroll area unchanged.
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (target >= m_fixedRows && target < m_rows)
        row = target;
    if (extend) {
        extendSelectionTo(row, col);
    } else {
        m_model->setRow(row);
        m_model->setCol(col);
    }
    // Scrolls to the end that moved: the far end when extending, else the current cell.
    ensureCellVisible(row, col);
}

} // namespace kestrova

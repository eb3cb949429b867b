/*
 * Holds the state of a report grid: cell texts and formats stored row-major in one vector, column
 * widths and alignments, row heights, the current cell, and the row and column set by
 * setRowSel/setColSel. Every indexed accessor throws std::out_of_range outside the grid. Each
 * change reports itself through contentChanged, layoutChanged or selectionChanged. While redraw is
 * off, a change is only marked pending, and setRedraw(true) then sends one signal, layoutChanged
 * taking precedence over contentChanged.
 */
#include "core/grid/GridModel.h"

#include <stdexcept>

namespace kestrova {

GridModel::GridModel(QObject *parent) : QObject(parent)
{
    // A column width of -1 means the default width; see ColWidth.
    m_cells.resize(m_rows * m_cols);
    m_colWidths.fill(-1, m_cols);
    m_colAlign.fill(AlignGeneral, m_cols);
    m_fixedAlign.fill(AlignGeneral, m_cols);
    m_rowHeights.fill(DefaultRowHeight, m_rows);
}

void GridModel::assign(const GridModel &other)
{
    if (&other == this)
        return;
    m_rows = other.m_rows;
    m_cols = other.m_cols;
    m_fixedRows = other.m_fixedRows;
    m_fixedCols = other.m_fixedCols;
    m_row = other.m_row;
    m_col = other.m_col;
    m_rowSel = other.m_rowSel;
    m_colSel = other.m_colSel;
    m_cells = other.m_cells;
    m_colWidths = other.m_colWidths;
    m_colAlign = other.m_colAlign;
    m_fixedAlign = other.m_fixedAlign;
    m_rowHeights = other.m_rowHeights;
    m_tag = other.m_tag;
    m_measure = other.m_measure;
    // Redraw, visibility and pending flags are not copied. The copy counts as one layout change,
    // sent now or kept pending according to this grid's redraw state.
    touchLayout();
}

void GridModel::checkRow(int r) const
{
    if (r < 0 || r >= m_rows)
        throw std::out_of_range("grid row out of range");
}

void GridModel::checkCol(int c) const
{
    if (c < 0 || c >= m_cols)
        throw std::out_of_range("grid column out of range");
}

const GridModel::Cell &GridModel::cell(int r, int c) const
{
    checkRow(r);
    checkCol(c);
    // Cell (r, c) lives at r * m_cols + c, so any change of m_cols moves the cells.
    return m_cells[r * m_cols + c];
}

GridModel::Cell &GridModel::cell(int r, int c)
{
    checkRow(r);
    checkCol(c);
    return m_cells[r * m_cols + c];
}

void GridModel::touchContent()
{
    if (m_redraw)
        Q_EMIT contentChanged();
    else
        m_pendingContent = true;
}

void GridModel::touchLayout()
{
    if (m_redraw)
        Q_EMIT layoutChanged();
    else
        m_pendingLayout = true;
}

void GridModel::touchSelection()
{
    // There is no separate pending flag for selection: a selection change made while redraw is off
    // arrives later as contentChanged.
    if (m_redraw)
        Q_EMIT selectionChanged();
    else
        m_pendingContent = true;
}

void GridModel::setRows(int rows)
{
    if (rows < 0)
        throw std::out_of_range("negative row count");
    if (rows == m_rows)
        return;
    // Row-major storage lets rows be added or dropped at the end with a plain resize; the
    // remaining cells keep their places.
    m_cells.resize(rows * m_cols);
    m_rowHeights.resize(rows);
    for (int r = m_rows; r < rows; ++r)
        m_rowHeights[r] = DefaultRowHeight;
    m_rows = rows;
    if (m_fixedRows > rows)
        m_fixedRows = rows;
    // With zero rows the current row becomes 0, although no row exists.
    if (m_row >= rows)
        m_row = rows > 0 ? rows - 1 : 0;
    if (m_rowSel >= rows)
        m_rowSel = m_row;
    touchLayout();
}

void GridModel::setCols(int cols)
{
    if (cols < 0)
        throw std::out_of_range("negative column count");
    if (cols == m_cols)
        return;
    // The stride changes with the column count, so cells are moved row by row into a new vector.
    // Columns beyond the new count are dropped, and new columns start empty.
    QVector<Cell> cells(m_rows * cols);
    const int keep = qMin(cols, m_cols);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < keep; ++c)
            cells[r * cols + c] = std::move(m_cells[r * m_cols + c]);
    m_cells = std::move(cells);
    m_colWidths.resize(cols);
    m_colAlign.resize(cols);
    m_fixedAlign.resize(cols);
    for (int c = m_cols; c < cols; ++c) {
        m_colWidths[c] = -1;
        m_colAlign[c] = AlignGeneral;
        m_fixedAlign[c] = AlignGeneral;
    }
    m_cols = cols;
    if (m_fixedCols > cols)
        m_fixedCols = cols;
    if (m_col >= cols)
        m_col = cols > 0 ? cols - 1 : 0;
    if (m_colSel >= cols)
        m_colSel = m_col;
    touchLayout();
}

void GridModel::setFixedRows(int n)
{
    // All rows may be fixed (n == m_rows).
    if (n < 0 || n > m_rows)
        throw std::out_of_range("fixed rows out of range");
    m_fixedRows = n;
    touchLayout();
}

void GridModel::setFixedCols(int n)
{
    if (n < 0 || n > m_cols)
        throw std::out_of_range("fixed columns out of range");
    m_fixedCols = n;
    touchLayout();
}

void GridModel::setRow(int r)
{
    checkRow(r);
    m_row = r;
    // Setting the current row collapses the selection onto it; call setRowSel afterwards to extend
    // it.
    m_rowSel = r;
    touchSelection();
}

void GridModel::setCol(int c)
{
    checkCol(c);
    m_col = c;
    m_colSel = c;
    touchSelection();
}

void GridModel::setColSel(int c)
{
    checkCol(c);
    m_colSel = c;
    touchSelection();
}

void GridModel::setRowSel(int r)
{
    checkRow(r);
    m_rowSel = r;
    touchSelection();
}

QString GridModel::TextMatrix(int r, int c) const
{
    return cell(r, c).text;
}

void GridModel::setTextMatrix(int r, int c, const QString &text)
{
    cell(r, c).text = text;
    touchContent();
}

int GridModel::ColWidth(int c) const
{
    checkCol(c);
    // setColWidth stores at least 0, so once a width is set the column no longer falls back to the
    // default.
    return m_colWidths[c] < 0 ? DefaultColWidth : m_colWidths[c];
}

void GridModel::setColWidth(int c, int twips)
{
    checkCol(c);
    m_colWidths[c] = qMax(0, twips);
    touchLayout();
}

int GridModel::RowHeight(int r) const
{
    checkRow(r);
    return m_rowHeights[r];
}

void GridModel::setRowHeight(int r, int twips)
{
    checkRow(r);
    m_rowHeights[r] = qMax(0, twips);
    touchLayout();
}

int GridModel::ColAlignment(int c) const
{
    checkCol(c);
    return m_colAlign[c];
}

void GridModel::setColAlignment(int c, int code)
{
    checkCol(c);
    m_colAlign[c] = code;
    touchContent();
}

int GridModel::FixedAlignment(int c) const
{
    checkCol(c);
    return m_fixedAlign[c];
}

void GridModel::setFixedAlignment(int c, int code)
{
    checkCol(c);
    m_fixedAlign[c] = code;
    touchContent();
}

void GridModel::setBackColorAt(int r, int c, GridColor color)
{
    cell(r, c).back = color;
    touchContent();
}

void GridModel::setForeColorAt(int r, int c, GridColor color)
{
    cell(r, c).fore = color;
    touchContent();
}

void GridModel::setBoldAt(int r, int c, bool bold)
{
    cell(r, c).bold = bold;
    touchContent();
}

void GridModel::setPictureAt(int r, int c, int picture)
{
    cell(r, c).picture = picture;
    touchContent();
}

void GridModel::setPictureAlignmentAt(int r, int c, int code)
{
    cell(r, c).pictureAlignment = code;
    touchContent();
}

void GridModel::setRedraw(bool on)
{
    const bool was = m_redraw;
    m_redraw = on;
    // redrawChanged fires only on an actual change, but pending signals are flushed on every call
    // with on true.
    if (was != on)
        Q_EMIT redrawChanged(on);
    if (!on)
        return;
    // One layoutChanged covers pending content as well, so both flags are cleared.
    if (m_pendingLayout) {
        m_pendingLayout = false;
        m_pendingContent = false;
        Q_EMIT layoutChanged();
    } else if (m_pendingContent) {
        m_pendingContent = false;
        Q_EMIT contentChanged();
    }
}

void GridModel::setVisible(bool on)
{
    if (m_visible == on)
        return;
    m_visible = on;
    Q_EMIT visibleChanged(on);
}

int GridModel::estimateTextWidth(const QString &text)
{
    // A 9 pt font at 96 dpi: about 12 px (180 twips) for a CJK character and
    // about half that for a Latin one.
    int twips = 0;
    // Code points from U+2E80 upward count as wide. One Latin letter and two CJK characters
    // estimate 90 + 180 + 180 = 450 twips.
    for (const QChar ch : text)
        twips += ch.unicode() >= 0x2E80 ? 180 : 90;
    return twips;
}

void GridModel::setFormatString(const QString &format)
{
    // An empty format still yields one segment, so the grid gets one column with an empty caption.
    const QStringList segments = format.split(QLatin1Char('|'));
    const bool oldRedraw = m_redraw;
    // The flag is written directly, so no redrawChanged is sent. Meanwhile setCols and setRows
    // only mark the layout pending.
    m_redraw = false;
    setCols(int(segments.size()));
    // Row 0 must exist to hold the captions.
    if (m_rows < 1)
        setRows(1);
    for (int c = 0; c < segments.size(); ++c) {
        QString caption = segments.at(c);
        int align = AlignGeneral;
        if (caption.startsWith(QLatin1Char('<'))) {
            align = AlignLeftCenter;
            caption.remove(0, 1);
        } else if (caption.startsWith(QLatin1Char('^'))) {
            align = AlignCenterCenter;
            caption.remove(0, 1);
        } else if (caption.startsWith(QLatin1Char('>'))) {
            align = AlignRightCenter;
            caption.remove(0, 1);
        }
        m_colAlign[c] = align;
        m_fixedAlign[c] = align;
        // Index c is row 0's cell because row 0 comes first in the row-major vector.
        m_cells[c].text = caption; // row 0
        // Sized to the caption with the grid's cell margins, as the control does.
        m_colWidths[c] = m_measure(caption) + 120;
    }
    m_redraw = oldRedraw;
    // The pending flags from setCols and setRows are replaced by one layoutChanged now, or by a
    // pending layout if redraw was off.
    if (m_redraw) {
        m_pendingLayout = false;
        m_pendingContent = false;
        Q_EMIT layoutChanged();
    } else {
        m_pendingLayout = true;
    }
}

} // namespace kestrova

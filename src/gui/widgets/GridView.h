#pragma once

#include "core/grid/ColumnFit.h"
#include "core/grid/GridModel.h"

#include <QAbstractScrollArea>
#include <QMap>
#include <QPixmap>
#include <QPointer>

#include <vector>

namespace kestrova {


// Shows a GridModel the way the flex grid control did: fixed header rows and
// columns that stay in place while the rest scrolls, widths and heights in
// twips converted at the widget's logical DPI, hidden rows (height 0), cell
// colours, bold text, the collapsed/expanded icons and the column alignments.
// While the model's Redraw is off the view keeps its last picture.  A click
// makes the cell current in the model (Row, Col) and then reports it; a drag,
// a shift-click or shift with the arrows extends the selection (RowSel,
// ColSel), Ctrl+C copies it as tab-separated text and Ctrl+A selects all.
//
// Columns are shown at the model's widths, except that a column's header
// edge can be dragged (the view keeps that width and reports it), and that
// the shrinkable columns give up width when the view is narrower than the
// columns (fittedColumnWidths).  The model's widths stay the design's.
//
// Only the rows in sight are painted, so thousands of rows scroll smoothly.
class GridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    void setModel(GridModel *model);
    GridModel *model() const { return m_model; }

    // Position and size of the model's current cell (Row, Col), in twips,
    // relative to the view's top-left corner, as the control's CellLeft,
    // CellTop, CellWidth and CellHeight.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // The same in pixels, relative to the view (for placing widgets over a cell).
    QRect cellRect(int row, int col) const;
    // The cell under a point of the view, or (-1, -1).
    QPoint cellAt(const QPoint &viewPos) const;
    // Scrolls so that the cell is in sight below the fixed rows.
    void ensureCellVisible(int row, int col);
    // The whole text of the cell under a point of the view when its column is
    // too narrow to show it (a long formula remark), otherwise "".  The view
    // offers it as the tooltip, so a cut text can still be read.
    QString clippedTextAt(const QPoint &viewPos) const;

    // Width of a caption in twips in the application font: the grid model's
    // text measure for everything shown on screen.
    static int measureTextTwips(const QString &text);

    // Side of the collapsed/expanded icon, in pixels.
    static constexpr int IconSize = 14;

    // Widths (twips, by column) the user dragged; they win over the model's
    // width and over the fit.
    QMap<int, int> draggedWidths() const { return m_dragged; }
    void setDraggedWidths(const QMap<int, int> &widths);
    // The columns that give up width when the view is narrow.
    void setShrinkableColumns(const QVector<ShrinkableColumn> &columns);
    // The width column `col` is shown at, in twips.
    int shownColumnWidth(int col) const;

    // The selected cells as tab-separated text onto the clipboard.
    void copySelection() const;
    // Every cell below the fixed rows and right of the fixed columns.
    void selectAllCells();

Q_SIGNALS:
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    // The user dragged the header edge of a column to this width (twips).
    void columnWidthDragged(int col, int twips);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void onLayoutChanged();
    void onRedrawChanged(bool on);
    void rebuildGeometry();
    void updateScrollBars();
    void paintCells(QPainter &painter, const QRect &clip);
    void paintCell(QPainter &painter, int row, int col, const QRect &rect, bool fixed);
    bool isSelected(int row, int col) const;
    // Pixel edges of rows and columns in content coordinates (no scrolling).
    int rowY(int row) const { return m_rowTop[std::size_t(row)]; }
    int colX(int col) const { return m_colLeft[std::size_t(col)]; }
    int viewX(int col) const;
    int viewY(int row) const;
    int fixedHeight() const;
    int fixedWidth() const;
    int rowAtViewY(int y) const;
    int colAtViewX(int x) const;
    bool selectAt(const QPoint &viewportPos);
    void extendSelectionTo(int row, int col);
    // The column whose right header edge is under a point of the viewport, or -1.
    int columnEdgeAt(const QPoint &viewportPos) const;
    void fitColumns();

    QPointer<GridModel> m_model;
    std::vector<int> m_rowTop;  // Rows + 1 entries
    std::vector<int> m_colLeft; // Cols + 1 entries
    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    QPixmap m_frozen; // what was shown when Redraw went off

    QMap<int, int> m_dragged;                 // col -> twips
    QVector<ShrinkableColumn> m_shrinkable;
    QVector<int> m_shownWidths;               // twips, by column
    int m_resizingCol = -1;                   // the column whose edge is being dragged
    int m_resizeStartX = 0;
    int m_resizeStartWidth = 0;               // pixels
    bool m_selecting = false;                 // the left button went down on a cell
};

} // namespace kestrova

#pragma once

#include "core/grid/GridModel.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QPointer>

#include <vector>

namespace kestrova {


// Shows a GridModel the way the flex grid control did: fixed header rows and
// columns that stay in place while the rest scrolls, widths and heights in
// twips converted at the widget's logical DPI, hidden rows (height 0), cell
// colours, bold text, the collapsed/expanded icons and the column alignments.
// While the model's Redraw is off the view keeps its last picture.  A click
// makes the cell current in the model (Row, Col) and then reports it.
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

Q_SIGNALS:
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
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

    QPointer<GridModel> m_model;
    std::vector<int> m_rowTop;  // Rows + 1 entries
    std::vector<int> m_colLeft; // Cols + 1 entries
    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    QPixmap m_frozen; // what was shown when Redraw went off
};

} // namespace kestrova

#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>

namespace kestrova {

// Colours are stored the way the report's rules state them: r + 256*g + 65536*b.
// 0 means "the grid's normal colour" for both back and fore colours.
using GridColor = std::uint32_t;
constexpr GridColor gridRgb(int r, int g, int b)
{
    return GridColor(r) | (GridColor(g) << 8) | (GridColor(b) << 16);
}

// Alignment codes of the flex grid: 0-8 are left/centre/right x top/centre/bottom,
// 9 is "general" (text left, numbers right).
enum GridAlignment : int {
    AlignLeftTop = 0, AlignLeftCenter = 1, AlignLeftBottom = 2,
    AlignCenterTop = 3, AlignCenterCenter = 4, AlignCenterBottom = 5,
    AlignRightTop = 6, AlignRightCenter = 7, AlignRightBottom = 8,
    AlignGeneral = 9,
};

// Cell pictures are compared by identity; the report grid uses two of them.
enum GridPicture : int { NoPicture = 0, PictureCollapsed = 1, PictureExpanded = 2 };

// A headless flex grid: a rectangle of text cells with fixed rows, widths and
// heights in twips, per-column alignment, per-cell colours, bold and pictures.
// Computations write it by address; a view in the GUI library shows it.  The
// current cell (Row, Col, RowSel, ColSel) is the user's click and selection.
class GridModel : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultColWidth = 960;  // twips
    static constexpr int DefaultRowHeight = 300; // twips

    explicit GridModel(QObject *parent = nullptr);

    // Becomes a copy of `other`: cells, sizes, alignments, the current cell,
    // Tag and measure (not Redraw, Visible or the connections).
    void assign(const GridModel &other);

    int Rows() const { return m_rows; }
    void setRows(int rows);
    int Cols() const { return m_cols; }
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);

    int Row() const { return m_row; }
    void setRow(int r);
    int Col() const { return m_col; }
    void setCol(int c);
    int ColSel() const { return m_colSel; }
    void setColSel(int c);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int r);

    // Throws std::out_of_range for a cell outside the grid, like the control's
    // "subscript out of range".
    QString TextMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString &text);

    int ColWidth(int c) const;
    void setColWidth(int c, int twips);
    int RowHeight(int r) const;
    void setRowHeight(int r, int twips);
    int ColAlignment(int c) const;
    void setColAlignment(int c, int code);
    int FixedAlignment(int c) const;
    void setFixedAlignment(int c, int code);

    // Cell properties by address.  Every writer names the cell: the current
    // cell (Row, Col) is only where the user clicked, never a write cursor.
    GridColor backColorAt(int r, int c) const { return cell(r, c).back; }
    void setBackColorAt(int r, int c, GridColor color);
    GridColor foreColorAt(int r, int c) const { return cell(r, c).fore; }
    void setForeColorAt(int r, int c, GridColor color);
    bool boldAt(int r, int c) const { return cell(r, c).bold; }
    void setBoldAt(int r, int c, bool bold);
    int pictureAt(int r, int c) const { return cell(r, c).picture; }
    void setPictureAt(int r, int c, int picture);
    int pictureAlignmentAt(int r, int c) const { return cell(r, c).pictureAlignment; }
    void setPictureAlignmentAt(int r, int c, int code);

    bool Redraw() const { return m_redraw; }
    void setRedraw(bool on);
    bool Visible() const { return m_visible; }
    void setVisible(bool on);
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // "|"-separated column captions with optional "<" ">" "^" alignment prefixes.
    // Sets Cols, writes the captions into row 0 and sizes each column to its caption.
    void setFormatString(const QString &format);
    // Width of a text in twips as the grid measures captions when no font is at
    // hand; the GUI replaces it with real font metrics.
    using TextMeasure = int (*)(const QString &);
    void setTextMeasure(TextMeasure measure) { m_measure = measure; }
    int measureText(const QString &text) const { return m_measure(text); }
    static int estimateTextWidth(const QString &text);

Q_SIGNALS:
    // Cell contents or styles changed (coalesced while Redraw is off).
    void contentChanged();
    // Rows, columns, widths, heights or fixed rows changed (coalesced while Redraw is off).
    void layoutChanged();
    void visibleChanged(bool visible);
    // Redraw switched on or off: a view keeps showing its last picture while off.
    void redrawChanged(bool on);
    // Row, Col, RowSel or ColSel moved (coalesced into contentChanged while Redraw is off).
    void selectionChanged();

private:
    struct Cell {
        QString text;
        GridColor back = 0;
        GridColor fore = 0;
        bool bold = false;
        int picture = NoPicture;
        int pictureAlignment = AlignCenterCenter;
    };
    const Cell &cell(int r, int c) const;
    Cell &cell(int r, int c);
    void checkCol(int c) const;
    void checkRow(int r) const;
    void touchContent();
    void touchLayout();
    void touchSelection();

    int m_rows = 2;
    int m_cols = 2;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1;
    int m_col = 1;
    int m_rowSel = 1;
    int m_colSel = 1;
    QVector<Cell> m_cells; // row-major, m_rows * m_cols
    QVector<int> m_colWidths;
    QVector<int> m_colAlign;
    QVector<int> m_fixedAlign;
    QVector<int> m_rowHeights;
    bool m_redraw = true;
    bool m_visible = true;
    bool m_pendingContent = false;
    bool m_pendingLayout = false;
    QString m_tag;
    TextMeasure m_measure = &GridModel::estimateTextWidth;
};

} // namespace kestrova

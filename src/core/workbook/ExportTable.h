#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace kestrova {

class GridModel;
using GridColor = std::uint32_t;

// A rectangle of worksheet cells, counted from 1 as the spreadsheet counts.
struct CellRange {
    int firstRow = 1;
    int firstCol = 1;
    int lastRow = 1;
    int lastCol = 1;
    bool intersects(const CellRange &other) const;
    bool operator==(const CellRange &) const = default;
};

// Adds `range` to `merges`.  Merging a block that overlaps merged blocks
// joins them all into their bounding rectangle, as selecting into a merged
// block does in the spreadsheet: overlapping merges would make the file
// unreadable.  A single cell is no merge.
void addMerge(QVector<CellRange> &merges, CellRange range);

// How one grid row shows: hidden as the window's folding left it, its place
// in the outline of formula rows, and bold for the header and formula rows.
struct RowShape {
    bool hidden = false;
    int outlineLevel = 0;   // 0: in no group
    bool collapsed = false; // heads a group whose rows are all hidden
    bool bold = false;
    // A line about the table rather than a row of it (what a roll-up says
    // about its figures): printed across the table's width, wrapped.
    bool note = false;
    bool operator==(const RowShape &) const = default;
};

// What one export writes into a worksheet: the three heading lines over the
// first k columns, then the grid rows from worksheet row 4.  The printout
// draws the same table.
struct ExportTable {
    QString title;          // A1
    QString period;         // A2
    QString printDateLine;  // A3
    QVector<double> columnWidths; // worksheet columns 1..k, in character widths
    QVector<int> columnAlignments; // the grid's alignment code of each exported column
    QVector<QStringList> rows;    // grid rows, ticked columns only
    QVector<RowShape> rowShapes;  // one per row; missing entries read as plain rows
    int headerRows = 1;           // grid rows written as plain text headers
    QVector<CellRange> headerMerges;
    int frozenColumns = 0;        // columns kept in view left of the split
    // Cell fills of the grid rows as "RRGGBB" (empty: none), parallel to
    // `rows`; empty when the grid's colours are not exported.
    QVector<QStringList> fills;
    // Rows written after the table and one blank row, without the table's
    // borders (the figures a chart draws).
    QVector<QStringList> appendix;

    int columnCount() const { return int(columnWidths.size()); }
    int lastRow() const { return 3 + int(rows.size()); }
    int firstAppendixRow() const { return lastRow() + 2; }
    int lastWrittenRow() const { return appendix.isEmpty() ? lastRow() : firstAppendixRow() + int(appendix.size()) - 1; }
    // The heading lines and the column header: repeated on every printed page.
    int titleRows() const { return 3 + headerRows; }
    RowShape shape(qsizetype row) const { return row < rowShapes.size() ? rowShapes.at(row) : RowShape{}; }
    int deepestOutlineLevel() const;
};

// Adds each line as a row of the table whose first cell holds it: what a
// roll-up says about its figures (departments left out, warnings) stays with
// them on paper and in the workbook.
void appendNoteLines(ExportTable &table, const QStringList &lines);

// "打印日期：" followed by the day as yyyy年mm月dd日.
QString printDateLine(const QDate &today);

// The tick row of a column choice in which every captioned column is ticked:
// what the headless commands export.
QVector<bool> captionedColumns(const GridModel &grid);

// Whether the cells' back colours go into the worksheet as fills.  The report
// and detail exports write texts only, as they always have; the views carry
// their marks.
enum class CellColours { Dropped, Filled };

// The caption of the column the frozen panes keep in view, with every column
// left of it.
QString frozenColumnCaption();

// Copies the ticked columns of every grid row (hidden rows included, marked
// hidden) and, for a grid with two fixed rows, applies the header merge.
// Rows take their outline from the formula rows that expand to them, and
// the split goes right of the account name when it is exported.  Throws
// ExportError when no column is ticked.
ExportTable buildExportTable(const GridModel &grid, const QVector<bool> &ticked,
                             const QString &title, const QString &period, const QDate &today,
                             CellColours colours = CellColours::Dropped);

// "RRGGBB" of a grid colour; empty for 0 (the normal background).
QString fillText(GridColor color);

} // namespace kestrova

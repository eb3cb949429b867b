/*
 * Turns a grid into an ExportTable: the ticked columns' texts, widths and alignments, optional
 * cell fills, a shape per row taken from row heights, bold cells and the formula outline, and, for
 * a two-row header, merges of repeated captions. addMerge keeps the stored merges disjoint, and
 * appendNoteLines adds note rows after the grid rows. buildExportTable copies the rows before the
 * header merge, which clears the merged captions in them.
 */
#include "core/workbook/ExportTable.h"

#include "core/workbook/ExportError.h"
#include "core/grid/GridModel.h"
#include "core/report/FormulaRows.h"

namespace kestrova {

bool CellRange::intersects(const CellRange &o) const
{
    return firstRow <= o.lastRow && o.firstRow <= lastRow && firstCol <= o.lastCol
        && o.firstCol <= lastCol;
}

void addMerge(QVector<CellRange> &merges, CellRange range)
{
    bool grown = true;
    while (grown) {
        grown = false;
        // After absorbing one merge the scan starts over, because the grown rectangle may now
        // reach merges it passed; {4,1,4,2} plus a new {4,2,5,2} becomes {4,1,5,2}.
        for (qsizetype i = 0; i < merges.size(); ++i) {
            const CellRange other = merges.at(i);
            if (!range.intersects(other))
                continue;
            range.firstRow = qMin(range.firstRow, other.firstRow);
            range.firstCol = qMin(range.firstCol, other.firstCol);
            range.lastRow = qMax(range.lastRow, other.lastRow);
            range.lastCol = qMax(range.lastCol, other.lastCol);
            merges.removeAt(i);
            grown = true;
            break;
        }
    }
    // Only a lone cell that touched no merge is dropped; one that touched a merge has already
    // grown to it.
    if (range.firstRow == range.lastRow && range.firstCol == range.lastCol)
        return;
    merges.append(range);
}

int ExportTable::deepestOutlineLevel() const
{
    int deepest = 0;
    for (const RowShape &shape : rowShapes)
        deepest = qMax(deepest, shape.outlineLevel);
    return deepest;
}

QString frozenColumnCaption()
{
    return QStringLiteral("科目名称");
}

void appendNoteLines(ExportTable &table, const QStringList &lines)
{
    for (const QString &text : lines) {
        // One empty text per exported column keeps the note row as wide as the table; with no
        // columns the row stays empty.
        QStringList line(table.columnCount());
        if (!line.isEmpty())
            line.first() = text;
        // Pads rowShapes with plain shapes so the note's shape lands at its own row's index, even
        // when earlier rows had none.
        table.rowShapes.resize(table.rows.size());
        table.rows.append(line);
        RowShape note;
        note.note = true;
        table.rowShapes.append(note);
    }
}

QString printDateLine(const QDate &today)
{
    return QStringLiteral("打印日期：") + today.toString(QStringLiteral("yyyy年MM月dd日"));
}

QVector<bool> captionedColumns(const GridModel &grid)
{
    // A column is ticked when its row-0 caption is non-empty; an empty grid ticks nothing, which
    // buildExportTable rejects.
    QVector<bool> ticked(grid.Cols(), false);
    if (grid.Rows() == 0)
        return ticked;
    for (int c = 0; c < grid.Cols(); ++c)
        ticked[c] = !grid.TextMatrix(0, c).isEmpty();
    return ticked;
}

namespace {

// Header merge over worksheet rows 4 and 5 (rows 0 and 1 of `rows`):
// runs of equal first-row captions join across, and a column whose two
// captions are equal joins down.
void mergeTwoRowHeader(QVector<QStringList> &rows, QVector<CellRange> &merges)
{
    QStringList &top = rows[0];
    QStringList &second = rows[1];
    const int k = int(top.size());
    // i counts worksheet columns from 1, so column i's caption is top[i-1]; with top
    // {"A","B","B","C"} the run starts at i 2, e reaches 3, column 3's caption is cleared,
    // {4,2,4,3} is merged and i jumps to 3.
    for (int i = 1; i <= k; ++i) {
        int e = i;
        while (e + 1 <= k && top.at(e) == top.at(i - 1)) // compare column e+1 with i
            ++e;
        if (e > i) {
            for (int t = e; t >= i + 1; --t)
                top[t - 1].clear();
            addMerge(merges, {4, i, 4, e});
            i = e;
        }
        if (top.at(i - 1) == second.at(i - 1)) {
            second[i - 1].clear();
            addMerge(merges, {4, i, 5, i});
        }
    }
}

// A row is bold when any exported cell of it is, as a formula row's code
// and name are on screen; header rows always are.
QVector<RowShape> rowShapes(const GridModel &grid, const QVector<int> &columns, int headerRows)
{
    const QVector<OutlineRow> outline = formulaOutline(grid);
    QVector<RowShape> shapes(grid.Rows());
    for (int r = 0; r < grid.Rows(); ++r) {
        RowShape &shape = shapes[r];
        if (r < headerRows) {
            shape.bold = true;
            continue;
        }
        shape.hidden = grid.RowHeight(r) == 0;
        shape.outlineLevel = outline.at(r).level;
        for (int c : columns)
            shape.bold = shape.bold || grid.boldAt(r, c);
    }
    // Runs after the first loop because a group head needs the hidden flags of the rows after it.
    for (int r = headerRows; r < grid.Rows(); ++r) {
        const int end = outline.at(r).groupEnd;
        if (end < 0)
            continue;
        bool allHidden = true;
        for (int inner = r + 1; inner <= end && allHidden; ++inner)
            allHidden = shapes.at(inner).hidden;
        shapes[r].collapsed = allHidden;
    }
    return shapes;
}

} // namespace

QString fillText(GridColor color)
{
    if (color == 0)
        return QString();
    // The low byte is red, then green, then blue: 0x00FF8000 gives "0080FF"; since 0 means no
    // fill, pure black is never written.
    const int r = int(color & 0xFF), g = int((color >> 8) & 0xFF), b = int((color >> 16) & 0xFF);
    return QStringLiteral("%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

ExportTable buildExportTable(const GridModel &grid, const QVector<bool> &ticked,
                             const QString &title, const QString &period, const QDate &today, CellColours colours)
{
    QVector<int> columns;
    // Columns past the end of ticked count as unticked.
    for (int c = 0; c < grid.Cols(); ++c)
        if (c < ticked.size() && ticked.at(c))
            columns.append(c);
    if (columns.isEmpty())
        throw ExportError(QStringLiteral("没有选择要输出的列"));

    ExportTable table;
    table.title = title;
    table.period = period;
    table.printDateLine = printDateLine(today);
    for (int c : columns) {
        table.columnWidths.append(grid.ColWidth(c) / 100.0);
        table.columnAlignments.append(grid.ColAlignment(c));
        // frozenColumns counts the exported columns up to and including the caption's column, so
        // the split falls right of it.
        if (grid.Rows() > 0 && grid.TextMatrix(0, c).trimmed() == frozenColumnCaption())
            table.frozenColumns = int(table.columnAlignments.size());
    }
    table.rows.reserve(grid.Rows());
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList row;
        row.reserve(columns.size());
        for (int c : columns)
            row.append(grid.TextMatrix(r, c));
        table.rows.append(row);
        if (colours == CellColours::Filled) {
            QStringList fills;
            for (int c : columns)
                fills.append(r < grid.FixedRows() ? QString() : fillText(grid.backColorAt(r, c)));
            table.fills.append(fills);
        }
    }
    // Capped by the row count so a grid shorter than its fixed rows does not claim header rows it
    // lacks.
    table.headerRows = qMin(grid.FixedRows(), grid.Rows());
    table.rowShapes = rowShapes(grid, columns, table.headerRows);
    // Only with at least two rows are rows[0] and rows[1] there for mergeTwoRowHeader.
    if (grid.FixedRows() == 2 && grid.Rows() >= 2)
        mergeTwoRowHeader(table.rows, table.headerMerges);
    return table;
}

} // namespace kestrova

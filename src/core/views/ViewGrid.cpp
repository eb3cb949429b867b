/*
 * Helpers that every view grid uses. They lay out captions, widths and alignments, paint formula
 * rows, copy the account columns, test for formula rows and write a grid as tab-separated text.
 */
#include "core/views/ViewGrid.h"

#include "core/grid/RedrawOff.h"
#include "core/grid/ReportColumns.h"
#include "core/report/ReportTsv.h"

#include <QStringList>

namespace kestrova {

void layoutViewGrid(GridModel &grid, const QVector<ViewColumn> &columns, int dataRows)
{
    // Redraw stays off until the scope ends, so the grid is not drawn while its shape changes.
    RedrawOffScope redrawOff(grid);
    grid.setRows(1);
    grid.setFixedCols(0);
    grid.setFixedRows(1);
    grid.setCols(int(columns.size()));
    grid.setRows(1 + dataRows);
    for (int c = 0; c < columns.size(); ++c) {
        const ViewColumn &column = columns.at(c);
        grid.setTextMatrix(0, c, column.caption);
        grid.setColWidth(c, column.width);
        grid.setColAlignment(c, column.alignment);
        grid.setFixedAlignment(c, AlignCenterCenter);
    }
    // Heights are set after the final row count, so the caption row and every data row get the
    // shown height.
    for (int r = 0; r < grid.Rows(); ++r)
        grid.setRowHeight(r, ReportRowShown);
}

void paintSummaryRow(GridModel &grid, int row, int firstCol)
{
    for (int col = firstCol; col < grid.Cols(); ++col) {
        grid.setForeColorAt(row, col, ReportColor::FormulaText);
        grid.setBackColorAt(row, col, ReportColor::FormulaBack);
        // Only firstCol and the column after it are bold. With firstCol 1 these are the account
        // code and name columns of a view.
        if (col < firstCol + 2)
            grid.setBoldAt(row, col, true);
    }
}

QString viewGridTsv(const GridModel &grid)
{
    QString out;
    for (int row = 0; row < grid.Rows(); ++row) {
        QStringList fields;
        for (int col = 0; col < grid.Cols(); ++col)
            fields << tsvCellText(grid.TextMatrix(row, col));
        out += fields.join(QLatin1Char('\t'));
        // Every line, the last included, ends with a line break.
        out += QLatin1Char('\n');
    }
    return out;
}

void copyAccountColumns(const GridModel &report, int reportRow, GridModel &view, int viewRow)
{
    view.setTextMatrix(viewRow, 0, report.TextMatrix(reportRow, ReportColumn::Sequence));
    view.setTextMatrix(viewRow, 1, report.TextMatrix(reportRow, ReportColumn::AccountCode));
    view.setTextMatrix(viewRow, 2, report.TextMatrix(reportRow, ReportColumn::AccountName));
}

bool isFormulaRow(const GridModel &report, int row)
{
    // Reads whatever the report's last column is at the time. Any text there marks the row as a
    // formula row.
    return !report.TextMatrix(row, report.Cols() - 1).isEmpty();
}

} // namespace kestrova

/*
 * Sets up the report window's two grids from their format texts. setFormatString creates the
 * columns and captions, then fixed rows and columns are set and every header cell is centred. The
 * report grid also overwrites each caption and width from the reportHeaders table, where width 0
 * hides the last two columns.
 */
#include "core/grid/ReportGridLayout.h"

#include "core/grid/ReportColumns.h"

namespace kestrova {

namespace {

struct ReportHeader {
    const char *text; // UTF-8
    int width;        // twips
};

// Header texts and widths of the report grid, column by column.
constexpr ReportHeader reportHeaders[ReportColumn::Count] = {
    {"", 400},
    {"序", 500},
    {"科目代号", 2500},
    {"科目名称", 4000},
    {"月度执行数", 1800},
    {"本年累计执行数", 1800},
    {"本年预算计划数", 1800},
    {"预算占比 %", 1200},
    {"备注", 4000},
    {"", 0},
    {"", 0},
};

void centreHeaderCells(GridModel &grid)
{
    for (int c = 0; c < grid.Cols(); ++c)
        grid.setFixedAlignment(c, AlignCenterCenter);
}

} // namespace

QString reportGridFormatText()
{
    return QStringLiteral("  |^序|<科目代号|<科目名称|>月度执行数|>本年累计执行数|>本年预算计划数|>预算占比 |<备注||");
}

QString detailGridFormatText()
{
    return QStringLiteral("序  |<单据类别  |<单据编号    |<科目代号    |<科目名称  |<日期  |<摘要  |>执行数明细  |<备注  ");
}

void 报表表格初始化(GridModel &grid)
{
    // Shrinking to the header row first drops any earlier rows, so a second call starts from an
    // empty report.
    grid.setRows(1);
    grid.setFormatString(reportGridFormatText());
    // The column of a formula row's icon must stay clickable.
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    centreHeaderCells(grid);
    grid.setColWidth(grid.Cols() - 1, 0);
    for (int c = 0; c < ReportColumn::Count; ++c) {
        // The table's texts replace the format's captions; column 7 reads 预算占比 % instead of the
        // format's caption with a trailing blank.
        grid.setTextMatrix(0, c, QString::fromUtf8(reportHeaders[c].text));
        grid.setColWidth(c, reportHeaders[c].width);
    }
}

void 明细表格初始化(GridModel &grid)
{
    grid.setFormatString(detailGridFormatText());
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setRows(1);
    centreHeaderCells(grid);
}

} // namespace kestrova

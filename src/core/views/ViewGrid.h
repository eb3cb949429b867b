#pragma once

#include "core/grid/GridModel.h"

#include <QString>
#include <QVector>

namespace kestrova {

// One column of a view grid.
struct ViewColumn {
    QString caption;
    int width = GridModel::DefaultColWidth; // twips
    int alignment = AlignLeftCenter;
};

// Prepares `grid` for a view: one fixed row holding the captions (centred),
// no fixed column, `dataRows` empty rows below, every row shown.
void layoutViewGrid(GridModel &grid, const QVector<ViewColumn> &columns, int dataRows);

// Draws row `row` of a view the way the report draws a formula row: blue text
// on light cyan from column `firstCol` to the last, the first two bold.
void paintSummaryRow(GridModel &grid, int row, int firstCol);

// A view grid as tab-separated lines: the caption row first, then one line per
// data row with every cell text (tabs and line breaks inside a cell become blanks).
QString viewGridTsv(const GridModel &grid);

// The three account columns every view starts with, taken from report row `row`.
void copyAccountColumns(const GridModel &report, int reportRow, GridModel &view, int viewRow);

// Whether report row `row` is a formula (summary) row.
bool isFormulaRow(const GridModel &report, int row);

} // namespace kestrova

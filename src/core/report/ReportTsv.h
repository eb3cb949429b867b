#pragma once

#include <QString>

namespace kestrova {

class GridModel;

// The report grid as tab-separated lines: one line per grid row, header first;
// the 11 cell texts with column 0 written as "+" (collapsed icon), "-"
// (expanded icon) or "", then the row height in twips.  Finance staff compare
// these files month to month, so the form never changes.
QString reportGridTsv(const GridModel &grid);

// One cell text as a TSV field: a tab or line break inside a cell would break
// the line structure, so each one becomes a blank.
QString tsvCellText(QString text);

} // namespace kestrova

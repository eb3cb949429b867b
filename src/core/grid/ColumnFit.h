#pragma once

#include <QVector>

namespace kestrova {

// A column that may give up width when the grid is narrower than its design,
// down to `minimum` twips.
struct ShrinkableColumn {
    int column = 0;
    int minimum = 0;
};

// The widths (twips) at which the columns fit `available` twips.  Where the
// design widths fit they are kept.  Otherwise the shrinkable columns give up
// what is missing in proportion to their width above their minimum, none
// below its minimum; the grid scrolls for the rest.
QVector<int> fittedColumnWidths(const QVector<int> &design, int available,
                                const QVector<ShrinkableColumn> &shrinkable);

} // namespace kestrova

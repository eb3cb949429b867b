/*
 * Shrinks the listed columns just enough for the grid to fit, taking from each in proportion to
 * its width above its minimum.
 */
#include "core/grid/ColumnFit.h"

#include <numeric>

namespace kestrova {

QVector<int> fittedColumnWidths(const QVector<int> &design, int available,
                                const QVector<ShrinkableColumn> &shrinkable)
{
    QVector<int> widths = design;
    // Summed in 64 bits so that wide designs cannot overflow.
    const qint64 total = std::accumulate(design.cbegin(), design.cend(), qint64(0));
    const qint64 missing = total - available;
    if (missing <= 0)
        return widths;
    // Out-of-range column indices are ignored.
    qint64 room = 0;
    for (const ShrinkableColumn &s : shrinkable) {
        if (s.column >= 0 && s.column < design.size())
            room += qMax(0, design.at(s.column) - s.minimum);
    }
    if (room <= 0)
        return widths;
    const qint64 taken = qMin(missing, room);
    for (const ShrinkableColumn &s : shrinkable) {
        if (s.column < 0 || s.column >= design.size())
            continue;
        // Example: spare widths 300 and 100 with 200 missing give cuts of 150 and 50. Rounding up
        // can take a little more than is missing.
        const int own = qMax(0, design.at(s.column) - s.minimum);
        // Rounded up, so that the columns do fit; never below the minimum.
        const int cut = int((own * taken + room - 1) / room);
        widths[s.column] = design.at(s.column) - qMin(cut, own);
    }
    return widths;
}

} // namespace kestrova

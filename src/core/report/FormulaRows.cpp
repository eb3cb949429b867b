#include "core/report/FormulaRows.h"

#include "core/grid/GridModel.h"

#include <QStringList>

#include <limits>

namespace kestrova {

namespace {

// The row number of a piece such as "3E+" or "12E)*0.5": the text before its
// first "E".  Returns false when there is none.
bool pieceRow(const QString &piece, int &row)
{
    const qsizetype e = piece.indexOf(QLatin1Char('E'));
    if (e < 0)
        return false;
    bool ok = false;
    const qint64 n = piece.left(e).trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    row = int(n);
    return true;
}

class OutlineBuilder {
public:
    explicit OutlineBuilder(const GridModel &grid)
        : m_grid(grid), m_ends(grid.Rows(), Unknown)
    {
    }

    QVector<OutlineRow> build()
    {
        QVector<OutlineRow> rows(m_grid.Rows());
        for (int r = m_grid.FixedRows(); r < m_grid.Rows(); ++r)
            rows[r].groupEnd = groupEnd(r);
        // Groups nest or stand apart, so a row's level is the number of
        // groups whose span holds it.
        for (int r = m_grid.FixedRows(); r < m_grid.Rows(); ++r) {
            const int end = rows.at(r).groupEnd;
            if (end < 0)
                continue;
            if (rows.at(r).level >= MaxOutlineLevel) {
                rows[r].groupEnd = -1;
                continue;
            }
            for (int inner = r + 1; inner <= end; ++inner)
                ++rows[inner].level;
        }
        return rows;
    }

private:
    static constexpr int Unknown = -2;

    bool headsFormula(int row) const
    {
        return m_grid.pictureAt(row, 0) != NoPicture && !m_grid.TextMatrix(row, m_grid.Cols() - 2).isEmpty();
    }

    // The last row of the group `row` heads, or -1.  References only ever
    // point below a head that forms a group, so the recursion ends.
    int groupEnd(int row)
    {
        if (m_ends.at(row) != Unknown)
            return m_ends.at(row);
        int end = -1;
        if (headsFormula(row)) {
            const QVector<int> refs = formulaReferencedRows(m_grid.TextMatrix(row, m_grid.Cols() - 2), m_grid.Rows());
            end = spanBelow(row, refs);
        }
        m_ends[row] = end;
        return end;
    }

    int spanBelow(int head, const QVector<int> &refs)
    {
        if (refs.isEmpty())
            return -1;
        QVector<bool> covered(m_grid.Rows(), false);
        int last = head;
        for (int ref : refs) {
            if (ref <= head)
                return -1;
            const int inner = groupEnd(ref);
            const int to = inner < 0 ? ref : inner;
            for (int r = ref; r <= to; ++r)
                covered[r] = true;
            last = qMax(last, to);
        }
        for (int r = head + 1; r <= last; ++r)
            if (!covered.at(r))
                return -1;
        return last;
    }

    const GridModel &m_grid;
    QVector<int> m_ends;
};

} // namespace

QVector<int> formulaReferencedRows(const QString &formula, int rowCount)
{
    QVector<int> rows;
    const QStringList pieces = formula.split(QLatin1Char('R'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (const QString &piece : pieces) {
        if (piece.isEmpty() || piece.contains(QLatin1Char('(')))
            continue;
        int n = 0;
        if (!pieceRow(piece, n) || n < 1 || n >= rowCount)
            break;
        rows.append(n);
    }
    return rows;
}

QVector<OutlineRow> formulaOutline(const GridModel &grid)
{
    return OutlineBuilder(grid).build();
}

} // namespace kestrova

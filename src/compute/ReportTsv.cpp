/*
 * Prints a report grid as TSV. Each grid row gives one line: a tree marker in place of the first
 * column, the text of each other cell, and then the row's height.
 */
#include "compute/ReportTsv.h"

#include "report/GridModel.h"

#include <QStringList>

namespace kestrova {

QString reportGridTsv(const GridModel &grid)
{
    QString out;
    for (int row = 0; row < grid.Rows(); ++row) {
        QStringList fields;
        for (int col = 0; col < grid.Cols(); ++col) {
            if (col == 0) {
                const int picture = grid.pictureAt(row, 0);
                // Column 0 holds only the expand picture: "+" when collapsed, "-" when expanded,
                // empty otherwise.
                fields << (picture == PictureCollapsed ? QStringLiteral("+")
                                                       : picture == PictureExpanded ? QStringLiteral("-") : QString());
                continue;
            }
            // A tab or line break inside a cell would break the line structure.
            QString text = grid.TextMatrix(row, col);
            // Each character is replaced on its own, so a CR LF pair becomes two blanks here.
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            text.replace(QLatin1Char('\r'), QLatin1Char(' '));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            fields << text;
        }
        fields << QString::number(grid.RowHeight(row));
        out += fields.join(QLatin1Char('\t'));
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace kestrova

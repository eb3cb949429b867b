/*
 * Writes a report grid as tab-separated text: one newline-ended line per grid row from the header
 * down, column 0 as a collapse marker, and the row height last.
 */
#include "core/report/ReportTsv.h"

#include "core/grid/GridModel.h"

#include <QStringList>

namespace kestrova {

QString reportGridTsv(const GridModel &grid)
{
    QString out;
    for (int row = 0; row < grid.Rows(); ++row) {
        QStringList fields;
        for (int col = 0; col < grid.Cols(); ++col) {
            if (col == 0) {
                // A picture other than the two icons, or no picture, gives an empty field.
                const int picture = grid.pictureAt(row, 0);
                fields << (picture == PictureCollapsed ? QStringLiteral("+")
                                                       : picture == PictureExpanded ? QStringLiteral("-") : QString());
                continue;
            }
            fields << tsvCellText(grid.TextMatrix(row, col));
        }
        fields << QString::number(grid.RowHeight(row));
        out += fields.join(QLatin1Char('\t'));
        out += QLatin1Char('\n');
    }
    return out;
}

QString tsvCellText(QString text)
{
    // Each tab, CR or LF becomes exactly one blank, so a cell keeps its length.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace kestrova

#pragma once

#include <QByteArray>
#include <QString>

namespace kestrova {

struct ExportTable;
class XlsxStyles;

// The text the spreadsheet shows for worksheet column `column` (1 -> "A").
QString columnLetters(int column);

// Writes `table` into a worksheet part.  With `existingPart` empty a new
// worksheet is made; otherwise that worksheet's used block is cleared (cell
// values and formats, merges, conditional formats) and rewritten while the
// rest of it - views, page setup, widths of other columns - stays.
// Throws ExportError.
QByteArray renderWorksheet(const QByteArray &existingPart, const QString &partName,
                           const ExportTable &table, XlsxStyles &styles);

} // namespace kestrova

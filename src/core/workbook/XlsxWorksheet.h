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
// rest of it - other view settings, margins, widths of other columns - stays;
// panes, outline and page setup are the export's (applySheetPrintSetup).
// `date1904`: the workbook counts days from 1904 (as workbooks made on a
// Macintosh may), so date serials are shifted to match.  Throws ExportError.
//
// `drawing`: the relationship id of a drawing (a chart) the sheet is to show
// instead of the one it shows now, whose id comes back in replacedRelId.
struct WorksheetDrawing {
    QString relId;
    QString replacedRelId;
};
QByteArray renderWorksheet(const QByteArray &existingPart, const QString &partName,
                           const ExportTable &table, XlsxStyles &styles, bool date1904 = false,
                           WorksheetDrawing *drawing = nullptr);

} // namespace kestrova

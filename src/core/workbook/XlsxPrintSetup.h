#pragma once

#include <QString>

#include <pugixml.hpp>

namespace kestrova {

struct ExportTable;

// Makes a written worksheet ready to read and to hand on: panes frozen below
// the column header and right of the account name, rows grouped under their
// formula rows (heads above), and the printout on A4 landscape, one page
// wide, centred, with the print date and "page N of M" in the footer.
// Settings of an existing sheet that the export does not own (margins, the
// printer part, other view settings) stay; page breaks of the old block go.
void applySheetPrintSetup(pugi::xml_node worksheet, const ExportTable &table);

// The print titles of a sheet, as the workbook's defined name holds them:
// the heading rows and the column header, "'月度Orvanta'!$1:$4".
QString printTitlesReference(const QString &sheetName, const ExportTable &table);

// The footer: the print date left, "第 &P 页，共 &N 页" in the middle.
QString printFooter(const ExportTable &table);

} // namespace kestrova

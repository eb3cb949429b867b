#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kestrova {

class GridModel;

// One export of a grid into a worksheet: what the export window's "输出"
// hands over, and what the headless commands fill in themselves.
struct GridExportRequest {
    const GridModel *grid = nullptr;
    QVector<bool> ticked;   // per grid column: exported or not
    QString caption;        // document title, cell A1
    QString sheetName;
    QString period;         // period line, cell A2
    QString path;           // the workbook file
    QStringList notes;      // lines after the grid (appendNoteLines)
    QDate today = QDate::currentDate();
};

// Writes the grid into the worksheet and saves the workbook.  Everything that
// can be checked is checked before the file is touched; the save is atomic.
// Throws ExportError with the description the user reads.
void exportGridToWorkbook(const GridExportRequest &request);

} // namespace kestrova

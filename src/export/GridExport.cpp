/*
 * Checks the sheet name before any other work, throwing ExportError on a problem. It then builds
 * an ExportTable from the grid's ticked columns and checks the path. Finally it puts the sheet
 * into the workbook read from that path and saves it back there.
 */
#include "export/GridExport.h"

#include "export/ExportError.h"
#include "export/ExportTable.h"
#include "export/SheetName.h"
#include "export/XlsxWorkbook.h"

namespace kestrova {

void exportGridToWorkbook(const GridExportRequest &request)
{
    const QString problem = sheetNameProblem(request.sheetName);
    if (!problem.isEmpty())
        throw ExportError(problem);
    const ExportTable table =
        buildExportTable(*request.grid, request.ticked, request.caption, request.period, request.today);
    checkWorkbookPath(request.path);
    XlsxWorkbook workbook(request.path);
    workbook.putSheet(request.sheetName, table);
    workbook.save(request.path);
}

} // namespace kestrova

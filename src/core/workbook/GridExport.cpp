#include "core/workbook/GridExport.h"

#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/SheetName.h"
#include "core/workbook/XlsxWorkbook.h"

namespace kestrova {

void exportGridToWorkbook(const GridExportRequest &request)
{
    const QString problem = sheetNameProblem(request.sheetName);
    if (!problem.isEmpty())
        throw ExportError(problem);
    ExportTable table =
        buildExportTable(*request.grid, request.ticked, request.caption, request.period, request.today);
    appendNoteLines(table, request.notes);
    checkWorkbookPath(request.path);
    XlsxWorkbook workbook(request.path);
    workbook.putSheet(request.sheetName, table);
    workbook.save(request.path);
}

} // namespace kestrova

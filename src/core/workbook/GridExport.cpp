/*
 * Exports a grid into one named worksheet of a workbook file. The sheet name, the table and the
 * path are checked or built before the run lock is taken and the workbook is read, changed and
 * saved.
 */
#include "core/workbook/GridExport.h"

#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/SheetName.h"
#include "core/workbook/WorkbookLock.h"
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
    // A batch into the same workbook would save over this sheet.
    const WorkbookRunLock lock(request.path, WorkbookRunLock::SheetWaitMs);
    // The workbook is read under the lock, so no other run's save can land between this read and
    // the save below.
    XlsxWorkbook workbook(request.path);
    workbook.putSheet(request.sheetName, table);
    workbook.save(request.path);
}

} // namespace kestrova

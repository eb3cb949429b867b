/*
 * Writes grids and view sheets into workbooks for the command line. The report and detail commands
 * go through writeGridForCli, each with its own default sheet name. Views are first turned into a
 * ViewSheet by viewSheetForCli and then written by writeViewSheetForCli. Each writer catches
 * ExportError, reports it on the error stream and returns 1; on success it names the sheet written
 * and returns 0.
 */
#include "cli/XlsxOutput.h"

#include "cli/CliText.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportPeriod.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/GridExport.h"
#include "core/workbook/ViewExport.h"
#include "core/views/ViewRun.h"
#include "core/grid/GridModel.h"

#include <QTextStream>

namespace kestrova::cli {

int writeGridForCli(const CliXlsxOption &option, const GridModel &grid, const QString &defaultSheet,
                    const QString &title, const QString &period, QTextStream &err, const QStringList &notes)
{
    GridExportRequest request;
    request.grid = &grid;
    request.ticked = captionedColumns(grid);
    request.caption = title;
    // An empty option.sheet means no sheet was named, so the caller's default name is used.
    request.sheetName = option.sheet.isEmpty() ? defaultSheet : option.sheet;
    request.period = period;
    request.notes = notes;
    request.path = option.file;
    try {
        exportGridToWorkbook(request);
    } catch (const ExportError &e) {
        err << "kestrova-report: " << QStringLiteral("输出到Execl失败: ") << e.description() << "\n";
        return 1;
    }
    err << "kestrova-report: " << CliText::tr("wrote worksheet %1 of %2").arg(request.sheetName, option.file) << "\n";
    return 0;
}

int writeReportGridForCli(const CliXlsxOption &option, const QString &deptName, const QString &year,
                          const QString &month, const GridModel &grid, QTextStream &err)
{
    return writeGridForCli(option, grid, QStringLiteral("月度Orvanta"), QStringLiteral("部门：") + deptName,
                           exportPeriodLine(year, month), err);
}

int writeDetailGridForCli(const CliXlsxOption &option, const QString &title, const QString &year,
                          const QString &month, const GridModel &grid, QTextStream &err)
{
    return writeGridForCli(option, grid, QStringLiteral("月度Orvanta明细"), title, exportPeriodLine(year, month), err);
}

ViewSheet viewSheetForCli(ViewKind kind, const ViewResult &result, const QString &year, const QString &month,
                          const GridModel &grid, const QString &chartAccount)
{
    ViewSheetRequest request;
    request.kind = kind;
    request.view = &grid;
    request.result = &result;
    // The month goes through toInt, so month text that is not a number gives 0.
    request.reportMonth = month.toInt();
    request.chartAccount = chartAccount;
    request.title = QStringLiteral("部门：") + result.deptName;
    // viewPeriodLine is used instead of exportPeriodLine, so the line can carry the view's note
    // after the period.
    request.period = viewPeriodLine(result, year, month);
    return buildViewSheet(request);
}

int writeViewSheetForCli(const CliXlsxOption &option, ViewKind kind, const ViewSheet &sheet, QTextStream &err)
{
    // As in writeGridForCli, an empty option.sheet means the view's own title names the worksheet.
    const QString name = option.sheet.isEmpty() ? viewTitle(kind) : option.sheet;
    try {
        writeViewSheet(option.file, name, sheet);
    } catch (const ExportError &e) {
        err << "kestrova-report: " << QStringLiteral("输出到Execl失败: ") << e.description() << "\n";
        return 1;
    }
    err << "kestrova-report: " << CliText::tr("wrote worksheet %1 of %2").arg(name, option.file) << "\n";
    return 0;
}

} // namespace kestrova::cli

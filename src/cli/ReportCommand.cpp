/*
 * Runs the report command: it computes the department report, then prints the grid as TSV on
 * stdout unless --xlsx or --pdf asks for files, in which case it writes each one requested.
 */
#include "cli/DepartmentReport.h"
#include "cli/PdfOption.h"
#include "core/workbook/ExportPeriod.h"

#include "core/report/ReportTsv.h"

namespace kestrova::cli {

int runReportCommand(CliContext &context)
{
    DepartmentReport report;
    if (!computeDepartmentReport(context, report))
        return ExitRunFailed;
    const CliXlsxOption xlsx = xlsxOptionOf(context);
    const QString pdf = context.command.value(QStringLiteral("pdf"));
    if (!xlsx.requested() && pdf.isEmpty()) {
        context.out << reportGridTsv(report.grid);
        return ExitSuccess;
    }
    int code = ExitSuccess;
    if (xlsx.requested())
        code = writeReportGridForCli(xlsx, report.run.deptName, report.year, report.month, report.grid, context.err);
    // The PDF is written even when the workbook failed; qMax keeps the worse of the two exit
    // codes.
    if (!pdf.isEmpty())
        code = qMax(code, writeGridPdfForCli(pdf, report.grid, QStringLiteral("部门：") + report.run.deptName,
                                             exportPeriodLine(report.year, report.month), context.err));
    return code;
}

} // namespace kestrova::cli

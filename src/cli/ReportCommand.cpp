#include "cli/DepartmentReport.h"

#include "core/report/ReportTsv.h"

namespace kestrova::cli {

int runReportCommand(CliContext &context)
{
    DepartmentReport report;
    if (!computeDepartmentReport(context, report))
        return ExitRunFailed;
    const CliXlsxOption xlsx = xlsxOptionOf(context);
    if (xlsx.requested())
        return writeReportGridForCli(xlsx, report.run.deptName, report.year, report.month, report.grid, context.err);
    context.out << reportGridTsv(report.grid);
    return ExitSuccess;
}

} // namespace kestrova::cli

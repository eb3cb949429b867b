#include "cli/CommandSupport.h"

#include "core/workbook/BatchExport.h"
#include "core/workbook/ExportError.h"

namespace kestrova::cli {

int runBatchCommand(CliContext &context)
{
    BatchRequest request;
    request.year = context.command.value(QStringLiteral("year"));
    request.month = context.command.value(QStringLiteral("month"));
    request.path = context.command.value(QStringLiteral("xlsx"));
    request.deptCodes = context.command.values(QStringLiteral("dept"));
    const std::unique_ptr<Database> db = openCliDatabaseOrReport(context);
    if (!db)
        return ExitRunFailed;

    BatchOutcome outcome;
    try {
        outcome = runBatchExport(*db, request, [&context](const QString &line) {
            context.err << line << "\n";
            context.err.flush();
        });
    } catch (const ExportError &e) {
        reportCliProblem(context, QStringLiteral("输出到Execl失败: ") + e.description());
        return ExitRunFailed;
    } catch (const DbError &e) {
        reportCliProblem(context, e.description());
        return ExitRunFailed;
    }

    context.err << QStringLiteral("写入 %1 个工作表到 %2；跳过 %3 个部门")
                       .arg(outcome.sheets.size())
                       .arg(request.path)
                       .arg(outcome.skipped.size())
                << "\n";
    for (const BatchSkip &skip : outcome.skipped)
        context.err << "  " << skip.deptCode << (skip.deptName.isEmpty() ? QString() : QLatin1Char(' ') + skip.deptName)
                    << ": " << skip.reason << "\n";
    if (outcome.sheets.isEmpty()) {
        context.err << QStringLiteral("没有可输出的部门，文件未写入") << "\n";
        return ExitRunFailed;
    }
    return ExitSuccess;
}

} // namespace kestrova::cli

#include "cli/CommandSupport.h"
#include "cli/TerminalText.h"

#include "core/workbook/BatchExport.h"
#include "core/workbook/ExportError.h"

namespace kestrova::cli {

namespace {

const char *const batchUsage =
    "usage: kestrova-report [--db CONN] batch --year YYYY --month MM --xlsx FILE [--dept CODE ...]\n";

// Returns an error text, empty when the arguments are complete and valid.
QString parseBatchArgs(const QStringList &args, BatchRequest &out)
{
    QString problem = parseCliOptions(
        args, {listOption("--dept", out.deptCodes, QStringLiteral("--dept needs at least one department code")),
               valueOption("--year", out.year),
               valueOption("--month", out.month),
               valueOption("--xlsx", out.path)});
    if (!problem.isEmpty())
        return problem;
    if (out.year.isEmpty() || out.month.isEmpty() || out.path.isEmpty())
        return QStringLiteral("batch needs --year YYYY --month MM --xlsx FILE");
    return checkCliPeriod(out.year, out.month);
}

} // namespace

int runBatchCommand(CliContext &context, const QStringList &args)
{
    BatchRequest request;
    const QString problem = parseBatchArgs(args, request);
    if (!problem.isEmpty()) {
        context.err << "kestrova-report: " << problem << "\n" << batchUsage;
        return 2;
    }
    const std::unique_ptr<Database> db = openCliDatabaseOrReport(context);
    if (!db)
        return 1;

    BatchOutcome outcome;
    try {
        outcome = runBatchExport(*db, request, [&context](const QString &line) {
            context.err << terminalSafe(line) << "\n";
            context.err.flush();
        });
    } catch (const ExportError &e) {
        context.err << "kestrova-report: " << QStringLiteral("输出到Execl失败: ") << e.description() << "\n";
        return 1;
    } catch (const DbError &e) {
        context.err << "kestrova-report: " << e.description() << "\n";
        return 1;
    }

    context.err << QStringLiteral("写入 %1 个工作表到 %2；跳过 %3 个部门")
                       .arg(outcome.sheets.size())
                       .arg(terminalSafe(request.path))
                       .arg(outcome.skipped.size())
                << "\n";
    for (const BatchSkip &skip : outcome.skipped)
        context.err << "  " << terminalSafe(skip.deptCode)
                    << (skip.deptName.isEmpty() ? QString() : QLatin1Char(' ') + terminalSafe(skip.deptName)) << ": "
                    << terminalSafe(skip.reason) << "\n";
    if (outcome.sheets.isEmpty()) {
        context.err << QStringLiteral("没有可输出的部门，文件未写入") << "\n";
        return 1;
    }
    return 0;
}

} // namespace kestrova::cli

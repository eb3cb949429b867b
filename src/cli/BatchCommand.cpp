#include "cli/Commands.h"

#include "export/BatchExport.h"
#include "export/ExportError.h"

#include <QRegularExpression>

namespace kestrova::cli {

namespace {

const char *const batchUsage =
    "usage: kestrova-report [--db CONN] batch --year YYYY --month MM --xlsx FILE [--dept CODE ...]\n";

// Returns an error text, empty when the arguments are complete and valid.
QString parseBatchArgs(const QStringList &args, BatchRequest &out)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--dept")) {
            // --dept takes one or more codes, up to the next option.
            qsizetype j = i + 1;
            while (j < args.size() && !args.at(j).startsWith(QLatin1String("--")))
                out.deptCodes.append(args.at(j++));
            if (j == i + 1)
                return QStringLiteral("--dept needs at least one department code");
            i = j - 1;
            continue;
        }
        if (i + 1 >= args.size())
            return QStringLiteral("option %1 needs a value").arg(a);
        const QString value = args.at(++i);
        if (a == QLatin1String("--year"))
            out.year = value;
        else if (a == QLatin1String("--month"))
            out.month = value;
        else if (a == QLatin1String("--xlsx"))
            out.path = value;
        else
            return QStringLiteral("unknown option %1").arg(a);
    }
    if (out.year.isEmpty() || out.month.isEmpty() || out.path.isEmpty())
        return QStringLiteral("batch needs --year YYYY --month MM --xlsx FILE");
    if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(out.year).hasMatch())
        return QStringLiteral("--year must be four digits");
    bool ok = false;
    const int month = out.month.toInt(&ok);
    if (!ok || month < 1 || month > 12)
        return QStringLiteral("--month must be 01 to 12");
    out.month = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    return {};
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
    std::unique_ptr<Database> db;
    try {
        db = openCliDatabase(context);
    } catch (const DbError &e) {
        context.err << "kestrova-report: " << e.description() << "\n";
        return 1;
    }

    BatchOutcome outcome;
    try {
        outcome = runBatchExport(*db, request, [&context](const QString &line) {
            context.err << line << "\n";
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
                       .arg(request.path)
                       .arg(outcome.skipped.size())
                << "\n";
    for (const BatchSkip &skip : outcome.skipped)
        context.err << "  " << skip.deptCode << (skip.deptName.isEmpty() ? QString() : QLatin1Char(' ') + skip.deptName)
                    << ": " << skip.reason << "\n";
    if (outcome.sheets.isEmpty()) {
        context.err << QStringLiteral("没有可输出的部门，文件未写入") << "\n";
        return 1;
    }
    return 0;
}

} // namespace kestrova::cli

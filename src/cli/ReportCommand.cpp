#include "cli/Commands.h"

#include "compute/StatisticsRun.h"
#include "compute/ReportTsv.h"
#include "export/CliXlsxOption.h"
#include "foundation/Messenger.h"
#include "report/GridModel.h"

#include <QRegularExpression>

namespace kestrova::cli {

namespace {

// What the window would show in a message box goes to stderr.
class StderrMessenger : public Messenger {
public:
    explicit StderrMessenger(QTextStream &err) : m_err(err) {}
    void inform(const QString &text, const QString &, MessageIcon) override
    {
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_err << line << "\n";
    }
    bool askYesNo(const QString &text, const QString &caption) override
    {
        inform(text, caption, MessageIcon::Information);
        return false;
    }

private:
    QTextStream &m_err;
};

struct ReportArgs {
    QString dept;
    QString year;
    QString month;
};

// Returns an error text, empty when the arguments are complete and valid.
QString parseReportArgs(const QStringList &args, ReportArgs &out)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (i + 1 >= args.size())
            return QStringLiteral("option %1 needs a value").arg(a);
        const QString value = args.at(++i);
        if (a == QLatin1String("--dept"))
            out.dept = value;
        else if (a == QLatin1String("--year"))
            out.year = value;
        else if (a == QLatin1String("--month"))
            out.month = value;
        else
            return QStringLiteral("unknown option %1").arg(a);
    }
    if (out.dept.isEmpty() || out.year.isEmpty() || out.month.isEmpty())
        return QStringLiteral("report needs --dept CODE --year YYYY --month MM");
    if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(out.year).hasMatch())
        return QStringLiteral("--year must be four digits");
    bool ok = false;
    const int month = out.month.toInt(&ok);
    if (!ok || month < 1 || month > 12)
        return QStringLiteral("--month must be 01 to 12");
    out.month = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    return QString();
}

} // namespace

int runReportCommand(CliContext &context, const QStringList &commandArgs)
{
    QStringList args = commandArgs;
    CliXlsxOption xlsx;
    ReportArgs report;
    QString problem = takeXlsxOption(args, xlsx);
    if (problem.isEmpty())
        problem = parseReportArgs(args, report);
    if (!problem.isEmpty()) {
        context.err << "kestrova-report: " << problem << "\n";
        return 2;
    }
    std::unique_ptr<Database> db;
    try {
        db = openCliDatabase(context);
    } catch (const DbError &e) {
        context.err << "kestrova-report: " << e.description() << "\n";
        return 1;
    }
    StderrMessenger messenger(context.err);
    GridModel grid;
    const RunResult result = runReportForDepartment(*db, report.dept, report.year, report.month, grid, messenger);
    if (result.outcome != RunOutcome::Completed)
        return 1;
    if (xlsx.requested())
        return writeReportGridForCli(xlsx, *db, report.dept, report.year, report.month, grid, context.err);
    context.out << reportGridTsv(grid);
    return 0;
}

} // namespace kestrova::cli

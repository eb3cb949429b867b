/*
 * Writes the generated demo company to a new file, either as a SQLite database or as a T-SQL
 * script. Both commands check their path first, then hand writeDemo a lambda that calls the
 * generator. writeDemo reads the options into DemoArguments, refuses a --year and --history pair
 * that starts too early, runs the lambda, and reports the years, scale and seed written.
 */
#include "cli/CliText.h"
#include "cli/CommandSupport.h"

#include "demo/DemoGenerator.h"

#include <QDate>
#include <QFileInfo>

#include <stdexcept>

namespace kestrova::cli {

namespace {

// The values were checked by the command table.
struct DemoArguments {
    QString path;
    int scale = 1;
    quint32 seed = 1;
    int year = QDate::currentDate().year();
    demo::DemoOptions options;

    // The first positional argument is the path, so the command must have one. Options left unset
    // keep the member defaults, and the year defaults to the current year when the object is
    // built.
    explicit DemoArguments(const ParsedCommand &command) : path(command.arguments.first())
    {
        options.realistic = command.isSet(QStringLiteral("realistic"));
        if (command.isSet(QStringLiteral("history")))
            options.historyYears = command.value(QStringLiteral("history")).toInt();
        if (command.isSet(QStringLiteral("scale")))
            scale = command.value(QStringLiteral("scale")).toInt();
        if (command.isSet(QStringLiteral("seed")))
            seed = command.value(QStringLiteral("seed")).toUInt();
        if (command.isSet(QStringLiteral("year")))
            year = command.value(QStringLiteral("year")).toInt();
    }
};

template <typename Write>
int writeDemo(CliContext &context, Write write)
{
    // Example: --year 2026 with --history 2 covers 2024 to 2026, the range the success line
    // prints. A range starting below demoFirstReportYear stops as a usage error before any file is
    // touched.
    const DemoArguments a(context.command);
    // Each option alone was checked by the command table; together they must
    // not reach before the first report year.
    if (a.year - a.options.historyYears < demo::demoFirstReportYear)
        return reportUsageError(context, CliText::tr("--history %1 reaches before %2 from the year %3")
                                             .arg(a.options.historyYears)
                                             .arg(demo::demoFirstReportYear)
                                             .arg(a.year));
    try {
        write(a);
    } catch (const std::exception &e) {
        reportCliProblem(context, QString::fromStdString(e.what()));
        return ExitRunFailed;
    }
    // Printed only after the write returned, with the command's name taken from its spec.
    context.out << CliText::tr("%1: wrote %2 (years %3 to %4, scale %5, seed %6)")
                       .arg(context.command.spec->name(), a.path)
                       .arg(a.year - a.options.historyYears)
                       .arg(a.year)
                       .arg(a.scale)
                       .arg(a.seed)
                << "\n";
    return ExitSuccess;
}

} // namespace

int runDemoCreateCommand(CliContext &context)
{
    const QString path = context.command.arguments.first();
    // An existing path is refused before anything is generated.
    if (QFileInfo::exists(path))
        return reportUsageError(context, CliText::tr("%1 already exists; remove it or choose another path").arg(path));
    return writeDemo(context, [](const DemoArguments &a) {
        demo::createDemoDatabase(a.path, a.scale, a.seed, a.year, a.options);
    });
}

int runDemoTsqlCommand(CliContext &context)
{
    // Whatever is there may be worth more than a demo script: a file is
    // replaced only when asked.
    const QString path = context.command.arguments.first();
    if (QFileInfo::exists(path) && !context.command.isSet(QStringLiteral("force")))
        return reportUsageError(
            context, CliText::tr("%1 already exists; add --force to replace it, or choose another path").arg(path));
    return writeDemo(context, [](const DemoArguments &a) {
        demo::writeDemoTsql(a.path, a.scale, a.seed, a.year, a.options);
    });
}

} // namespace kestrova::cli

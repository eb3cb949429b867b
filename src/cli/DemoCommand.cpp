#include "cli/Commands.h"

#include "demo/DemoGenerator.h"

#include <QDate>
#include <QFileInfo>

#include <stdexcept>

namespace kestrova::cli {

namespace {

const char *const demoUsage =
    "usage: kestrova-report demo create <path> [--scale N] [--seed S] [--year Y]\n"
    "       kestrova-report demo tsql <file> [--scale N] [--seed S] [--year Y] [--force]\n"
    "  --scale N  multiplies the documents (1 to 100, default 1)\n"
    "  --seed S   varies amounts, days and names (0 to 4294967295, default 1)\n"
    "  --year Y   the current report year; the demo covers it and the two before (default: this year)\n"
    "  --force    demo tsql replaces an existing file (demo create never replaces one)\n";

struct DemoArguments {
    QString action;
    QString path;
    int scale = 1;
    quint32 seed = 1;
    int year = QDate::currentDate().year();
    bool force = false;
};

// Returns an empty text on success, else what is wrong with the arguments.
QString parse(const QStringList &args, DemoArguments &out)
{
    if (args.isEmpty())
        return QStringLiteral("demo needs an action: create or tsql");
    out.action = args.first();
    if (out.action != QLatin1String("create") && out.action != QLatin1String("tsql"))
        return QStringLiteral("unknown demo action %1").arg(out.action);
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--force")) {
            if (out.action != QLatin1String("tsql"))
                return QStringLiteral("--force is for demo tsql only; demo create never replaces a file");
            out.force = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            if (i + 1 >= args.size())
                return QStringLiteral("%1 needs a value").arg(arg);
            const QString value = args.at(++i);
            bool ok = false;
            if (arg == QLatin1String("--scale")) {
                out.scale = value.toInt(&ok);
                if (!ok || out.scale < 1 || out.scale > demo::demoMaxScale)
                    return QStringLiteral("--scale must be a whole number from 1 to %1, not %2").arg(demo::demoMaxScale).arg(value);
            } else if (arg == QLatin1String("--seed")) {
                out.seed = value.toUInt(&ok);
                if (!ok)
                    return QStringLiteral("--seed must be a whole number from 0 to 4294967295, not %1").arg(value);
            } else if (arg == QLatin1String("--year")) {
                out.year = value.toInt(&ok);
                if (!ok || out.year < demo::demoMinYear || out.year > demo::demoMaxYear)
                    return QStringLiteral("--year must lie between %1 and %2, not %3")
                        .arg(demo::demoMinYear).arg(demo::demoMaxYear).arg(value);
            } else {
                return QStringLiteral("unknown option %1").arg(arg);
            }
        } else if (out.path.isEmpty()) {
            out.path = arg;
        } else {
            return QStringLiteral("unexpected argument %1").arg(arg);
        }
    }
    if (out.path.isEmpty())
        return QStringLiteral("demo %1 needs the path of the file to write").arg(out.action);
    // Whatever is there may be worth more than a demo: a file is replaced only when asked.
    if (QFileInfo::exists(out.path) && !out.force)
        return out.action == QLatin1String("tsql")
            ? QStringLiteral("%1 already exists; add --force to replace it, or choose another path").arg(out.path)
            : QStringLiteral("%1 already exists; remove it or choose another path").arg(out.path);
    return {};
}

} // namespace

int runDemoCommand(CliContext &context, const QStringList &args)
{
    DemoArguments a;
    const QString problem = parse(args, a);
    if (!problem.isEmpty()) {
        context.err << "kestrova-report: " << problem << "\n" << demoUsage;
        return 2;
    }
    try {
        if (a.action == QLatin1String("create"))
            demo::createDemoDatabase(a.path, a.scale, a.seed, a.year);
        else
            demo::writeDemoTsql(a.path, a.scale, a.seed, a.year);
    } catch (const std::exception &e) {
        context.err << "kestrova-report: " << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
    context.out << "demo " << a.action << ": wrote " << a.path << " (years " << a.year - 2 << " to " << a.year
                << ", scale " << a.scale << ", seed " << a.seed << ")\n";
    return 0;
}

} // namespace kestrova::cli

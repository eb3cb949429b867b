// Times the views of the busiest leaf department of the demo against one
// report of the same department and month: the twelve-month view reads each
// source once for all months, so it should cost no more than about two
// reports (one report is part of it).
//
//   bench_views [--scales 1,10] [--year 2026] [--month 12] [--repeat 5] [--dept CODE]
#include "core/common/Messenger.h"
#include "core/database/Connection.h"
#include "core/database/CountingDatabase.h"
#include "core/grid/GridModel.h"
#include "core/report/StatisticsRun.h"
#include "core/views/ViewRun.h"
#include "demo/DemoGenerator.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kestrova;
using kestrova::bench::medianMs;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> scales{1, 10};
    QString year = QStringLiteral("2026");
    QString month = QStringLiteral("12");
    QString dept = QStringLiteral("010501"); // the busiest leaf department of the demo
    int repeat = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--scales")) {
            scales.clear();
            for (const QString &s : args[i + 1].split(QLatin1Char(',')))
                scales << s.toInt();
        } else if (args[i] == QLatin1String("--year")) {
            year = args[i + 1];
        } else if (args[i] == QLatin1String("--month")) {
            month = args[i + 1];
        } else if (args[i] == QLatin1String("--repeat")) {
            repeat = qMax(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--dept")) {
            dept = args[i + 1];
        }
    }

    QTemporaryDir dir;
    std::printf("%-6s %-8s %-8s %10s %10s %7s %11s\n", "scale", "dept", "view", "view ms", "report ms", "ratio",
                "statements");
    for (const int scale : scales) {
        const QString path = dir.filePath(QStringLiteral("demo-%1.sqlite").arg(scale));
        demo::createDemoDatabase(path, scale, 1, year.toInt());
        auto db = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + path);
        CountingDatabase counting(*db);
        RecordingMessenger messages;
        GridModel grid;
        const double reportMs = medianMs(repeat, [&] { runReportForDepartment(*db, dept, year, month, grid, messages); });
        for (const ViewKind kind : {ViewKind::Trend, ViewKind::Pace, ViewKind::Compare}) {
            ViewResult result;
            const double viewMs = medianMs(repeat, [&] {
                counting.reset();
                result = runViewForDepartment(counting, ViewRequest{.kind = kind, .period = ReportPeriod{year, month}, .throughDecember = true}, dept, grid,
                                              messages);
            });
            std::printf("%-6d %-8s %-8s %10.1f %10.1f %7.2f %11d%s\n", scale, qPrintable(dept),
                        qPrintable(viewCommandWord(kind)), viewMs, reportMs, reportMs > 0 ? viewMs / reportMs : 0.0,
                        counting.count(), result.outcome == RunOutcome::Completed ? "" : "  (did not complete)");
        }
    }
    return 0;
}

// The round-trip cost of talking to SQL Server the way the program does: the
// report of the busiest leaf department, the roll-up of the company and the
// month-end batch, through FreeTDS to the TDS test server with 0, 1 and 20 ms
// of latency per statement (20 ms: a wide-area link to head office), each
// beside the same work on the embedded demo database.
//
//   bench_tds [--year 2026] [--month 06] [--repeat 3] [--latencies 0,1,20]
//
// The TDS test server runs on 127.0.0.1 for the length of the benchmark.
#include "BenchSupport.h"
#include "TdsServer.h"

#include "core/common/Messenger.h"
#include "core/database/Connection.h"
#include "core/database/CountingDatabase.h"
#include "core/grid/GridModel.h"
#include "core/report/StatisticsRun.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupRun.h"
#include "core/rollup/RollupScope.h"
#include "core/workbook/BatchExport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace kestrova;

namespace {

// Result of timing one piece of work: `ms` is the median over `Work::repeat` runs. `statements` is
// read once all runs have finished, and the counter is reset at the start of each run, so it holds
// the statement count of the last run only.
struct Measure {
    double ms = 0;
    int statements = 0;
};

// Inputs shared by report, rollup and batch. `dept` stays empty until main fills it from
// busiestLeaf. `workbook` is the output path that batch overwrites on every repetition.
struct Work {
    QString year;
    QString month;
    QString dept;
    QString workbook;
    int repeat = 3;
};

// Each repetition gets a fresh grid, but one RecordingMessenger collects the messages of all
// repetitions. The same `Work` is passed for SQLite and for every TDS latency, so each output row
// compares identical work.
Measure report(Database &db, const Work &work)
{
    CountingDatabase counting(db);
    RecordingMessenger messages;
    Measure m;
    m.ms = bench::medianMs(work.repeat, [&] {
        counting.reset();
        GridModel grid;
        runReportForDepartment(counting, work.dept, work.year, work.month, grid, messages);
    });
    m.statements = counting.count();
    return m;
}

// A new StatisticsLeafReports is built inside every repetition, so no leaf report computed in one
// run is reused by the next. The roll-up always starts from department "01", whatever `work.dept`
// holds.
Measure rollup(Database &db, const Work &work)
{
    CountingDatabase counting(db);
    Measure m;
    m.ms = bench::medianMs(work.repeat, [&] {
        counting.reset();
        StatisticsLeafReports reports(counting, ReportPeriod{work.year, work.month});
        GridModel grid;
        runRollup(counting, QStringLiteral("01"), RollupAccess{true, QString()}, reports, grid);
    });
    m.statements = counting.count();
    return m;
}

// Writes the batch workbook to `work.workbook` on each repetition; the progress callback ignores
// the text it is given.
Measure batch(Database &db, const Work &work)
{
    CountingDatabase counting(db);
    Measure m;
    m.ms = bench::medianMs(work.repeat, [&] {
        counting.reset();
        runBatchExport(counting, BatchRequest{work.year, work.month, work.workbook, {}}, [](const QString &) {});
    });
    m.statements = counting.count();
    return m;
}

// The ratio is TDS time over SQLite time, printed as 0.0 when the SQLite median is zero so the
// division never runs. For example, 120 ms against 8 ms prints 15.0.
void printLine(const char *what, const QString &latency, const Measure &tds, const Measure &sqlite)
{
    std::printf("%-22s %8s %11d %12.1f %12.1f %8.1f\n", what, qPrintable(latency), tds.statements, tds.ms, sqlite.ms,
                sqlite.ms > 0 ? tds.ms / sqlite.ms : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both variables are set before the first TdsServer is constructed. Their values come from the
    // macros named on these lines.
    qputenv("KESTROVA_TDS_SERVER", KESTROVA_TDS_SERVER_SCRIPT);
    qputenv("KESTROVA_TDS_BACKEND", KESTROVA_TDS_BACKEND_PROGRAM);

    Work work{QStringLiteral("2026"), QStringLiteral("06"), QString(), QString(), 3};
    QStringList latencies{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("20")};
    const QStringList args = app.arguments();
    // Arguments are read as name/value pairs. A lone trailing argument and unknown names are
    // ignored. `--repeat` is clamped to at least 1, and `--latencies` replaces the whole default
    // list.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--year"))
            work.year = args[i + 1];
        else if (args[i] == QLatin1String("--month"))
            work.month = args[i + 1];
        else if (args[i] == QLatin1String("--repeat"))
            work.repeat = qMax(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--latencies"))
            latencies = args[i + 1].split(QLatin1Char(','));
    }
    QTemporaryDir dir;
    // The workbook lives inside the temporary directory and goes away with it when main returns.
    work.workbook = dir.filePath(QStringLiteral("batch.xlsx"));

    // This first server is started only to learn where the demo SQLite database lives. It is
    // stopped right after that database is opened, before any timing begins. If it fails to start,
    // the error goes to stderr and the program exits with 1.
    testing::TdsServer probe;
    if (!probe.start()) {
        std::fprintf(stderr, "bench_tds: %s\n", qPrintable(probe.error()));
        return 1;
    }
    auto sqlite = openDatabase(sqliteConnectionString(probe.sqlitePath()));
    probe.stop();
    work.dept = bench::busiestLeaf(*sqlite, work.year);
    // The SQLite baselines are measured once and reused in every latency row below.
    const Measure sqliteReport = report(*sqlite, work);
    const Measure sqliteRollup = rollup(*sqlite, work);
    const Measure sqliteBatch = batch(*sqlite, work);

    std::printf("demo %s, %s-%s, busiest leaf department %s, median of %d\n", qPrintable(probe.sqlitePath()),
                qPrintable(work.year), qPrintable(work.month), qPrintable(work.dept), work.repeat);
    std::printf("%-22s %8s %11s %12s %12s %8s\n", "work", "latency", "statements", "TDS ms", "SQLite ms", "ratio");
    // A separate server is started for each latency, with that latency passed as `--latency-ms`.
    // It is destroyed at the end of the iteration, so the servers never overlap.
    for (const QString &latency : std::as_const(latencies)) {
        testing::TdsServer server({QStringLiteral("--latency-ms"), latency});
        if (!server.start()) {
            std::fprintf(stderr, "bench_tds: %s\n", qPrintable(server.error()));
            return 1;
        }
        auto tds = openDatabase(server.oleDbConnectionString());
        const QString shown = latency + QStringLiteral(" ms");
        printLine(qPrintable(QStringLiteral("report ") + work.dept), shown, report(*tds, work), sqliteReport);
        printLine("rollup 01 (company)", shown, rollup(*tds, work), sqliteRollup);
        printLine("batch (every leaf)", shown, batch(*tds, work), sqliteBatch);
    }
    return 0;
}

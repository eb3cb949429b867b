// bench_detail [scale ...]   (default: 1 10)
//
// For each scale: builds the demo database, finds the leaf department and
// account with the most documents of last year, and times
//   - the year-to-date listing (December) into the detail grid, widths measured
//     in a real font (as the window does) and with the headless estimate;
//   - the floor: the same listing statement, every field of every row read
//     once, nothing else;
//   - the width fitting alone: every cell measured in the font, as the text
//     describes it, against the measurement of each distinct text once.
#include "BenchSupport.h"
#include "core/listing/DetailListing.h"
#include "core/listing/DetailListingSql.h"
#include "core/listing/ReportAccountLookup.h"
#include "core/database/CountingDatabase.h"
#include "core/report/StatisticsRun.h"
#include "demo/DemoGenerator.h"
#include "core/database/Connection.h"
#include "core/database/Database.h"
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportGridLayout.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kestrova;
using kestrova::bench::medianMs;

namespace {

// Discards every message and answers no to every question. The report runs below therefore never
// stop for input.
class SilentMessenger : public Messenger {
public:
    void inform(const QString &, const QString &, MessageIcon) override {}
    bool askYesNo(const QString &, const QString &) override { return false; }
};

// The department and account picked for timing. documents holds the listing's line count, Rows()
// minus 2.
struct Target {
    QString dept;
    DetailAccount account;
    int documents = 0;
};

// Document lines per department and account of the year, busiest first.
QVector<QPair<QString, QString>> busiestAccounts(const QString &path, const QString &year, int limit)
{
    QVector<QPair<QString, QString>> out;
    {
        // A separate connection, opened straight on the file under the name "bench-count". It is
        // removed after the block, once the query and the handle are gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-count"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // Five sources of document lines are joined by UNION ALL into (department, account) pairs.
        // Each is filtered on the first four characters of its date text equalling the year. The
        // pairs are then grouped, counted and cut to the `limit` most frequent. %1 is the year and
        // %2 the limit.
        q.exec(QStringLiteral(
                   "SELECT dept, code, COUNT(*) AS n FROM ("
                   " SELECT b.部门代号 AS dept, d.科目代号 AS code FROM 报销单明细 d JOIN 报销单表 b ON d.报销单ID = b.报销单ID"
                   "  WHERE substr(b.财务支付确认日期, 1, 4) = '%1'"
                   " UNION ALL SELECT 预算部门, 预算科目 FROM 人事费用 WHERE substr(日期, 1, 4) = '%1'"
                   " UNION ALL SELECT 部门编号, 科目代号 FROM KC领用单 WHERE substr(提交日期, 1, 4) = '%1'"
                   " UNION ALL SELECT p.开票部门编号, l.科目代号 FROM 票据开票数据 l JOIN 票据 p ON l.票据id = p.ID"
                   "  WHERE substr(p.收款日期, 1, 4) = '%1'"
                   " UNION ALL SELECT v.收款部门编号, d.科目代号 FROM 收入凭证明细 d JOIN 收入凭证 v ON d.凭证ID = v.ID"
                   "  WHERE substr(v.凭证日期, 1, 4) = '%1'"
                   ") GROUP BY dept, code ORDER BY n DESC LIMIT %2")
                   .arg(year)
                   .arg(limit));
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString()});
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-count"));
    return out;
}

// Among the busiest accounts whose department has a report, the one whose
// year-to-date listing has the most lines.  Name and kind come from the
// report row, as in the window.
bool findTarget(Database &db, const QString &path, const ReportPeriod &period, Target &target)
{
    SilentMessenger messenger;
    QString lastDept;
    GridModel report;
    GridModel listing;
    bool reportOk = false;
    // The pairs come busiest first. The report is re-run only when the department differs from the
    // previous pair's, so a department that comes back after another one is run again.
    for (const auto &[dept, code] : busiestAccounts(path, period.year, 15)) {
        if (dept != lastDept) {
            lastDept = dept;
            // A department whose report does not complete is skipped until a pair with another
            // department comes along.
            reportOk = runReportForDepartment(db, dept, period.year, period.month, report, messenger).outcome
                == RunOutcome::Completed;
        }
        if (!reportOk)
            continue;
        // Row 0 is skipped. Column 2 is matched against the account code, and rows whose column 8
        // starts with 公式 are passed over.
        for (int r = 1; r < report.Rows(); ++r) {
            if (report.TextMatrix(r, 2) != code || report.TextMatrix(r, 8).startsWith(QStringLiteral("公式")))
                continue;
            const DetailAccount account{code, report.TextMatrix(r, 3), dept, report.TextMatrix(r, 8)};
            明细表格初始化(listing);
            // Estimated widths are enough here, because only the resulting row count is compared.
            runDetailListing(DetailPeriod::YearToDate, listing, db, period, account, &GridModel::estimateTextWidth);
            if (listing.Rows() - 2 > target.documents) {
                target.dept = dept;
                target.account = account;
                target.documents = listing.Rows() - 2;
            }
            // Only the first report row carrying the code is tried for each pair.
            break;
        }
    }
    // Returns false when every candidate was skipped or gave an empty listing.
    return target.documents > 0;
}

void benchScale(int scale, const QFont &font)
{
    // The directory, and the demo database in it, are deleted when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
    const int currentYear = QDate::currentDate().year();
    QElapsedTimer build;
    build.start();
    demo::createDemoDatabase(path, scale, 1, currentYear);
    std::printf("scale %d: demo built in %.1f s\n", scale, double(build.elapsed()) / 1000.0);

    auto db = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + path);
    // The year before the current one, taken through December, so the year-to-date listing spans a
    // full year of documents.
    const QString year = QString::number(currentYear - 1);
    const ReportPeriod period{year, QStringLiteral("12")};
    Target target;
    if (!findTarget(*db, path, period, target)) {
        std::printf("  no account with a report found\n");
        return;
    }

    const QFontMetricsF metrics(font);
    // 1440 twips per inch over 96 pixels per inch gives 15 twips per pixel. For example, a
    // 40-pixel text measures 600.
    const double twipsPerPixel = 1440.0 / 96.0;
    int fontCalls = 0;
    // Every font measurement goes through this lambda and bumps fontCalls, which yields the count
    // per listing printed below.
    const TextWidthFunction fontWidth = [&](const QString &text) {
        ++fontCalls;
        return int(std::lround(metrics.horizontalAdvance(text) * twipsPerPixel));
    };

    GridModel grid;
    明细表格初始化(grid);
    runDetailListing(DetailPeriod::YearToDate, grid, *db, period, target.account, fontWidth);
    const int lines = grid.Rows() - 2;
    std::printf("  account %s %s (%s) of %s, year to date %s-12: %d lines\n", qPrintable(target.account.code),
                qPrintable(target.account.name.trimmed()), qPrintable(target.account.kind), qPrintable(target.dept),
                qPrintable(year), lines);

    // Fewer repeats at scale 10 and above, where each run is longer.
    const int runs = scale >= 10 ? 5 : 9;
    const double listingEstimate = medianMs(runs, [&] {
        明细表格初始化(grid);
        runDetailListing(DetailPeriod::YearToDate, grid, *db, period, target.account, &GridModel::estimateTextWidth);
    });
    // Reset after the first listing and the estimate runs, so the count covers only the `runs`
    // font-width listings. The integer division below then gives the calls for one listing.
    fontCalls = 0;
    const double listingFont = medianMs(runs, [&] {
        明细表格初始化(grid);
        runDetailListing(DetailPeriod::YearToDate, grid, *db, period, target.account, fontWidth);
    });
    const int callsPerListing = fontCalls / runs;

    // The floor: the listing statement itself, read once.
    QVector<NatureMapping> mappings;
    // Listings for 收入预算 accounts need the account's nature mappings, so they are read first and
    // built into the statement. Other kinds pass an empty list.
    if (target.account.kind == QStringLiteral("收入预算")) {
        auto rs = db->open(natureMappingsSql(target.account.code));
        for (; !rs->eof(); rs->moveNext())
            mappings.append({rs->text(QStringLiteral("性质")), rs->text(QStringLiteral("收费项目代号"))});
    }
    // Builds the same statement the listing runs, from the same period, department, code, kind and
    // mappings.
    const QString sql = detailListingSql(DetailPeriod::YearToDate, {year, QStringLiteral("12"), target.dept,
                                                                    target.account.code},
                                         target.account.kind, mappings);
    int floorRows = 0;
    // Each field of each row is read once and then dropped. floorRows keeps the row count of the
    // last run.
    const double floor = medianMs(runs, [&] {
        floorRows = 0;
        auto rs = db->open(sql);
        for (; !rs->eof(); rs->moveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i)
                (void)rs->value(i);
            ++floorRows;
        }
    });

    // What `kestrova-report detail --ytd` computes: the account found with
    // one look-up, then the listing; and, as it was done before, the whole
    // report to learn the account's name and kind.
    SilentMessenger quiet;
    // Wraps the database so that the statements issued by the look-up and the listing are counted.
    CountingDatabase counting(*db);
    const double detailCommand = medianMs(runs, [&] {
        counting.reset();
        // The listing below is driven by the account the look-up returns, not by target.account,
        // as the command would do.
        const ReportAccountLookup found = lookUpReportAccount(counting, target.dept, period, target.account.code, quiet);
        明细表格初始化(grid);
        runDetailListing(DetailPeriod::YearToDate, grid, counting, period, *found.account, &GridModel::estimateTextWidth);
    });
    // The counter is reset at the start of each run, so this is the statement count of a single
    // run.
    const int detailStatements = counting.count();
    // Builds the whole department report before the listing, without counting statements.
    const double viaReport = medianMs(runs, [&] {
        GridModel report;
        runReportForDepartment(*db, target.dept, period.year, period.month, report, quiet);
        明细表格初始化(grid);
        runDetailListing(DetailPeriod::YearToDate, grid, *db, period, target.account, &GridModel::estimateTextWidth);
    });

    // Width fitting alone, on the filled grid: every cell measured, against
    // each distinct text measured once.
    const double everyCell = medianMs(runs, [&] {
        // Loops from row 1 over every column, (Rows()-1) × Cols() cells. This is the (lines + 1) ×
        // Cols() shown beside the font-width listing time.
        for (int r = 1; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Cols(); ++c)
                (void)fontWidth(grid.TextMatrix(r, c));
    });
    const double distinctOnce = medianMs(runs, [&] {
        // A fresh cache in each run, so every run measures each distinct text exactly once.
        QHash<QString, int> cache;
        for (int r = 1; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Cols(); ++c) {
                const QString text = grid.TextMatrix(r, c);
                auto it = cache.constFind(text);
                if (it == cache.constEnd())
                    cache.insert(text, fontWidth(text));
            }
    });

    std::printf("  listing, font widths:      %8.2f ms  (%d width measurements for %d cells)\n", listingFont,
                callsPerListing, (lines + 1) * grid.Cols());
    std::printf("  listing, estimated widths: %8.2f ms\n", listingEstimate);
    // Each ratio divides by the floor time and prints 0 when the floor measured 0 ms.
    std::printf("  floor (statement read):    %8.2f ms  (%d rows)  ratio %.2f\n", floor, floorRows,
                floor > 0 ? listingFont / floor : 0.0);
    std::printf("  detail --ytd (look-up):    %8.2f ms  (%d statements)  ratio %.2f to the floor\n", detailCommand,
                detailStatements, floor > 0 ? detailCommand / floor : 0.0);
    std::printf("  detail via the report:     %8.2f ms  ratio %.2f to the floor\n", viaReport,
                floor > 0 ? viaReport / floor : 0.0);
    std::printf("  width fitting, every cell: %8.2f ms\n", everyCell);
    std::printf("  width fitting, distinct:   %8.2f ms\n", distinctOnce);
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one was chosen. The GUI application, and with it the font
    // metrics, can then start without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QList<int> scales;
    for (int i = 1; i < argc; ++i)
        scales << QString::fromLocal8Bit(argv[i]).toInt();
    if (scales.isEmpty())
        scales = {1, 10};
    const QFont font(QStringLiteral("WenQuanYi Micro Hei"), 9);
    for (int scale : scales) {
        try {
            // An exception at one scale is printed with that scale, and the remaining scales still
            // run.
            benchScale(scale, font);
        } catch (const std::exception &e) {
            std::printf("scale %d: %s\n", scale, e.what());
        }
    }
    return 0;
}

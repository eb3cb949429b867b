// The three views on the demo company: every figure they take from a report
// is the single-month report's (`report` for the month, for last year, for
// each month of the year).
#include "core/common/Messenger.h"
#include "core/database/SqliteDatabase.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/views/CompareView.h"
#include "core/views/PaceView.h"
#include "core/views/TrendView.h"
#include "core/views/ViewRun.h"
#include "demo/DemoGenerator.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrova;

namespace {

// The year every view runs for; the single-month reports use it too, except that the compare test
// asks for 2025 separately as last year.
const QString Year = QStringLiteral("2026");

// Formats a month number as the two-digit text the reports take: padded to width 2, base 10, with
// '0', so 7 becomes "07" and 12 stays "12".
QString monthText(int m)
{
    return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

} // namespace

// Runs the trend, compare and pace views on one generated database and compares them cell by cell
// with single-month reports. The comparison is on displayed text, so a view that reads its figures
// another way must still format them exactly as the report does.
class ViewsDemoTest : public QObject {
    Q_OBJECT

private:
    // Holds the generated SQLite file. It is declared before db, so db is destroyed first and the
    // directory is removed after it.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    // Runs the single-month report into grid for any department, year and month. A run that does
    // not complete fails the calling test, with the messenger's texts as the reason.
    void report(const QString &dept, const QString &year, const QString &month, GridModel &grid)
    {
        RecordingMessenger messages;
        const RunResult r = runReportForDepartment(*db, dept, year, month, grid, messages);
        QVERIFY2(r.outcome == RunOutcome::Completed, qPrintable(messages.texts().join(QLatin1Char('\n'))));
    }

    // Runs one view for Year. Unlike report it only prints the messages when the run does not
    // complete, so each test checks the outcome itself and still sees why.
    ViewResult view(ViewKind kind, const QString &dept, const QString &month, GridModel &grid, bool throughDecember = false)
    {
        RecordingMessenger messages;
        const ViewResult r = runViewForDepartment(*db, ViewRequest{.kind = kind, .period = ReportPeriod{Year, month}, .throughDecember = throughDecember}, dept,
                                                  grid, messages);
        if (r.outcome != RunOutcome::Completed)
            qWarning("%s", qPrintable(messages.texts().join(QLatin1Char('\n'))));
        return r;
    }

private Q_SLOTS:
    // Generates the demo company once, before all tests, into a fresh file in the temporary
    // directory and opens it. Every test reads this same database.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
        demo::createDemoDatabase(path, 1, 1, 2026);
        db = std::make_unique<SqliteDatabase>(path);
    }

    // The departments each test is run for, shared by three tests through their _data functions.
    // The row names say what each one exercises.
    void departments_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::newRow("busiest project, rents") << "010501";
        QTest::newRow("commercial project, office rents") << "010505";
        QTest::newRow("finance, claims of type 分摊") << "0102";
        QTest::newRow("moved between regions") << "010608";
    }

    void trendEqualsEachMonthsReport_data() { departments_data(); }
    // Runs the trend for July with throughDecember set, so all twelve months are filled. Each
    // month column and each month's year to date is then compared with that month's report.
    void trendEqualsEachMonthsReport()
    {
        QFETCH(QString, dept);
        GridModel grid;
        const ViewResult result = view(ViewKind::Trend, dept, QStringLiteral("07"), grid, true);
        QCOMPARE(int(result.outcome), int(RunOutcome::Completed));
        for (int m = 1; m <= 12; ++m) {
            GridModel monthReport;
            report(dept, Year, monthText(m), monthReport);
            // Rows are compared by index, so the trend grid must have the report's row count and
            // order.
            QCOMPARE(monthReport.Rows(), grid.Rows());
            for (int r = 1; r < monthReport.Rows(); ++r) {
                // The label carries the account code, so a mismatch can be traced to its account.
                const QByteArray where = QStringLiteral("month %1 row %2 %3").arg(m).arg(r)
                    .arg(monthReport.TextMatrix(r, ReportColumn::AccountCode)).toUtf8();
                QVERIFY2(grid.TextMatrix(r, TrendColumn::FirstMonth + m - 1)
                             == monthReport.TextMatrix(r, ReportColumn::Monthly), where.constData());
                // The year to date comes from result.trend.toDate, which keeps one value per
                // month.
                QVERIFY2(result.trend.toDate.at(r).at(m - 1) == monthReport.TextMatrix(r, ReportColumn::YearToDate),
                         where.constData());
            }
        }
    }

    void compareEqualsBothYearsReports_data() { departments_data(); }
    // Compares the June view with this year's and last year's June reports. Rows follow this
    // year's report by index, while last year's rows are found by account code, since its plan may
    // list other rows.
    void compareEqualsBothYearsReports()
    {
        QFETCH(QString, dept);
        GridModel grid;
        const ViewResult result = view(ViewKind::Compare, dept, QStringLiteral("06"), grid);
        QCOMPARE(int(result.outcome), int(RunOutcome::Completed));
        QCOMPARE(result.note, QString());
        GridModel now;
        report(dept, Year, QStringLiteral("06"), now);
        GridModel before;
        report(dept, QStringLiteral("2025"), QStringLiteral("06"), before);
        QHash<QString, int> rowOfCode;
        // Walks upwards, so when a code appears in several rows the lowest row number is the one
        // kept: each insert replaces the earlier value.
        for (int r = before.Rows() - 1; r >= 1; --r)
            rowOfCode.insert(before.TextMatrix(r, ReportColumn::AccountCode), r);
        int matched = 0;
        for (int r = 1; r < now.Rows(); ++r) {
            QCOMPARE(grid.TextMatrix(r, CompareColumn::AccountCode), now.TextMatrix(r, ReportColumn::AccountCode));
            QCOMPARE(grid.TextMatrix(r, CompareColumn::Monthly), now.TextMatrix(r, ReportColumn::Monthly));
            QCOMPARE(grid.TextMatrix(r, CompareColumn::YearToDate), now.TextMatrix(r, ReportColumn::YearToDate));
            // A code absent last year yields -1, and that row checks only this year's columns.
            const int b = rowOfCode.value(now.TextMatrix(r, ReportColumn::AccountCode), -1);
            if (b < 0)
                continue;
            ++matched;
            QCOMPARE(grid.TextMatrix(r, CompareColumn::LastYearMonthly), before.TextMatrix(b, ReportColumn::Monthly));
            QCOMPARE(grid.TextMatrix(r, CompareColumn::LastYearToDate), before.TextMatrix(b, ReportColumn::YearToDate));
        }
        // Stops the lookup from passing by matching nothing: last year's figures must have been
        // checked on at least 51 rows.
        QVERIFY(matched > 50);
    }

    void paceEqualsTheReport_data() { departments_data(); }
    // The June pace view must repeat the report's year-to-date, budget and ratio text on every
    // row, with rows matched by index.
    void paceEqualsTheReport()
    {
        QFETCH(QString, dept);
        GridModel grid;
        QCOMPARE(int(view(ViewKind::Pace, dept, QStringLiteral("06"), grid).outcome), int(RunOutcome::Completed));
        GridModel now;
        report(dept, Year, QStringLiteral("06"), now);
        QCOMPARE(grid.Rows(), now.Rows());
        int marked = 0;
        for (int r = 1; r < now.Rows(); ++r) {
            QCOMPARE(grid.TextMatrix(r, PaceColumn::YearToDate), now.TextMatrix(r, ReportColumn::YearToDate));
            QCOMPARE(grid.TextMatrix(r, PaceColumn::Budget), now.TextMatrix(r, ReportColumn::Budget));
            QCOMPARE(grid.TextMatrix(r, PaceColumn::Ratio), now.TextMatrix(r, ReportColumn::Ratio));
            // Counts rows whose marker cell is not empty. At least one must be marked, so a marker
            // column left blank fails.
            marked += grid.TextMatrix(r, PaceColumn::Marker).isEmpty() ? 0 : 1;
        }
        QVERIFY(marked > 0);
    }
};

QTEST_GUILESS_MAIN(ViewsDemoTest)
#include "tst_views_demo.moc"

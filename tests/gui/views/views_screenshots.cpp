// Pictures of the report window's three further views and of the chart for
// the documentation (docs/screenshots), on a freshly generated demo database:
// 010501 锦绣花园项目部, June of the demo's current year.  Run by hand, see docs/screenshots/README.md:
//
//   QT_QPA_PLATFORM=offscreen views-screenshots <output directory>
#include "core/common/Messenger.h"
#include "core/database/SqliteDatabase.h"
#include "core/grid/GridModel.h"
#include "core/report/StatisticsRun.h"
#include "core/views/TrendView.h"
#include "demo/DemoGenerator.h"
#include "gui/charts/TrendChart.h"
#include "gui/charts/TrendChartView.h"
#include "gui/report/frmOrvanta.h"
#include "gui/views/ViewPanel.h"
#include "gui/widgets/GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace kestrova;

namespace {

// Spins the event loop ten times with short waits so pending layout and repaint work has run
// before a picture is grabbed.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

// Grabs the widget as painted and writes it under the given name; a failed write is reported on
// stderr and returns false, and main goes on with the other pictures.
bool save(QWidget &widget, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (widget.grab().save(path))
        return true;
    QTextStream(stderr) << "cannot write " << path << '\n';
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Font families the program asks for by name are mapped to one present on the machine, so the
    // Chinese texts render in the pictures.
    for (const QString &family : {QStringLiteral("微软雅黑"), QStringLiteral("宋体")})
        QFont::insertSubstitution(family, QStringLiteral("WenQuanYi Micro Hei"));
    const QStringList args = app.arguments();
    // Exactly one argument, the output directory; exit code 2 for wrong usage, 1 for a failed
    // report or picture.
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: views-screenshots <output directory>\n";
        return 2;
    }
    const QDir out(args.at(1));
    // mkpath also succeeds when the directory already exists.
    QDir().mkpath(out.path());

    // The demo database lives in a temporary directory that is removed when main returns.
    QTemporaryDir data;
    const QString demoPath = data.filePath(QStringLiteral("demo.sqlite"));
    demo::createDemoDatabase(demoPath);
    SqliteDatabase db(demoPath);
    const ReportPeriod period{QString::number(QDate::currentDate().year()), QStringLiteral("06")};
    const QString dept = QStringLiteral("010501");

    RecordingMessenger messages;
    GridModel report;
    const RunResult run = runReportForDepartment(db, dept, period.year, period.month, report, messages);
    if (run.outcome != RunOutcome::Completed) {
        QTextStream(stderr) << "the report did not complete: " << messages.texts().join(QLatin1Char('\n')) << '\n';
        return 1;
    }
    bool ok = true;
    const ReportTarget target{dept, run.deptName, false};

    // The report window itself, as the finance manager sees it, one tab after
    // the other.
    UserContext manager;
    // Name, department and special-audit flag set the user the window is opened for.
    manager.EmployeeName = QStringLiteral("王建华");
    manager.DeptCode = QStringLiteral("0102");
    manager.HasSpecialAudit = true;
    frmOrvanta window(manager, db, messages);
    window.resize(1600, 1000);
    window.show();
    settle();
    // The year and month combos are found by object name and set before the run, so the window
    // reports the same period as the run above.
    window.findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentText(period.year);
    window.findChild<QComboBox *>(QStringLiteral("Combo2"))->setCurrentText(period.month);
    // Position of the department in the window's node list, counted from 1; -1 when it is not
    // there.
    const int node = [&] {
        for (int i = 0; i < window.departmentNodes().size(); ++i)
            if (window.departmentNodes().at(i).code == dept)
                return i + 1;
        return -1;
    }();
    window.runStatisticsForNode(node);
    settle();
    // 400101 住宅物业服务费 chosen in the report: the twelve months chart it.
    for (int r = 1; r < window.reportGrid().Rows(); ++r)
        if (window.reportGrid().TextMatrix(r, 2) == QStringLiteral("400101"))
            Q_EMIT window.reportGridClicked(r, 3);
    // The views are shown by index 0 to 2, in the order of these file names.
    const char *files[] = {"view-pace.png", "view-compare.png", "view-trend.png"};
    for (int view = 0; view < 3; ++view) {
        window.showView(view);
        settle();
        // save comes before && ok, so it runs even after an earlier picture failed.
        ok = save(window, out, QString::fromLatin1(files[view])) && ok;
    }

    // The chart alone, as its context menu saves it: the whole year.
    GridModel december;
    // A separate December run gives the chart all twelve months; its messages go to the same
    // messenger and are printed at the end.
    const RunResult decemberRun = runReportForDepartment(db, dept, period.year, QStringLiteral("12"), december, messages);
    ViewPanel trend(db, messages);
    if (decemberRun.outcome != RunOutcome::Completed
        || !trend.showView(ViewKind::Trend, target, ReportPeriod{period.year, QStringLiteral("12")}, december,
                           decemberRun.planNumber))
        return 1;
    AccountTrend figures;
    // Figures for account 0001 over 12 months are read from the panel's grid and trend result; a
    // false return ends the tool with exit code 1.
    if (!accountTrend(trend.grid(), trend.result().trend, 12, QStringLiteral("0001"), &figures))
        return 1;
    ok = saveTrendChartPng(figures, out.filePath(QStringLiteral("trend-chart.png")), QSize(1000, 600)) && ok;
    // Every message of both runs is printed to stderr, whatever the exit code.
    for (const auto &entry : messages.entries)
        QTextStream(stderr) << "message: " << entry.text << '\n';
    return ok ? 0 : 1;
}

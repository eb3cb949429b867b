// The report window's view tabs driven like a user: the report stays the
// default; a tab shows a view of the report shown, computed again after each
// run; an account clicked in the report is the one the twelve months chart.
#include "core/common/Messenger.h"
#include "core/database/Database.h"
#include "core/grid/GridModel.h"
#include "core/views/PaceView.h"
#include "core/views/TrendView.h"
#include "gui/charts/TrendChartView.h"
#include "gui/report/ReportExportHook.h"
#include "gui/report/ReportPrintHook.h"
#include "gui/print/TablePrintCommands.h"
#include "gui/report/frmOrvanta.h"
#include "core/workbook/ExportTable.h"
#include "gui/views/ViewPanel.h"
#include "gui/widgets/GridView.h"
#include "ReportCompany.h"
#include "ReportWindowProbe.h"
#include "WorkbookProbe.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

UserContext auditor()
{
    UserContext u;
    u.EmployeeName = QStringLiteral("张三");
    u.DeptCode = Dept;
    u.HasSpecialAudit = true;
    return u;
}

QTabBar *tabs(const frmOrvanta &w)
{
    return control<QTabBar>(w, "ViewTabs");
}

ViewPanel *panel(const frmOrvanta &w)
{
    return control<ViewPanel>(w, "ViewPanel");
}

} // namespace

class ReportViewsWindowTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    std::unique_ptr<Database> conn;

private Q_SLOTS:
    void initTestCase()
    {
        buildSmallCompany(f);
        conn = f.db.open();
    }

    void reportIsTheDefaultAndViewsFollowTheRun()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 15));
        w.resize(1600, 1000);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const ReportWindowProbe p{w};
        QCOMPARE(tabs(w)->count(), 4);
        QCOMPARE(tabs(w)->tabText(0), QStringLiteral("月度报表"));
        QCOMPARE(tabs(w)->tabText(3), QStringLiteral("月度趋势"));
        QCOMPARE(w.shownView(), -1);

        // A tab before any report: an empty view, no message.
        tabs(w)->setCurrentIndex(1);
        QVERIFY(panel(w)->isVisible());
        QCOMPARE(panel(w)->grid().Rows(), 1);
        tabs(w)->setCurrentIndex(0);

        p.clickDepartment(Dept);
        QVERIFY(p.reportView()->isVisible());
        QVERIFY(!panel(w)->isVisible());
        QCOMPARE(w.reportGrid().Rows(), 8);

        tabs(w)->setCurrentIndex(1); // 执行进度
        QVERIFY(panel(w)->isVisible());
        QVERIFY(!p.reportView()->isVisible());
        QCOMPARE(panel(w)->geometry(), p.reportView()->geometry());
        QCOMPARE(panel(w)->kind(), ViewKind::Pace);
        QCOMPARE(panel(w)->grid().TextMatrix(1, PaceColumn::YearToDate), QStringLiteral("50.00"));
        QCOMPARE(panel(w)->grid().TextMatrix(1, PaceColumn::Calendar), QStringLiteral("25.00%"));

        // A new run with another month while the view is chosen computes it again.
        p.monthChoice()->setCurrentText(QStringLiteral("06"));
        QTest::mouseClick(p.statisticsButton(), Qt::LeftButton);
        QCOMPARE(panel(w)->grid().TextMatrix(1, PaceColumn::Calendar), QStringLiteral("50.00%"));

        tabs(w)->setCurrentIndex(0);
        QVERIFY(p.reportView()->isVisible());
        QVERIFY(!panel(w)->isVisible());
        QCOMPARE(messages.texts(), QStringList());
    }

    void trendChartsTheAccountClickedInTheReport()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 15));
        w.resize(1024, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const ReportWindowProbe p{w};
        p.clickDepartment(Dept);
        // Row 7 (8002 收入合计) is a visible summary row.
        ReportWindowProbe::clickCell(p.reportView(), 7, 3);
        tabs(w)->setCurrentIndex(3);
        QCOMPARE(panel(w)->kind(), ViewKind::Trend);
        QVERIFY(panel(w)->chartView()->isVisible());
        QCOMPARE(panel(w)->chartView()->trend().code, QStringLiteral("8002"));
        QCOMPARE(panel(w)->chartView()->trend().monthly, (QVector<double>{60, 0, 85}));
        QCOMPARE(panel(w)->grid().TextMatrix(7, TrendColumn::yearToDate(3)), QStringLiteral("145.00"));
        // To look at the window: KESTROVA_KEEP_PICTURES=<folder>.
        if (const QString keep = qEnvironmentVariable("KESTROVA_KEEP_PICTURES"); !keep.isEmpty()) {
            w.grab().save(keep + QStringLiteral("/views-1024.png"));
            w.resize(1600, 1000);
            QCoreApplication::processEvents();
            w.grab().save(keep + QStringLiteral("/views-1600.png"));
        }
    }

    // While a view is shown, 导出Excel writes that view (its chart of the
    // account chosen) into its own worksheet of the workbook picked, and
    // the print commands print it, marks and all; back on the report they
    // act on the report again.
    void exportAndPrintFollowTheViewShown()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 15));
        ReportExportHook *exportHook = attachReportExport(w, messages, nullptr);
        ReportPrintHook *printHook = attachReportPrint(w, messages);
        const QString path = dir.filePath(QStringLiteral("views"));
        QString offeredFolder;
        exportHook->setWorkbookChooser([&](QWidget *, const QString &folder) {
            offeredFolder = folder;
            return path; // no suffix: .xlsx is added
        });
        w.resize(1600, 1000);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const ReportWindowProbe p{w};
        p.clickDepartment(Dept);
        tabs(w)->setCurrentIndex(3);
        ReportWindowProbe::clickCell(panel(w)->gridView(), 7, 3); // 8002 收入合计

        QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
        QVERIFY(!offeredFolder.isEmpty());
        QVERIFY(!exportHook->exportWindow()); // written at once, no column choice
        QVERIFY2(w.statusText(7).contains(QStringLiteral("views.xlsx")), qPrintable(w.statusText(7)));
        QString error;
        const QJsonObject dump = probe::dump(path + QStringLiteral(".xlsx"), &error);
        QVERIFY2(!dump.isEmpty(), qPrintable(error));
        const QString sheet = QStringLiteral("月度趋势");
        QCOMPARE(probe::strings(dump[QStringLiteral("sheets")]), QStringList{sheet});
        QCOMPARE(probe::cellValue(dump, sheet, QStringLiteral("A1")).toString(), w.shownReport().title());
        const QJsonArray charts = dump[QStringLiteral("data")][sheet][QStringLiteral("charts")].toArray();
        QCOMPARE(charts.size(), 1);
        QVERIFY(charts.at(0)[QStringLiteral("title")].toString().startsWith(QStringLiteral("8002 ")));

        // 执行进度 prints with its marker column and its fills.
        tabs(w)->setCurrentIndex(1);
        ExportTable table;
        QVERIFY(printHook->tableFor(ReportPrintHook::Grid::Report, table));
        QCOMPARE(table.rows.at(0).size(), panel(w)->grid().Cols());
        QCOMPARE(table.rows.at(0).at(PaceColumn::Calendar), QStringLiteral("序时进度"));
        bool filled = false;
        for (const QStringList &row : table.fills)
            for (const QString &fill : row)
                filled = filled || !fill.isEmpty();
        QVERIFY(filled);
        QCOMPARE(printHook->pdfName(ReportPrintHook::Grid::Report), QStringLiteral("执行进度.pdf"));

        tabs(w)->setCurrentIndex(0);
        QVERIFY(printHook->tableFor(ReportPrintHook::Grid::Report, table));
        QCOMPARE(table.rows.at(0).size(), captionedColumns(w.reportGrid()).count(true));
        QCOMPARE(printHook->pdfName(ReportPrintHook::Grid::Report), QStringLiteral("月度Orvanta.pdf"));
        QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
        QVERIFY(exportHook->exportWindow()); // the report goes through the export window, as ever
        QCOMPARE(messages.texts(), QStringList());
    }
};

QTEST_MAIN(ReportViewsWindowTest)
#include "tst_report_views_window.moc"

// The report window's "导出Excel" buttons hand their grids to the export window.

#include "core/report/DeptTree.h"
#include "demo/DemoGenerator.h"
#include "gui/report/ReportExportHook.h"
#include "gui/export/frmToExcel.h"
#include "core/database/Connection.h"
#include "core/common/Messenger.h"
#include "core/common/UserContext.h"
#include "core/grid/GridModel.h"
#include "gui/report/frmOrvanta.h"
#include "ReportWindowProbe.h"
#include "WorkbookProbe.h"
#include "core/session/UserMemory.h"

#include <QDir>
#include <QFileInfo>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

// Each test opens its own report window over the one demo database, attaches the export hook to
// it, and checks the export window the hook builds or reuses.
class ReportExportHookTest : public QObject {
    Q_OBJECT

private:
    // Holds the demo database and the workbooks the tests write, so everything is removed with the
    // test object.
    QTemporaryDir m_dir;
    // Opened once in initTestCase and lent by reference to every frmOrvanta the tests build.
    std::unique_ptr<Database> m_conn;

    // The user each window is opened for: department 0102 with the special-audit flag set.
    static UserContext auditor()
    {
        UserContext u;
        u.EmployeeName = QStringLiteral("张三");
        u.DeptCode = QStringLiteral("0102");
        u.HasSpecialAudit = true;
        return u;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString db = m_dir.filePath(QStringLiteral("demo.db"));
        // Built once for all tests; the later tests need its department 010501 to give report
        // rows.
        demo::createDemoDatabase(db, 1, 1, 2024);
        m_conn = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + db);
    }

    void emptyGridsOpenNothing()
    {
        RecordingMessenger messenger;
        frmOrvanta window(auditor(), *m_conn, messenger, nullptr, QDate(2024, 3, 20));
        // With no parent widget passed, the hook still creates no export window while both grids
        // are empty.
        ReportExportHook *hook = attachReportExport(window, messenger, nullptr);
        const testing::ReportWindowProbe probe{window};
        probe.exportReportButton()->click();
        probe.exportDetailButton()->click();
        // Neither button created an export window, since no statistics were run and both grids
        // have no figures.
        QVERIFY(!hook->exportWindow());
        // The report's button says why there is nothing to export; the
        // listing's, out of reach with its panel closed, stays silent.
        QCOMPARE(messenger.texts(), QStringList{QStringLiteral("表中没有数字：还没有统计报表，请在部门列表中点选部门。")});
    }

    void buttonsConfigureTheSharedWindow()
    {
        // Given to the hook as the third argument; the export window opened from it is checked to
        // be window-modal.
        QWidget main;
        main.resize(1200, 900);
        RecordingMessenger messenger;
        frmOrvanta window(auditor(), *m_conn, messenger, nullptr, QDate(2024, 3, 20));
        ReportExportHook *hook = attachReportExport(window, messenger, &main);
        const testing::ReportWindowProbe probe{window};
        // The department node is one past the index findDeptNode returns, as in every run in these
        // tests.
        window.runStatisticsForNode(findDeptNode(window.departmentNodes(), QStringLiteral("010501")) + 1);
        QVERIFY(window.reportGrid().Rows() > 1);

        probe.exportReportButton()->click();
        frmToExcel *exporter = hook->exportWindow();
        QVERIFY(exporter);
        QVERIFY(exporter->isVisible());
        // The tag carries the period of the figures, taken from the date the window was opened
        // with.
        QCOMPARE(exporter->Tag(), QStringLiteral("统计年月:202403"));
        QCOMPARE(exporter->Text1(1)->text(), QStringLiteral("部门：锦绣花园项目部"));
        QVERIFY(window.headingText().startsWith(exporter->Text1(1)->text()));
        QCOMPARE(exporter->windowModality(), Qt::WindowModal);
        QCOMPARE(exporter->Text1(2)->text(), QStringLiteral("月度Orvanta"));
        // The exporter copies all 11 report columns.
        QCOMPARE(exporter->Grid1().Cols(), 11);
        // Row 1 holds the column ticks: the report's hidden column 0 is left unticked and column 1
        // is ticked.
        QCOMPARE(exporter->Grid1().TextMatrix(1, 0), QString());
        QCOMPARE(exporter->Grid1().TextMatrix(1, 1), QStringLiteral("√"));

        // The detail list after the year was changed: the same window, the
        // detail grid, the period of the figures (not the year chosen now).
        GridModel &detail = window.detailGrid();
        // The detail grid gets one data row by hand, so its export has something to hand over
        // without a drill-down.
        detail.setRows(2);
        detail.setTextMatrix(1, 0, QStringLiteral("1"));
        // The year box changes without a run, so the tag below must stay at the period of the
        // figures.
        probe.yearChoice()->setCurrentText(QStringLiteral("2023"));
        probe.exportDetailButton()->click();
        // The same export window is reconfigured rather than a second one opened.
        QCOMPARE(hook->exportWindow(), exporter);
        QCOMPARE(exporter->Tag(), QStringLiteral("统计年月:202403"));
        QCOMPARE(exporter->Text1(2)->text(), QStringLiteral("月度Orvanta明细"));
        QCOMPARE(exporter->Grid1().Cols(), detail.Cols());
        QCOMPARE(exporter->Grid1().TextMatrix(0, 1), detail.TextMatrix(0, 1));
        // Column 0 was hidden for the report; the detail grid's 序 is shown and ticked.
        QVERIFY(exporter->Grid1().ColWidth(0) > 0);
        QCOMPARE(exporter->Grid1().TextMatrix(1, 0), QStringLiteral("√"));

        // Closed, it is gone; the next export makes a new one.
        exporter->close();
        // Polled, since the hook's pointer is cleared only once the close has been handled by the
        // event loop.
        QTRY_VERIFY(!hook->exportWindow());
        probe.exportReportButton()->click();
        QVERIFY(hook->exportWindow());
        QCOMPARE(hook->exportWindow()->Text1(2)->text(), QStringLiteral("月度Orvanta"));
        QVERIFY(messenger.entries.isEmpty());
    }

    // What the export window writes is what the grid held when 导出Excel was
    // pressed, under its own title and period, whatever runs after.
    void theExportIsOfTheFiguresItOpenedWith()
    {
        RecordingMessenger messenger;
        frmOrvanta window(auditor(), *m_conn, messenger, nullptr, QDate(2024, 6, 20));
        ReportExportHook *hook = attachReportExport(window, messenger, nullptr);
        const testing::ReportWindowProbe probe{window};
        window.runStatisticsForNode(findDeptNode(window.departmentNodes(), QStringLiteral("010501")) + 1);
        // The first account of 010501, read before the second run replaces the report grid.
        const QString account = window.reportGrid().TextMatrix(1, 2);
        QVERIFY(!account.isEmpty());
        probe.exportReportButton()->click();
        frmToExcel *exporter = hook->exportWindow();
        QVERIFY(exporter);

        // The report now shows department 0102, while the open exporter still holds the grid of
        // 010501.
        window.runStatisticsForNode(findDeptNode(window.departmentNodes(), QStringLiteral("0102")) + 1);
        QVERIFY(window.shownReport().deptCode != QStringLiteral("010501"));
        const QString path = m_dir.filePath(QStringLiteral("snapshot.xlsx"));
        exporter->Text1(0)->setText(path);
        // The path typed into the first text box is where 输出 writes the workbook.
        exporter->Toolbar1_ButtonClick(QStringLiteral("输出"));
        // On failure the exporter's last error becomes the message of the check.
        QVERIFY2(QFileInfo::exists(path), qPrintable(exporter->lastErrorDescription()));
        QString error;
        const QJsonObject dumped = probe::dump(path, &error);
        QVERIFY2(!dumped.isEmpty(), qPrintable(error));
        QStringList cells;
        // The sheet is named after the title in the second text box, here 月度Orvanta.
        const QJsonObject sheet = dumped[QStringLiteral("data")][QStringLiteral("月度Orvanta")][QStringLiteral("cells")].toObject();
        for (auto it = sheet.begin(); it != sheet.end(); ++it) {
            const QJsonValue value = it.value().toObject()[QStringLiteral("value")];
            // Numbers are written back with two decimals so they compare with the grid's text.
            cells << (value.isDouble() ? QString::number(value.toDouble(), 'f', 2) : value.toString());
        }
        QVERIFY(cells.contains(QStringLiteral("部门：锦绣花园项目部")));
        QVERIFY(cells.contains(QStringLiteral("统计年月:202406")));
        QVERIFY(cells.contains(account)); // the rows of 010501, not the header alone
        // The status bar says where the file went.
        QVERIFY(window.statusText(7).contains(QFileInfo(path).fileName()));
    }

    // The export window starts in the folder of the last export, with the
    // columns left out then.
    void theFolderAndColumnsAreRemembered()
    {
        QTemporaryDir memoryDir;
        // A fresh ini file in its own temporary folder, so the export folder and left-out columns
        // come only from this test.
        auto memory = std::make_shared<UserMemory>(memoryDir.filePath(QStringLiteral("m.ini")), QStringLiteral("1001"));
        RecordingMessenger messenger;
        frmOrvanta window(auditor(), *m_conn, messenger, nullptr, QDate(2024, 6, 20));
        window.rememberWith(memory);
        ReportExportHook *hook = attachReportExport(window, messenger, nullptr);
        const testing::ReportWindowProbe probe{window};
        window.runStatisticsForNode(findDeptNode(window.departmentNodes(), QStringLiteral("010501")) + 1);
        probe.exportReportButton()->click();
        frmToExcel *exporter = hook->exportWindow();
        // Column 8 of the export grid is 备注.
        const int remark = 8;
        exporter->Grid1().setCol(remark);
        // A double-click on the current column leaves that column out, blanking its tick.
        exporter->Grid1_DblClick(); // 备注 left out
        const QString path = m_dir.filePath(QStringLiteral("remembered/report.xlsx"));
        // The subfolder must exist before 输出 writes into it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        exporter->Text1(0)->setText(path);
        exporter->Toolbar1_ButtonClick(QStringLiteral("输出"));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(memory->exportFolder(), QFileInfo(path).absolutePath());
        // After a successful export the exporter closes itself and the hook drops it.
        QTRY_VERIFY(!hook->exportWindow()); // closed after the export

        probe.exportReportButton()->click();
        exporter = hook->exportWindow();
        // The new window starts in the remembered folder and with 备注 still left out, while the
        // other columns stay ticked.
        QCOMPARE(exporter->startFolder(), QFileInfo(path).absolutePath());
        QCOMPARE(exporter->columnsLeftOut(), QStringList{QStringLiteral("备注")});
        QCOMPARE(exporter->Grid1().TextMatrix(1, remark), QString());
        QCOMPARE(exporter->Grid1().TextMatrix(1, 2), QStringLiteral("√"));
        exporter->close();
    }
};

QTEST_MAIN(ReportExportHookTest)
#include "tst_report_export_hook.moc"

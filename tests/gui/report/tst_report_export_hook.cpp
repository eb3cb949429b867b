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

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

class ReportExportHookTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_conn;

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
        demo::createDemoDatabase(db, 1, 1, 2024);
        m_conn = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + db);
    }

    void emptyGridsOpenNothing()
    {
        RecordingMessenger messenger;
        frmOrvanta window(auditor(), *m_conn, messenger, nullptr, QDate(2024, 3, 20));
        ReportExportHook *hook = attachReportExport(window, messenger, nullptr);
        const testing::ReportWindowProbe probe{window};
        probe.exportReportButton()->click();
        probe.exportDetailButton()->click();
        QVERIFY(!hook->exportWindow());
        QVERIFY(messenger.entries.isEmpty());
    }

    void buttonsConfigureTheSharedWindow()
    {
        QWidget main;
        main.resize(1200, 900);
        RecordingMessenger messenger;
        frmOrvanta window(auditor(), *m_conn, messenger, nullptr, QDate(2024, 3, 20));
        ReportExportHook *hook = attachReportExport(window, messenger, &main);
        const testing::ReportWindowProbe probe{window};
        window.runStatisticsForNode(findDeptNode(window.departmentNodes(), QStringLiteral("010501")) + 1);
        QVERIFY(window.reportGrid().Rows() > 1);

        probe.exportReportButton()->click();
        frmToExcel *exporter = hook->exportWindow();
        QVERIFY(exporter);
        QVERIFY(exporter->isVisible());
        QCOMPARE(exporter->Tag(), QStringLiteral("统计年月:202403"));
        QCOMPARE(exporter->Text1(1)->text(), window.headingText());
        QCOMPARE(exporter->Text1(1)->text(), QStringLiteral("部门：锦绣花园项目部"));
        QCOMPARE(exporter->Text1(2)->text(), QStringLiteral("月度Orvanta"));
        QCOMPARE(exporter->Grid1().Cols(), 11);
        QCOMPARE(exporter->Grid1().TextMatrix(1, 0), QString());
        QCOMPARE(exporter->Grid1().TextMatrix(1, 1), QStringLiteral("√"));

        // The detail list after the year was changed: the same window, the
        // detail grid, the year chosen now.
        GridModel &detail = window.detailGrid();
        detail.setRows(2);
        detail.setTextMatrix(1, 0, QStringLiteral("1"));
        probe.yearChoice()->setCurrentText(QStringLiteral("2023"));
        probe.exportDetailButton()->click();
        QCOMPARE(hook->exportWindow(), exporter);
        QCOMPARE(exporter->Tag(), QStringLiteral("统计年月:202303"));
        QCOMPARE(exporter->Text1(2)->text(), QStringLiteral("月度Orvanta明细"));
        QCOMPARE(exporter->Grid1().Cols(), detail.Cols());
        QCOMPARE(exporter->Grid1().TextMatrix(0, 1), detail.TextMatrix(0, 1));
        // Column 0 was hidden for the report; the detail grid's 序 is shown and ticked.
        QVERIFY(exporter->Grid1().ColWidth(0) > 0);
        QCOMPARE(exporter->Grid1().TextMatrix(1, 0), QStringLiteral("√"));

        // Closed, it is gone; the next export makes a new one.
        exporter->close();
        QTRY_VERIFY(!hook->exportWindow());
        probe.exportReportButton()->click();
        QVERIFY(hook->exportWindow());
        QCOMPARE(hook->exportWindow()->Text1(2)->text(), QStringLiteral("月度Orvanta"));
        QVERIFY(messenger.entries.isEmpty());
    }
};

QTEST_MAIN(ReportExportHookTest)
#include "tst_report_export_hook.moc"

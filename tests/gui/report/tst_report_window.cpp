// The report window driven like a user: load, a click on a department, the
// re-run, the detail panel, the layout.
#include "core/database/Database.h"
#include "core/common/Messenger.h"
#include "gui/report/frmOrvanta.h"
#include "core/grid/GridModel.h"
#include "gui/widgets/GridView.h"
#include "ReportCompany.h"

#include "FailingDatabase.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace kestrova;
using namespace kestrova::testing;

class WindowOrvantaTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    std::unique_ptr<Database> conn;

    UserContext auditor() const
    {
        UserContext u;
        u.EmployeeName = QStringLiteral("张三");
        u.DeptName = QStringLiteral("财务部");
        u.DeptCode = QStringLiteral("0101");
        u.HasSpecialAudit = true;
        return u;
    }

    static void clickNode(frmOrvanta &w, int index)
    {
        QTreeWidgetItem *item = w.nodeItem(index);
        QVERIFY(item);
        w.treeView()->scrollToItem(item);
        const QRect r = w.treeView()->visualItemRect(item);
        QTest::mouseClick(w.treeView()->viewport(), Qt::LeftButton, {}, r.center());
    }

    static int indexOf(const frmOrvanta &w, const QString &code)
    {
        return findDeptNode(w.departmentNodes(), code) + 1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        buildSmallCompany(f);
        conn = f.db.open();
    }

    void loadsEmptyWithTheChoicesPreset()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 1, 15));
        QCOMPARE(w.windowTitle(), QStringLiteral("月度Orvanta"));
        QCOMPARE(w.yearCombo()->count(), 80);
        QCOMPARE(w.yearCombo()->itemText(0), QStringLiteral("2000"));
        QCOMPARE(w.yearCombo()->itemText(79), QStringLiteral("2079"));
        QCOMPARE(w.reportYear(), QStringLiteral("2026"));
        QCOMPARE(w.reportMonth(), QStringLiteral("01"));
        QCOMPARE(w.monthCombo()->count(), 12);
        QCOMPARE(w.label2Caption(), QString());
        QCOMPARE(w.reportGrid().Rows(), 1);
        QCOMPARE(w.reportGrid().Cols(), 11);
        QCOMPARE(w.detailGrid().Cols(), 9);
        QVERIFY(w.picture5()->isHidden());
        QVERIFY(w.btnB()->isHidden());
        // The detail button has no caption but a picture and a tip.
        QCOMPARE(w.btnB()->text(), QString());
        QVERIFY(!w.btnB()->icon().isNull());
        QVERIFY(!w.btnB()->toolTip().isEmpty());
        const QStringList panels{w.statusText(1), w.statusText(2), w.statusText(3), w.statusText(4), w.statusText(5)};
        QCOMPARE(panels, (QStringList{"操作员", "张三", "部门", "财务部", "岗位"}));
        QCOMPARE(w.statisticsButton()->text(), QStringLiteral("报表统计"));
        QCOMPARE(w.exportReportButton()->text(), QStringLiteral("导出Excel"));
        QCOMPARE(w.exitButton()->text(), QStringLiteral("退出"));
        QCOMPARE(w.exportDetailButton()->text(), QStringLiteral("导出Excel"));
        QVERIFY(w.btnB()->text().isEmpty());
        QCOMPARE(w.detailTitle()->text(), QStringLiteral("执行数月度明细"));
        QCOMPARE(w.label3()->text(), QStringLiteral("月度执行数计算公式"));
        QStringList labels;
        for (const QLabel *label : w.findChildren<QLabel *>())
            labels.append(label->text());
        for (const char *caption : {"部门列表", "统计条件", "报表年度", "报表月份", "部门月度Orvanta"})
            QVERIFY2(labels.contains(QString::fromUtf8(caption)), caption);
        QVERIFY(!w.statusText(8).isEmpty());
        QVERIFY(!w.statusText(9).isEmpty());

        // Every department, 01 with its children expanded.
        QCOMPARE(w.treeView()->topLevelItemCount(), 2);
        QCOMPARE(w.nodeItem(1)->text(0), QStringLiteral("01 物业一部"));
        QCOMPARE(w.nodeItem(1)->childCount(), 3);
        QVERIFY(w.nodeItem(1)->isExpanded());

        // No report yet: the statistics button asks for a department.
        QTest::mouseClick(w.statisticsButton(), Qt::LeftButton);
        QCOMPARE(messages.entries.size(), 1);
        QCOMPARE(messages.entries.first().text, QStringLiteral("请选择报表统计部门！"));
        QCOMPARE(messages.entries.first().caption, QStringLiteral("系统提示"));
        QCOMPARE(messages.entries.first().icon, MessageIcon::Information);
        QCOMPARE(w.reportGrid().Rows(), 1);
    }

    void withoutThePermissionOnlyTheOwnDepartment()
    {
        RecordingMessenger messages;
        UserContext u = auditor();
        u.HasSpecialAudit = false;
        frmOrvanta w(u, *conn, messages);
        QCOMPARE(w.treeView()->topLevelItemCount(), 1);
        QCOMPARE(w.nodeItem(1)->text(0), QStringLiteral("0101 锦绣花园"));
        QVERIFY(!w.nodeItem(1)->isExpanded());
    }

    void clickingADepartmentRunsTheReport()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 31));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int node = indexOf(w, Dept);
        clickNode(w, node);

        QCOMPARE(messages.texts(), QStringList());
        const GridModel &g = w.reportGrid();
        QCOMPARE(g.Rows(), 8);
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("36.00"));
        QCOMPARE(g.TextMatrix(7, 7), QStringLiteral("50.00%"));
        QCOMPARE(g.RowHeight(3), 300);
        QCOMPARE(g.RowHeight(1), 0);
        QCOMPARE(g.Tag(), Plan);
        QVERIFY(g.Visible());
        QVERIFY(w.reportGridView()->isVisible());
        QCOMPARE(w.statusText(6), QStringLiteral("统计完成,请核对！"));
        QCOMPARE(w.label2Caption(), QStringLiteral("部门：锦绣花园"));
        QCOMPARE(w.label2Tag(), Dept);
        QCOMPARE(w.picture3Tag(), QStringLiteral("锦绣花园"));
        QCOMPARE(w.command3Tag(), QString::number(node));
        QCOMPARE(w.nodeItem(node)->background(0).color(), QColor(0, 192, 192));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);

        // Another month and the statistics button: the same department again.
        w.monthCombo()->setCurrentText(QStringLiteral("02"));
        QTest::mouseClick(w.statisticsButton(), Qt::LeftButton);
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("7.00"));
        QCOMPARE(g.TextMatrix(2, 5), QStringLiteral("60.00"));

        // A plan under review: the message, and the grid stays as it was.
        clickNode(w, indexOf(w, QStringLiteral("0102")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("部门【翠湖苑】的【2026】年度预算计划尚在审核中！")});
        QCOMPARE(g.Rows(), 8);
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("7.00"));
        QCOMPARE(w.label2Caption(), QStringLiteral("部门：翠湖苑"));
        QCOMPARE(w.statusText(6), QString());
        QCOMPARE(w.nodeItem(node)->background(0).color(), w.treeView()->palette().color(QPalette::Base));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);

        // A department with sub-departments empties the report and its context.
        clickNode(w, indexOf(w, QStringLiteral("01")));
        QCOMPARE(g.Rows(), 1);
        QCOMPARE(w.label2Caption(), QString());
        QCOMPARE(w.label2Tag(), QString());
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    }

    void aFailureIsShownOnceAndTheWindowGoesOn()
    {
        RecordingMessenger messages;
        FailingDatabase failing(*conn, QStringLiteral("Between '202601' And '202603' GROUP BY 预算科目"));
        frmOrvanta w(auditor(), failing, messages, nullptr, QDate(2026, 3, 1));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickNode(w, indexOf(w, Dept));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("计算本年累计执行数")));
        QCOMPARE(w.statusText(6), QStringLiteral("统计未完成"));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        // The monthly column was computed and stays on screen.
        QVERIFY(w.reportGridView()->isVisible());
        QVERIFY(w.reportGrid().Redraw());
        QCOMPARE(w.reportGrid().TextMatrix(1, 4), QStringLiteral("36.00"));
        QCOMPARE(w.reportGrid().TextMatrix(1, 5), QString());
    }

    void aFailedDepartmentListLeavesAnEmptyTree()
    {
        RecordingMessenger messages;
        FailingDatabase failing(*conn, QStringLiteral("职能部门new"));
        frmOrvanta w(auditor(), failing, messages);
        QCOMPARE(w.treeView()->topLevelItemCount(), 0);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("连接已断开")));
        QTest::mouseClick(w.statisticsButton(), Qt::LeftButton);
        QCOMPARE(messages.texts().last(), QStringLiteral("请选择报表统计部门！"));
    }

    void signalsForTheOtherCommands()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages);
        QSignalSpy exportReport(&w, &frmOrvanta::exportReportClicked);
        QSignalSpy exportDetail(&w, &frmOrvanta::exportDetailClicked);
        QSignalSpy detailButton(&w, &frmOrvanta::detailButtonClicked);
        QSignalSpy gridClick(&w, &frmOrvanta::reportGridClicked);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.exportReportButton(), Qt::LeftButton);
        w.picture5()->show();
        QTest::mouseClick(w.exportDetailButton(), Qt::LeftButton);
        w.btnB()->show();
        QTest::mouseClick(w.btnB(), Qt::LeftButton);
        QTest::mouseClick(w.reportGridView()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(exportReport.count(), 1);
        QCOMPARE(exportDetail.count(), 1);
        QCOMPARE(detailButton.count(), 1);
        QCOMPARE(gridClick.count(), 1);
        QCOMPARE(gridClick.first().at(0).toInt(), 0);
    }

    void detailPanelDragsAndCloses()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QFrame *panel = w.picture5();
        panel->show();
        const QPoint start = panel->pos();
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(200, 200));
        QVERIFY(w.PanelDragging);
        QMouseEvent move(QEvent::MouseMove, QPointF(260, 170), panel->mapToGlobal(QPointF(260, 170)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &move);
        const QPoint moved = panel->pos() - start;
        QVERIFY2(qAbs(moved.x() - 60) <= 1 && qAbs(moved.y() + 30) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(moved.x()).arg(moved.y())));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(260, 170));
        QVERIFY(!w.PanelDragging);

        // Far beyond the window's edge is allowed.
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
        QMouseEvent far(QEvent::MouseMove, QPointF(-3000, 10), panel->mapToGlobal(QPointF(-3000, 10)), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &far);
        QVERIFY(panel->x() < -2000);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(-3000, 10));

        QTest::mouseClick(w.closeIcon(), Qt::LeftButton);
        QVERIFY(panel->isHidden());
    }

    void maximisedOnActivationAndClosedByExit()
    {
        RecordingMessenger messages;
        QMdiArea area;
        area.resize(900, 700);
        auto *w = new frmOrvanta(auditor(), *conn, messages);
        QPointer<frmOrvanta> alive(w);
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        sub->show();
        area.setActiveSubWindow(sub);
        QTRY_VERIFY(sub->isMaximized());
        sub->showNormal();
        area.setActiveSubWindow(nullptr);
        area.setActiveSubWindow(sub);
        QTRY_VERIFY(sub->isMaximized());

        QTest::mouseClick(w->exitButton(), Qt::LeftButton);
        QTRY_VERIFY(alive.isNull());
        QVERIFY(messages.texts().isEmpty());
    }

    void layoutFollowsTheWindow()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages);
        w.resize(1200, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget *left = w.picture2();
        QWidget *right = w.picture3();
        GridView *grid = w.reportGridView();
        QCOMPARE(right->x(), left->width());
        QCOMPARE(right->width(), w.width() - left->width());
        QVERIFY(left->height() < w.height());
        QVERIFY(grid->x() + grid->width() < right->width());
        QVERIFY(grid->y() + grid->height() < right->height());
        QWidget *tree = w.treeView();
        QWidget *conditions = w.yearCombo()->parentWidget();
        QVERIFY(conditions->y() > tree->y() + tree->height());
        QCOMPARE(conditions->x(), tree->x());

        // Too small for most steps: those are skipped, the others still apply.
        const int gridWidth = grid->width();
        w.resize(100, 60);
        QCoreApplication::processEvents();
        QCOMPARE(right->x(), left->width());
        QCOMPARE(grid->width(), gridWidth);
        QVERIFY(tree->height() >= 0);
        QVERIFY(left->height() <= 60);
    }
};

QTEST_MAIN(WindowOrvantaTest)
#include "tst_report_window.moc"

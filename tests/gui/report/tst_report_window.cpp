// The report window driven like a user: load, a click on a department, the
// re-run, the detail panel, the layout.
#include "core/database/Database.h"
#include "core/common/Messenger.h"
#include "gui/report/frmOrvanta.h"
#include "core/grid/GridModel.h"
#include "gui/widgets/GridView.h"
#include "ReportCompany.h"
#include "ReportWindowProbe.h"

#include "FailingDatabase.h"
#include "core/grid/ReportColumns.h"
#include "core/session/UserMemory.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QAbstractItemView>
#include <QTest>
#include <QTreeWidget>

using namespace kestrova;
using namespace kestrova::testing;

// Qt Test case that fills one fixture company for the whole run and builds a fresh frmOrvanta in
// each slot, each with its own RecordingMessenger so message counts start at zero; slots drive the
// window through ReportWindowProbe and compare grid text, status panels, geometry and emitted
// signals.
class WindowOrvantaTest : public QObject {
    Q_OBJECT

private:
    // Filled once by buildSmallCompany in initTestCase; declared before conn, so conn, which is
    // opened from it, is destroyed first.
    ReportFixture f;
    // One connection shared by every slot; windows get it by reference, and the FailingDatabase
    // instances below are built on it, so they read the same data.
    std::unique_ptr<Database> conn;

    // A user with the special-audit flag, so the department tree lists every department; slots
    // that need the narrower view copy this and change single fields.
    UserContext auditor() const
    {
        UserContext u;
        u.EmployeeName = QStringLiteral("张三");
        u.DeptName = QStringLiteral("财务部");
        u.DeptCode = QStringLiteral("0101");
        // With this set the tree has two top-level departments; cleared, only the user's own 0101
        // is listed.
        u.HasSpecialAudit = true;
        return u;
    }


    // Shown (at `size`, when one is given) and on screen.
    static bool showAt(frmOrvanta &w, QSize size = QSize())
    {
        // The default QSize() is invalid, so callers that pass no size keep the window's own size.
        if (size.isValid())
            w.resize(size);
        w.show();
        // Returns false when the window is not exposed in time; callers wrap it in QVERIFY so
        // later isVisible checks never run on a window that is not on screen.
        return QTest::qWaitForWindowExposed(&w);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // initTestCase runs once before every other slot, so the company exists before any window
        // queries it.
        buildSmallCompany(f);
        conn = f.db.open();
    }

    // Constructed with 2026-01-15 as today: the year and month boxes are preset from that date but
    // nothing is run, so the grid holds only its header row.
    void loadsEmptyWithTheChoicesPreset()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 1, 15));
        const ReportWindowProbe p{w};
        QCOMPARE(w.windowTitle(), QStringLiteral("月度Orvanta"));
        // Years 2000 through 2079 inclusive: 2079 - 2000 + 1 = 80 entries.
        QCOMPARE(p.yearChoice()->count(), 80);
        QCOMPARE(p.yearChoice()->itemText(0), QStringLiteral("2000"));
        QCOMPARE(p.yearChoice()->itemText(79), QStringLiteral("2079"));
        QCOMPARE(w.reportYear(), QStringLiteral("2026"));
        QCOMPARE(w.reportMonth(), QStringLiteral("01"));
        QCOMPARE(p.monthChoice()->count(), 12);
        QCOMPARE(w.headingText(), QString());
        QVERIFY(!w.shownReport().hasDepartment());
        QCOMPARE(w.shownReport().state, ReportRunState::NotRun);
        QCOMPARE(w.reportGrid().Rows(), 1);
        // The empty report grid already has its 11 columns and the detail grid its 9, before any
        // run.
        QCOMPARE(w.reportGrid().Cols(), 11);
        QCOMPARE(w.detailGrid().Cols(), 9);
        // Both stay hidden until a detail is asked for (see openDetailPanel and offerDetailButton
        // below).
        QVERIFY(p.detailPanel()->isHidden());
        QVERIFY(p.detailButton()->isHidden());
        // The detail button has no caption but a picture and a tip.
        QCOMPARE(p.detailButton()->text(), QString());
        QVERIFY(!p.detailButton()->icon().isNull());
        QVERIFY(!p.detailButton()->toolTip().isEmpty());
        // Panels 1 to 5 alternate caption and value: operator, name, department, department name,
        // post; with no PostName set, panel 5 holds only its caption (compare
        // theStatusBarNamesThePost).
        const QStringList panels{w.statusText(1), w.statusText(2), w.statusText(3), w.statusText(4), w.statusText(5)};
        QCOMPARE(panels, (QStringList{"操作员", "张三", "部门", "财务部", "岗位"}));
        QCOMPARE(p.statisticsButton()->text(), QStringLiteral("报表统计"));
        QCOMPARE(p.exportReportButton()->text(), QStringLiteral("导出Excel"));
        QCOMPARE(p.exitButton()->text(), QStringLiteral("退出"));
        QCOMPARE(p.exportDetailButton()->text(), QStringLiteral("导出Excel"));
        QCOMPARE(p.detailTitle()->text(), QStringLiteral("执行数月度明细"));
        QCOMPARE(p.detailFormulaLine()->text(), QStringLiteral("月度执行数计算公式"));
        QStringList labels;
        // findChildren searches all descendants, so captions are found whichever container holds
        // them.
        for (const QLabel *label : w.findChildren<QLabel *>())
            labels.append(label->text());
        for (const char *caption : {"部门列表", "统计条件", "报表年度", "报表月份", "部门月度Orvanta"})
            QVERIFY2(labels.contains(QString::fromUtf8(caption)), caption);
        // Panels 8 and 9 are only required to be filled; their text is not pinned here.
        QVERIFY(!w.statusText(8).isEmpty());
        QVERIFY(!w.statusText(9).isEmpty());

        // Every department, 01 with its children expanded.
        QCOMPARE(p.tree()->topLevelItemCount(), 2);
        // The first top-level department has three sub-departments and starts expanded.
        QCOMPARE(p.tree()->topLevelItem(0)->text(0), QStringLiteral("01 物业一部"));
        QCOMPARE(p.tree()->topLevelItem(0)->childCount(), 3);
        QVERIFY(p.tree()->topLevelItem(0)->isExpanded());

        // No report yet: the statistics button asks for a department.
        QTest::mouseClick(p.statisticsButton(), Qt::LeftButton);
        // Exactly one information box, and the grid stays at its header row: no run starts without
        // a department.
        QCOMPARE(messages.entries.size(), 1);
        QCOMPARE(messages.entries.first().text, QStringLiteral("请选择报表统计部门！"));
        QCOMPARE(messages.entries.first().caption, QStringLiteral("系统提示"));
        QCOMPARE(messages.entries.first().icon, MessageIcon::Information);
        QCOMPARE(w.reportGrid().Rows(), 1);
    }

    // Without the flag the tree offers only the user's own department, collapsed.
    void withoutThePermissionOnlyTheOwnDepartment()
    {
        RecordingMessenger messages;
        UserContext u = auditor();
        u.HasSpecialAudit = false;
        // No messenger parent or date given: the defaults are used; only the tree is checked.
        frmOrvanta w(u, *conn, messages);
        const ReportWindowProbe p{w};
        QCOMPARE(p.tree()->topLevelItemCount(), 1);
        QCOMPARE(p.tree()->topLevelItem(0)->text(0), QStringLiteral("0101 锦绣花园"));
        QVERIFY(!p.tree()->topLevelItem(0)->isExpanded());
    }

    // A click on a department runs the report for the preset period; 2026-03-31 as today gives
    // period 202603.
    void clickingADepartmentRunsTheReport()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 31));
        const ReportWindowProbe p{w};
        // Shown first, since isVisible is false for any widget whose window is not shown.
        QVERIFY(showAt(w));
        p.clickDepartment(Dept);

        QCOMPARE(messages.texts(), QStringList());
        // g and shown below are references taken once; the later checks through them rely on the
        // window updating the same objects on each run.
        const GridModel &g = w.reportGrid();
        QCOMPARE(g.Rows(), 8);
        // Column 4 is the monthly figure (36.00 in March, 7.00 after the February re-run below);
        // column 5 is filled by the year-to-date step.
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("36.00"));
        QCOMPARE(g.TextMatrix(7, 7), QStringLiteral("50.00%"));
        // Row 1 is kept at height 0 while row 3 is shown at 300.
        QCOMPARE(g.RowHeight(3), 300);
        QCOMPARE(g.RowHeight(1), 0);
        QCOMPARE(g.Tag(), Plan);
        QVERIFY(g.Visible());
        QVERIFY(p.reportView()->isVisible());
        // Status panel 6 reports the run outcome: this text on Completed, 统计未完成 on Failed, empty
        // on Stopped.
        QCOMPARE(w.statusText(6), QStringLiteral("统计完成,请核对！"));
        QCOMPARE(w.headingText(), QStringLiteral("部门：锦绣花园　　统计年月：2026年03月"));
        const ShownReport &shown = w.shownReport();
        QCOMPARE(shown.deptCode, Dept);
        QCOMPARE(shown.deptName, QStringLiteral("锦绣花园"));
        QCOMPARE(shown.period.yearMonth(), QStringLiteral("202603"));
        QCOMPARE(shown.plan, Plan);
        QCOMPARE(shown.state, ReportRunState::Completed);
        // The department run is marked in the tree with RGB 0,192,192; when a later run stops, the
        // mark returns to the tree palette's Base colour.
        QCOMPARE(p.departmentItem(Dept)->background(0).color(), QColor(0, 192, 192));
        // Checked after each outcome below: the run puts the arrow cursor back however it ends.
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);

        // Another month and the statistics button: the same department again.
        p.monthChoice()->setCurrentText(QStringLiteral("02"));
        // The statistics button re-runs the department already shown, now for February.
        QTest::mouseClick(p.statisticsButton(), Qt::LeftButton);
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("7.00"));
        QCOMPARE(g.TextMatrix(2, 5), QStringLiteral("60.00"));
        QCOMPARE(shown.period.yearMonth(), QStringLiteral("202602"));

        // A plan under review: the message, and only the header under the
        // new heading (no figure of 锦绣花园 under 翠湖苑).
        p.clickDepartment(QStringLiteral("0102"));
        // 0102's plan is not approved: one message, the header row only, state Stopped and an
        // empty panel 6.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("部门【翠湖苑】的【2026】年度预算计划尚在审核中！")});
        QCOMPARE(g.Rows(), 1);
        QCOMPARE(w.headingText(), QStringLiteral("部门：翠湖苑　　统计年月：2026年02月"));
        QCOMPARE(shown.state, ReportRunState::Stopped);
        QCOMPARE(w.statusText(6), QString());
        QCOMPARE(p.departmentItem(Dept)->background(0).color(), p.tree()->palette().color(QPalette::Base));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);

        // A department with sub-departments shows its roll-up: here only 0101
        // has an approved plan, so the figures are its own; no message box,
        // the departments left out are named under the grid.
        p.clickDepartment(QStringLiteral("01"));
        // Still the one message from before: the roll-up reports left-out departments under the
        // grid, not in a box.
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(g.Rows(), 8);
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("7.00"));
        // The heading counts the departments summed: only 0101 has an approved plan, so one, and
        // its February figure 7.00 is the total.
        QCOMPARE(w.headingText(), QStringLiteral("部门：物业一部（汇总1个部门）　　统计年月：2026年02月"));
        QVERIFY(shown.isRollup());
        QCOMPARE(shown.deptCode, QStringLiteral("01"));
        QCOMPARE(shown.state, ReportRunState::Completed);
        QCOMPARE(w.statusText(6), QStringLiteral("统计完成,请核对！"));
        QCOMPARE(p.departmentItem(QStringLiteral("01"))->background(0).color(), QColor(0, 192, 192));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    }

    // A statement that fails halfway through a run gives one message, status 统计未完成 and state
    // Failed, and keeps what was already computed.
    void aFailureIsShownOnceAndTheWindowGoesOn()
    {
        RecordingMessenger messages;
        // FailingDatabase fails statements containing this text: the 202601 to 202603 range
        // grouped by account is the year-to-date read for a run in March 2026.
        FailingDatabase failing(*conn, QStringLiteral("Between '202601' And '202603' GROUP BY 预算科目"));
        frmOrvanta w(auditor(), failing, messages, nullptr, QDate(2026, 3, 1));
        // The statements as written read the year to date on their own, so
        // the monthly column is computed before the failure.
        w.setStatementPath(StatementPath::Literal);
        const ReportWindowProbe p{w};
        QVERIFY(showAt(w));
        p.clickDepartment(Dept);
        // One message for the whole failed run, not one per step.
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("计算本年累计执行数")));
        QCOMPARE(w.statusText(6), QStringLiteral("统计未完成"));
        QCOMPARE(w.shownReport().state, ReportRunState::Failed);
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        // The monthly column was computed and stays on screen.
        QVERIFY(p.reportView()->isVisible());
        // Redraw reads true after the failure.
        QVERIFY(w.reportGrid().Redraw());
        QCOMPARE(w.reportGrid().TextMatrix(1, 4), QStringLiteral("36.00"));
        // Column 5 stays empty because the year-to-date read failed; column 4 keeps its 36.00.
        QCOMPARE(w.reportGrid().TextMatrix(1, 5), QString());
    }

    // The tree query fails at construction: one message, no departments, and the statistics button
    // still answers with its prompt.
    void aFailedDepartmentListLeavesAnEmptyTree()
    {
        RecordingMessenger messages;
        FailingDatabase failing(*conn, QStringLiteral("职能部门new"));
        frmOrvanta w(auditor(), failing, messages);
        const ReportWindowProbe p{w};
        QCOMPARE(p.tree()->topLevelItemCount(), 0);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("连接已断开")));
        QTest::mouseClick(p.statisticsButton(), Qt::LeftButton);
        QCOMPARE(messages.texts().last(), QStringLiteral("请选择报表统计部门！"));
    }

    // Each button press is checked to emit its own signal exactly once; the spies exist before any
    // click so nothing is missed.
    void signalsForTheOtherCommands()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 31));
        const ReportWindowProbe p{w};
        QSignalSpy exportReport(&w, &frmOrvanta::exportReportClicked);
        QSignalSpy exportDetail(&w, &frmOrvanta::exportDetailClicked);
        QSignalSpy detailButton(&w, &frmOrvanta::detailButtonClicked);
        QSignalSpy gridClick(&w, &frmOrvanta::reportGridClicked);
        QVERIFY(showAt(w));
        QTest::mouseClick(p.exportReportButton(), Qt::LeftButton);
        // The panel is opened around the detail click and closed after it.
        w.openDetailPanel(QStringLiteral("执行数月度明细"));
        QTest::mouseClick(p.exportDetailButton(), Qt::LeftButton);
        w.closeDetailPanel();
        // A click at 5,5 in the viewport hits row 0, the first argument checked below.
        QTest::mouseClick(p.reportView()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(exportReport.count(), 1);
        QCOMPARE(exportDetail.count(), 1);

        // Each print button says what it is for, once.
        const struct { QPushButton *button; void (frmOrvanta::*signal)(); } printButtons[] = {
            {p.printReportButton(), &frmOrvanta::printReportClicked},
            {p.previewReportButton(), &frmOrvanta::previewReportClicked},
            {p.pdfReportButton(), &frmOrvanta::pdfReportClicked},
            {p.printDetailButton(), &frmOrvanta::printDetailClicked},
            {p.previewDetailButton(), &frmOrvanta::previewDetailClicked},
            {p.pdfDetailButton(), &frmOrvanta::pdfDetailClicked},
        };
        // Opened again so the detail print buttons are on screen for the loop.
        w.openDetailPanel(QStringLiteral("执行数月度明细"));
        for (const auto &b : printButtons) {
            // A spy per button, made just before its click, so count 1 means that button's signal
            // fired exactly once.
            QSignalSpy spy(&w, b.signal);
            QTest::mouseClick(b.button, Qt::LeftButton);
            QVERIFY2(spy.count() == 1, qPrintable(b.button->objectName()));
        }
        w.closeDetailPanel();
        // Still one: no print or panel click reached the grid's click signal.
        QCOMPARE(gridClick.count(), 1);
        QCOMPARE(gridClick.first().at(0).toInt(), 0);

        // The detail button reports the cell it was offered for, once: the
        // press withdraws it.
        p.clickDepartment(Dept);
        // Offered for row 3, column 4: the press emits exactly those two values and hides the
        // button.
        w.offerDetailButton(3, 4);
        QVERIFY(p.detailButton()->isVisible());
        QTest::mouseClick(p.detailButton(), Qt::LeftButton);
        QCOMPARE(detailButton.count(), 1);
        QCOMPARE(detailButton.first(), (QVariantList{3, 4}));
        QVERIFY(p.detailButton()->isHidden());
    }

    // The detail panel follows the pointer while the left button is held, stops when released, and
    // is clamped to the window.
    void detailPanelDragsAndCloses()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages);
        const ReportWindowProbe p{w};
        QVERIFY(showAt(w, QSize(1600, 1000)));
        QFrame *panel = p.detailPanel();
        panel->setGeometry(300, 300, 600, 400);
        panel->show();
        const QPoint start = panel->pos();
        // Press at 200,200 then move to 260,170: the panel should move by +60, -30, with one pixel
        // allowed either way.
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(200, 200));
        // Built by hand so the move carries the held left button in its buttons() state.
        QMouseEvent move(QEvent::MouseMove, QPointF(260, 170), panel->mapToGlobal(QPointF(260, 170)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &move);
        const QPoint moved = panel->pos() - start;
        QVERIFY2(qAbs(moved.x() - 60) <= 1 && qAbs(moved.y() + 30) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(moved.x()).arg(moved.y())));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(260, 170));
        // Released, the panel no longer follows the pointer.
        QMouseEvent after(QEvent::MouseMove, QPointF(300, 300), panel->mapToGlobal(QPointF(300, 300)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        // The same kind of move with no button held must leave the panel where the drag put it.
        QCoreApplication::sendEvent(panel, &after);
        QCOMPARE(panel->pos() - start, moved);

        // Never out of the window, where it could no longer be closed.
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
        // A move to x = -3000 would put the panel far left of the window; it stops with its left
        // edge at 0.
        QMouseEvent far(QEvent::MouseMove, QPointF(-3000, 10), panel->mapToGlobal(QPointF(-3000, 10)), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &far);
        QCOMPARE(panel->x(), 0);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(-3000, 10));

        // The close icon hides the panel.
        QTest::mouseClick(p.detailCloseIcon(), Qt::LeftButton);
        QVERIFY(panel->isHidden());
    }

    // The panel gets many events that are not mouse events (a child added,
    // hover, enter, a tablet); none moves it or is read as a mouse event (a
    // sanitizer build reports such a read).
    void detailPanelReadsOnlyMouseEventsAsMouse()
    {
        // The press at 10,10 starts a drag; the non-mouse events that follow carry positions far
        // from it, so any misread would shift the panel.
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages);
        const ReportWindowProbe p{w};
        QVERIFY(showAt(w));
        QFrame *panel = p.detailPanel();
        panel->show();
        // Without WA_Hover the panel would get no hover events at all.
        panel->setAttribute(Qt::WA_Hover);
        const QPoint start = panel->pos();
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
        // Creating and deleting a child sends ChildAdded and ChildRemoved to the panel.
        auto *child = new QLabel(panel); // QChildEvent
        delete child;
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(panel, &enter);
        // Hover at 400,400 with old position 10,10: read as a drag it would move the panel by 390
        // in each direction.
        QHoverEvent hover(QEvent::HoverMove, QPointF(400, 400), QPointF(400, 400), QPointF(10, 10));
        QCoreApplication::sendEvent(panel, &hover);
        QCOMPARE(panel->pos(), start);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(10, 10));
    }

    // However the run for a new department stops, the grid holds none of the
    // figures of the department before under the new heading.
    void aStoppedRunLeavesNoFiguresOfAnotherDepartment_data()
    {
        // Three ways the run for the second department ends early: two plans that stop the run and
        // one plan read that fails.
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("state");
        QTest::newRow("plan under review") << QStringLiteral("0102") << QString() << int(ReportRunState::Stopped);
        QTest::newRow("no plan") << QStringLiteral("0103") << QString() << int(ReportRunState::Stopped);
        // This text matches the plan query for 0103, so that run ends Failed instead of Stopped.
        QTest::newRow("the plan cannot be read")
            << QStringLiteral("0103") << QStringLiteral("部门代号 ='0103'") << int(ReportRunState::Failed);
    }
    void aStoppedRunLeavesNoFiguresOfAnotherDepartment()
    {
        QFETCH(QString, dept);
        QFETCH(QString, failing);
        QFETCH(int, state);
        RecordingMessenger messages;
        // With no failure wanted, a text that matches no statement makes db behave like conn.
        FailingDatabase db(*conn, failing.isEmpty() ? QStringLiteral("no statement has this") : failing);
        frmOrvanta w(auditor(), db, messages, nullptr, QDate(2026, 3, 31));
        const ReportWindowProbe p{w};
        QVERIFY(showAt(w));
        p.clickDepartment(Dept);
        QCOMPARE(w.reportGrid().Rows(), 8);
        w.openDetailPanel(QStringLiteral("执行数月度明细"));
        // Three rows in the detail grid make its reset to the header row visible below.
        w.detailGrid().setRows(3);

        p.clickDepartment(dept);
        QCOMPARE(messages.texts().size(), 1);
        // Only the header row: none of the first department's figures stay under the new heading.
        QCOMPARE(w.reportGrid().Rows(), 1);
        QCOMPARE(w.shownReport().deptCode, dept);
        QCOMPARE(int(w.shownReport().state), state);
        // The heading names the new department, whatever the outcome.
        QVERIFY(w.headingText().startsWith(QStringLiteral("部门：") + w.shownReport().deptName));
        // The listing of the department before goes too.
        QVERIFY(p.detailPanel()->isHidden());
        QCOMPARE(w.detailGrid().Rows(), 1);
    }

    // The figures keep the period they were computed for; the boxes may
    // name another, and then the status bar says so.
    void theFiguresKeepTheirPeriod()
    {
        // Status panel 7 warns when the year and month boxes no longer match the period of the
        // figures shown.
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 31));
        const ReportWindowProbe p{w};
        QVERIFY(showAt(w));
        p.monthChoice()->setCurrentText(QStringLiteral("02"));
        // No figures yet, so no warning, though the box differs from today's month.
        QCOMPARE(w.statusText(7), QString()); // no figures yet
        p.monthChoice()->setCurrentText(QStringLiteral("03"));
        p.clickDepartment(Dept);
        QCOMPARE(w.statusText(7), QString());

        // Changing the box alone does not re-run: the figures, heading and period stay 202603, and
        // panel 7 names both periods and the button to press.
        p.monthChoice()->setCurrentText(QStringLiteral("12"));
        QCOMPARE(w.shownReport().period.yearMonth(), QStringLiteral("202603"));
        QCOMPARE(w.headingText(), QStringLiteral("部门：锦绣花园　　统计年月：2026年03月"));
        QCOMPARE(w.reportGrid().TextMatrix(1, 4), QStringLiteral("36.00"));
        QVERIFY(w.statusText(7).contains(QStringLiteral("2026年03月")));
        QVERIFY(w.statusText(7).contains(QStringLiteral("2026年12月")));
        QVERIFY(w.statusText(7).contains(QStringLiteral("报表统计")));
        // Changing the year updates the warning as well: now 2025年12月.
        p.yearChoice()->setCurrentText(QStringLiteral("2025"));
        QVERIFY(w.statusText(7).contains(QStringLiteral("2025年12月")));

        // Back to the period of the figures: nothing to say.
        p.yearChoice()->setCurrentText(QStringLiteral("2026"));
        p.monthChoice()->setCurrentText(QStringLiteral("03"));
        QCOMPARE(w.statusText(7), QString());

        // Re-run with another month: figures, heading and period agree again.
        p.monthChoice()->setCurrentText(QStringLiteral("02"));
        // A re-run with the box's month makes the period match again and clears the warning.
        QTest::mouseClick(p.statisticsButton(), Qt::LeftButton);
        QCOMPARE(w.shownReport().period.yearMonth(), QStringLiteral("202602"));
        QCOMPARE(w.statusText(7), QString());
    }

    // Enter (and a double-click) in the tree runs the highlighted department;
    // 报表统计 runs the highlighted one, not the one clicked before.
    void theHighlightedDepartmentIsRun()
    {
        // The current tree item, not only a clicked one, decides which department runs.
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 31));
        const ReportWindowProbe p{w};
        QVERIFY(showAt(w));
        QTreeWidget *tree = p.tree();
        tree->setFocus();
        tree->setCurrentItem(p.departmentItem(Dept));
        // Return on the current item runs it, like a click.
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(w.shownReport().deptCode, Dept);
        QCOMPARE(w.reportGrid().Rows(), 8);

        // Moved without a click; the statistics button then runs 0103, which has no plan, hence
        // the single message naming it.
        tree->setCurrentItem(p.departmentItem(QStringLiteral("0103")));
        QTest::mouseClick(p.statisticsButton(), Qt::LeftButton);
        QCOMPARE(w.shownReport().deptCode, QStringLiteral("0103"));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("新城")));
    }

    void theStatusBarNamesThePost()
    {
        RecordingMessenger messages;
        UserContext u = auditor();
        u.PostName = QStringLiteral("财务经理");
        frmOrvanta w(u, *conn, messages);
        // With a post set, panel 5 joins caption and post with a colon.
        QCOMPARE(w.statusText(5), QStringLiteral("岗位：财务经理"));
    }

    // The year list shows a dozen years at a time around the chosen one.
    void theYearListShowsADozen()
    {
        // The year popup shows twelve rows at most and opens with the chosen year in view.
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 31));
        const ReportWindowProbe p{w};
        QVERIFY(showAt(w));
        QComboBox *years = p.yearChoice();
        QCOMPARE(years->maxVisibleItems(), 12);
        years->showPopup();
        QAbstractItemView *list = years->view();
        // QTRY_VERIFY waits for the popup to appear.
        QTRY_VERIFY(list->isVisible());
        const int rowHeight = list->sizeHintForRow(0);
        // At most thirteen row heights: the twelve visible rows plus one row's margin for the
        // popup's frame.
        QVERIFY2(list->height() <= 13 * rowHeight, qPrintable(QString::number(list->height())));
        const QRect chosen = list->visualRect(years->model()->index(years->currentIndex(), 0));
        QVERIFY(list->viewport()->rect().contains(chosen.center()));
        years->hidePopup();
    }

    // At 1024 x 768 the window is small: the detail panel stays inside and
    // follows it, Esc closes it, and the budget and ratio columns stay in sight.
    void theSmallScreen()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 31));
        const ReportWindowProbe p{w};
        // Opened at 1016 by 640 for the small-screen case.
        QVERIFY(showAt(w, QSize(1016, 640)));
        p.clickDepartment(Dept);
        GridView *view = p.reportView();
        // The heading, longer by its period, never runs under the title.
        auto *heading = control<QLabel>(w, "Label2");
        // The heading's end is measured from its text advance, not the label's width, so the check
        // is against the text actually drawn.
        const int headingEnd = heading->x() + heading->fontMetrics().horizontalAdvance(heading->text());
        QVERIFY(control<QLabel>(w, "Label1_0")->x() > headingEnd);
        // The ratio column's right edge lies inside the viewport, so it is in sight without
        // scrolling.
        const QRect ratio = view->cellRect(0, ReportColumn::Ratio);
        QVERIFY2(ratio.right() <= view->viewport()->geometry().right(), qPrintable(QString::number(ratio.right())));

        w.openDetailPanel(QStringLiteral("执行数月度明细"));
        // Shrunk after the panel is open; processEvents lets the new layout run before the
        // geometry checks.
        w.resize(800, 560);
        QCoreApplication::processEvents();
        QFrame *panel = p.detailPanel();
        QVERIFY(w.rect().contains(panel->geometry()));
        // The panel takes exactly the right panel's rectangle, with its export button and close
        // icon inside.
        QCOMPARE(panel->geometry(), p.rightPanel()->geometry());
        QVERIFY(panel->rect().contains(p.exportDetailButton()->geometry()));
        QVERIFY(panel->rect().contains(p.detailCloseIcon()->geometry()));

        // Focus on the detail view so Escape goes there.
        p.detailView()->setFocus();
        QTest::keyClick(p.detailView(), Qt::Key_Escape);
        QVERIFY(panel->isHidden());
    }

    // The month, the department chosen and a dragged column width come back in the next window
    // built with the same UserMemory.
    void rememberedForTheNextWindow()
    {
        QTemporaryDir dir;
        auto memory = std::make_shared<UserMemory>(dir.filePath(QStringLiteral("m.ini")), QStringLiteral("1001"));
        RecordingMessenger messages;
        {
            frmOrvanta w(auditor(), *conn, messages, nullptr, QDate(2026, 3, 31));
            w.rememberWith(memory);
            const ReportWindowProbe p{w};
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            p.monthChoice()->setCurrentText(QStringLiteral("02"));
            p.clickDepartment(Dept);
            // Emitting the signal stands for the user dragging the account-name column to 3300.
            Q_EMIT p.reportView()->columnWidthDragged(ReportColumn::AccountName, 3300);
        }
        // A November date as today, yet the month comes back as 02 from the memory.
        frmOrvanta again(auditor(), *conn, messages, nullptr, QDate(2026, 11, 1));
        again.rememberWith(memory);
        const ReportWindowProbe p{again};
        QCOMPARE(again.reportYear(), QStringLiteral("2026"));
        QCOMPARE(again.reportMonth(), QStringLiteral("02"));
        QCOMPARE(p.tree()->currentItem(), p.departmentItem(Dept));
        QCOMPARE(again.reportGrid().Rows(), 1); // chosen, not run
        QCOMPARE(p.reportView()->shownColumnWidth(ReportColumn::AccountName), 3300);
        QVERIFY(messages.texts().isEmpty());
    }

    // Commands added later (printing, ...) go under the designed three; the
    // tree gives up the room.
    void moreCommandsFitUnderTheDesignedOnes()
    {
        // addReportCommand takes an object name, a caption and a callback; the button lands under
        // the statistics button in the conditions panel.
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages);
        const ReportWindowProbe p{w};
        QVERIFY(showAt(w, QSize(1200, 800)));
        // Taken before any command is added, to show the tree gives up height to them.
        const int treeHeight = p.tree()->height();
        int printed = 0;
        w.addReportCommand(QStringLiteral("CommandPrint"), QStringLiteral("打印"), [&printed] { ++printed; });
        w.addReportCommand(QStringLiteral("CommandPdf"), QStringLiteral("PDF"), [] {});
        auto *print = control<QPushButton>(w, "CommandPrint");
        auto *pdf = control<QPushButton>(w, "CommandPdf");
        QVERIFY(print->isVisible());
        QCOMPARE(print->y(), pdf->y());
        QVERIFY(print->y() > p.statisticsButton()->geometry().bottom());
        QCOMPARE(print->x(), p.statisticsButton()->x());
        QWidget *conditions = p.statisticsButton()->parentWidget();
        QVERIFY(conditions->rect().contains(pdf->geometry()));
        QVERIFY(p.tree()->height() < treeHeight);
        QVERIFY(conditions->y() > p.tree()->geometry().bottom());
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(printed, 1);
    }

    // Inside an MDI area, activation maximises the window, and its exit button closes and deletes
    // it.
    void maximisedOnActivationAndClosedByExit()
    {
        RecordingMessenger messages;
        QMdiArea area;
        area.resize(900, 700);
        // Owned by the sub-window once added; WA_DeleteOnClose on the sub-window deletes both on
        // close, which the QPointer then shows as null.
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
        // Cleared first so the next call is a real change of the active sub-window.
        area.setActiveSubWindow(nullptr);
        area.setActiveSubWindow(sub);
        QTRY_VERIFY(sub->isMaximized());

        QTest::mouseClick(ReportWindowProbe{*w}.exitButton(), Qt::LeftButton);
        QTRY_VERIFY(alive.isNull());
        QVERIFY(messages.texts().isEmpty());
    }

    void printRowFitsTheConditionsPanel_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }

    // Checked at 1024x768 and 1600x1000.
    void printRowFitsTheConditionsPanel()
    {
        // 打印, 打印预览, 输出PDF form a row under 报表统计, 导出Excel, 退出, in
        // their columns, whole and readable; the tree above gives way.
        QFETCH(QSize, size);
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages);
        const ReportWindowProbe p{w};
        w.resize(size);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The year box's parent is the conditions panel that holds all six buttons.
        QWidget *conditions = p.yearChoice()->parentWidget();
        QVERIFY(conditions->geometry().bottom() < p.leftPanel()->height());
        QVERIFY(p.tree()->geometry().bottom() < conditions->y());
        const QPushButton *above[] = {p.statisticsButton(), p.exportReportButton(), p.exitButton()};
        const QPushButton *below[] = {p.printReportButton(), p.previewReportButton(), p.pdfReportButton()};
        // For each of the three columns: the lower button is visible, inside the panel,
        // left-aligned with the one above, lower than it, and wider than its own text.
        for (int i = 0; i < 3; ++i) {
            const QRect r = below[i]->geometry();
            QVERIFY(below[i]->isVisible());
            QVERIFY(conditions->rect().contains(r));
            QCOMPARE(r.left(), above[i]->geometry().left());
            QVERIFY(r.top() > above[i]->geometry().bottom());
            QVERIFY2(below[i]->fontMetrics().horizontalAdvance(below[i]->text()) < r.width(), qPrintable(below[i]->text()));
        }
    }

    // Left and right panels share the width; grid, tree and conditions panel keep their places
    // inside them.
    void layoutFollowsTheWindow()
    {
        RecordingMessenger messages;
        frmOrvanta w(auditor(), *conn, messages);
        const ReportWindowProbe p{w};
        QVERIFY(showAt(w, QSize(1200, 800)));
        QWidget *left = p.leftPanel();
        QWidget *right = p.rightPanel();
        GridView *grid = p.reportView();
        // The right panel starts where the left one ends and takes the rest of the window's width.
        QCOMPARE(right->x(), left->width());
        QCOMPARE(right->width(), w.width() - left->width());
        QVERIFY(left->height() < w.height());
        QVERIFY(grid->x() + grid->width() < right->width());
        QVERIFY(grid->y() + grid->height() < right->height());
        QWidget *tree = p.tree();
        QWidget *conditions = p.yearChoice()->parentWidget();
        QVERIFY(conditions->y() > tree->y() + tree->height());
        QCOMPARE(conditions->x(), tree->x());

        // Too small for most steps: those are skipped, the others still apply.
        const int gridWidth = grid->width();
        // At 100x60 most layout steps cannot apply and are skipped: the grid keeps its width,
        // while the right panel still follows the left one and no height goes negative.
        w.resize(100, 60);
        QCoreApplication::processEvents();
        QCOMPARE(right->x(), left->width());
        QCOMPARE(grid->width(), gridWidth);
        QVERIFY(tree->height() >= 0);
        QVERIFY(left->height() <= 60);
    }
};

// Creates the application object the widgets need and runs every private slot in order; the moc
// include is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(WindowOrvantaTest)
#include "tst_report_window.moc"

// Roll-ups in the real report window: a click on a department with
// sub-departments, the departments behind a figure, one department's own
// listing from there, and back to a department's own report.
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/rollup/ContributionGrid.h"
#include "gui/report/DrillDown.h"
#include "gui/report/ReportPrintHook.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/ViewExport.h"
#include "gui/report/frmOrvanta.h"
#include "gui/widgets/GridView.h"
#include "FailingDatabase.h"
#include "RollupCompany.h"
#include "ReportWindowProbe.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;
using namespace kestrova::testing::rollup;

namespace {

UserContext userOf(const QString &dept, bool specialAudit)
{
    UserContext u;
    u.EmployeeName = QStringLiteral("王建华");
    u.DeptCode = dept;
    u.HasSpecialAudit = specialAudit;
    return u;
}

} // namespace

class RollupWindowTest : public QObject {
    Q_OBJECT
    ReportFixture f;
    std::unique_ptr<Database> db;
    RecordingMessenger messages;
    std::unique_ptr<frmOrvanta> w;

    ReportWindowProbe probe() const { return ReportWindowProbe{*w}; }
    QLabel *gapsLine() const { return control<QLabel>(*w, "RollupGaps"); }

    void open(const UserContext &user)
    {
        w = std::make_unique<frmOrvanta>(user, *db, messages, nullptr, QDate(2026, 3, 15));
        attachDrillDown(*w);
        w->resize(1600, 1000);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // Opens the detail panel over cell (row, col) of the report grid the way
    // the user does: the click offers the button, the button is pressed.
    void pressDetailButtonAt(int row, int col)
    {
        ReportWindowProbe::clickCell(probe().reportView(), row, col);
        QVERIFY(probe().detailButton()->isVisible());
        QTest::mouseClick(probe().detailButton(), Qt::LeftButton);
        QVERIFY(probe().detailPanel()->isVisible());
    }

private Q_SLOTS:
    void initTestCase()
    {
        buildRollupCompany(f);
        db = f.db.open();
    }

    void init() { messages.entries.clear(); }
    void cleanup() { w.reset(); }

    void clickOnARegionShowsItsRollup()
    {
        open(userOf(Company, true));
        probe().clickDepartment(Company);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(w->headingText(), QStringLiteral("部门：总公司（汇总3个部门）　　统计年月：2026年03月"));
        QCOMPARE(w->shownReport().title(), QStringLiteral("部门：总公司（汇总3个部门）")); // what the export writes
        QCOMPARE(w->statusText(6), QStringLiteral("统计完成,请核对！"));
        QCOMPARE(w->reportGrid().Rows(), 7);
        QCOMPARE(w->reportGrid().TextMatrix(1, ReportColumn::YearToDate), QStringLiteral("19.45"));
        QVERIFY(gapsLine()->isVisible());
        QCOMPARE(gapsLine()->text(),
                 QStringLiteral("未计入汇总：010202 梧桐苑（没有已审批的预算计划）；0103 新城（预算计划尚未审批）"));
        // The line sits under the grid, which makes room for it.
        GridView *view = probe().reportView();
        QVERIFY(gapsLine()->geometry().top() >= view->geometry().bottom());
        QVERIFY(gapsLine()->geometry().bottom() <= probe().rightPanel()->height());

        // On paper: the roll-up's title, its rows, and the departments left out last.
        ReportPrintHook *print = attachReportPrint(*w, messages);
        ExportTable table;
        QVERIFY(print->tableFor(ReportPrintHook::Grid::Report, table));
        QCOMPARE(table.title, QStringLiteral("部门：总公司（汇总3个部门）"));
        QCOMPARE(table.rows.size(), w->reportGrid().Rows() + 1);
        QCOMPARE(table.rows.constLast().constFirst(), gapsLine()->text());
    }

    void warningsAndDepartmentsOutsideTheTree()
    {
        // A department whose formula reads itself, two departments that are
        // each other's parent: the company's figures need a second look, and
        // the window says so wherever the figures go.
        ReportFixture broken;
        buildRollupCompany(broken, true);
        broken.db.exec(QStringLiteral("update 预算体系明细表 set 公式='R1E+R3E' where 明细科目代号='8001' and 体系ID="
                                      "(select ID from 预算体系索引 where 体系编号='S-PA')"));
        std::unique_ptr<Database> brokenDb = broken.db.open();
        std::swap(db, brokenDb);
        open(userOf(Company, true));
        std::swap(db, brokenDb);
        probe().clickDepartment(Company);
        QVERIFY2(w->statusText(6).startsWith(QStringLiteral("统计完成,请核对！  汇总含有需要核对的部门数字：0101 锦绣花园")),
                 qPrintable(w->statusText(6)));
        const QStringList lines = gapsLine()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.first().contains(QStringLiteral("09 甲（上级部门形成循环")), qPrintable(lines.first()));
        QVERIFY2(lines.last().startsWith(QStringLiteral("汇总含有需要核对的部门数字：0101 锦绣花园")), qPrintable(lines.last()));
        ReportPrintHook *print = attachReportPrint(*w, messages);
        ExportTable table;
        QVERIFY(print->tableFor(ReportPrintHook::Grid::Report, table));
        QCOMPARE(table.rows.size(), w->reportGrid().Rows() + 2);
        QCOMPARE(table.rows.at(table.rows.size() - 2).constFirst(), lines.first());
        QCOMPARE(table.rows.constLast().constFirst(), lines.last());
        w.reset(); // before its database goes
    }

    // A department whose report fails on a lost connection fails the roll-up:
    // the window says which and where, and shows no sums of the others.
    void lostConnectionShowsTheFailureNotAPartialRollup()
    {
        FailingDatabase failing(*db, QStringLiteral("'PB'"));
        w = std::make_unique<frmOrvanta>(userOf(Company, true), failing, messages, nullptr, QDate(2026, 3, 15));
        w->resize(1600, 1000);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        probe().clickDepartment(Company);
        QCOMPARE(messages.texts().size(), 1);
        for (const QString &m : {QStringLiteral("汇总未完成"), QStringLiteral("010201 滨江"), QStringLiteral("连接已断开")})
            QVERIFY2(messages.texts().first().contains(m), qPrintable(messages.texts().first()));
        QCOMPARE(w->reportGrid().Rows(), 1);
        QCOMPARE(w->statusText(6), QStringLiteral("统计未完成"));
        QVERIFY(!gapsLine()->isVisible());
        w.reset(); // before the database it reads
    }

    // The further views are of one department's own report: over a roll-up
    // the tab stays empty, says why, and no message box stops the user.
    void viewsAreOfADepartmentsOwnReport()
    {
        open(userOf(Company, true));
        probe().clickDepartment(Company);
        w->showView(0); // 执行进度
        QCOMPARE(w->shownView(), 0);
        ViewSheet sheet;
        QVERIFY(!w->shownViewSheet(sheet, QDate(2026, 3, 15)));
        QVERIFY2(w->statusText(7).contains(QStringLiteral("没有下级部门")), qPrintable(w->statusText(7)));
        QCOMPARE(messages.texts(), QStringList());
        w->showView(-1);
        QCOMPARE(w->reportGrid().TextMatrix(1, ReportColumn::YearToDate), QStringLiteral("19.45"));
    }

    void figureListsItsDepartmentsAndALineOpensOne()
    {
        open(userOf(Company, true));
        probe().clickDepartment(Company);
        // The formula row 6 (R5E-R1E) opens row 1, 5101 of three departments.
        ReportWindowProbe::clickCell(probe().reportView(), 6, 0);
        QCOMPARE(w->reportGrid().RowHeight(1), ReportRowShown);
        pressDetailButtonAt(1, ReportColumn::YearToDate);
        const GridModel &list = w->detailGrid();
        QCOMPARE(probe().detailTitle()->text(), QStringLiteral("执行数年度累计汇总：各部门"));
        QCOMPARE(list.Rows(), 5);
        QCOMPARE(list.TextMatrix(1, ContributionColumn::DeptCode), LeafA);
        QCOMPARE(list.TextMatrix(4, ContributionColumn::DeptCode), QStringLiteral("合计"));
        QCOMPARE(list.TextMatrix(4, ContributionColumn::YearToDate), QStringLiteral("19.45"));
        QVERIFY(probe().detailFormulaLine()->text().startsWith(QStringLiteral("汇总数 = 3个部门")));

        // The department's own year-to-date listing of 5101: two claims and the total.
        ReportWindowProbe::clickCell(probe().detailView(), 1, ContributionColumn::DeptName);
        QCOMPARE(probe().detailTitle()->text(), QStringLiteral("执行数年度累计明细：0101 锦绣花园"));
        QCOMPARE(w->detailGrid().Cols(), 9);
        QCOMPARE(w->detailGrid().Rows(), 4);
        QCOMPARE(w->detailGrid().TextMatrix(3, 7), QStringLiteral("19.15"));
        QCOMPARE(messages.texts(), QStringList());

        // A figure only one department holds, visible as collected on behalf.
        pressDetailButtonAt(2, ReportColumn::Monthly);
        QCOMPARE(w->detailGrid().Rows(), 3);
        QCOMPARE(w->detailGrid().TextMatrix(1, ContributionColumn::DeptCode), LeafE);
        QCOMPARE(w->detailGrid().TextMatrix(2, ContributionColumn::Monthly), QStringLiteral("5.00"));
        // The total line opens nothing.
        ReportWindowProbe::clickCell(probe().detailView(), 2, ContributionColumn::DeptName);
        QCOMPARE(w->detailGrid().Cols(), ContributionColumn::Count);
    }

    void leafAfterRollupIsItsOwnReport()
    {
        open(userOf(Company, true));
        probe().clickDepartment(Region);
        QCOMPARE(w->headingText(), QStringLiteral("部门：华东区域（汇总2个部门）　　统计年月：2026年03月"));
        QVERIFY(w->shownRollup());
        probe().clickDepartment(LeafE);
        QCOMPARE(w->headingText(), QStringLiteral("部门：翠湖　　统计年月：2026年03月"));
        QVERIFY(!w->shownRollup());
        QVERIFY(gapsLine()->isHidden());
        QCOMPARE(w->reportGrid().Rows(), 5);
        // Its figures open its own documents again (2101, collected on behalf).
        pressDetailButtonAt(2, ReportColumn::Monthly);
        QCOMPARE(probe().detailTitle()->text(), QStringLiteral("执行数月度明细"));
        QCOMPARE(w->detailGrid().Cols(), 9);
    }

    void regionOfOneDepartmentLeavesNoneOut()
    {
        open(userOf(Company, true));
        probe().clickDepartment(Region);
        QVERIFY(gapsLine()->isVisible());
        probe().clickDepartment(SubRegion);
        QCOMPARE(w->headingText(), QStringLiteral("部门：南区（汇总1个部门）　　统计年月：2026年03月"));
        QVERIFY(gapsLine()->isHidden());
    }

    void userWithoutSpecialAuditSeesOnlyTheirDepartment()
    {
        open(userOf(Region, false));
        QCOMPARE(w->departmentNodes().size(), 1);
        QVERIFY(!w->departmentNodes().first().hasChildren);
        probe().clickDepartment(Region);
        // Their own department alone, which has no plan of its own: no roll-up.
        QVERIFY(!w->shownRollup());
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("年度预算计划不存在")));
    }

    void gapsLineFitsSmallAndLargeWindows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void gapsLineFitsSmallAndLargeWindows()
    {
        QFETCH(QSize, size);
        open(userOf(Company, true));
        w->resize(size);
        probe().clickDepartment(Company);
        QCoreApplication::processEvents();
        const QRect line = gapsLine()->geometry();
        QVERIFY(line.height() >= gapsLine()->fontMetrics().height());
        QVERIFY(line.bottom() <= probe().rightPanel()->height());
        QVERIFY(line.right() <= probe().rightPanel()->width());
        QVERIFY(probe().reportView()->height() > 100);
    }
};

QTEST_MAIN(RollupWindowTest)
#include "tst_rollup_window.moc"

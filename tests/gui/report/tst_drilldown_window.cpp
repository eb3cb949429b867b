// The drill-down in the real report window: the detail button over an amount,
// the detail panel with its listing, expanding formula rows, a failing
// listing, and the listing after a re-run for another month.
#include "core/common/Messenger.h"
#include "gui/report/DrillDown.h"
#include "core/report/GridClick.h"
#include "core/grid/GridModel.h"
#include "gui/widgets/GridView.h"
#include "gui/report/frmOrvanta.h"
#include "ReportCompany.h"
#include "ReportWindowProbe.h"

#include "GridTexts.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// The company database, with a switch that makes the listing statement fail
// as a lost connection would.
class SwitchableDatabase : public Database {
public:
    explicit SwitchableDatabase(Database &inner) : m_inner(inner) {}
    bool failListings = false;
    std::unique_ptr<Recordset> open(const QString &sql) override
    {
        if (failListings && sql.startsWith(QStringLiteral("Select * From (")))
            throw DbError(QStringLiteral("连接已断开"), -2147467259);
        return m_inner.open(sql);
    }

private:
    Database &m_inner;
};

UserContext auditor()
{
    UserContext u;
    u.EmployeeName = QStringLiteral("张三");
    u.DeptCode = Dept;
    u.HasSpecialAudit = true;
    return u;
}

using testing::gridRowTexts;

} // namespace

class DrilldownWindowTest : public QObject {
    Q_OBJECT
    ReportFixture f;
    std::unique_ptr<Database> conn;
    std::unique_ptr<SwitchableDatabase> db;
    RecordingMessenger messages;
    std::unique_ptr<frmOrvanta> w;
    DrillDown *drill = nullptr;

    ReportWindowProbe probe() const { return ReportWindowProbe{*w}; }
    static void clickCell(GridView *view, int row, int col) { ReportWindowProbe::clickCell(view, row, col); }
    QPushButton *detailButton() const { return probe().detailButton(); }
    QWidget *detailPanel() const { return probe().detailPanel(); }
    QLabel *formulaLine() const { return probe().detailFormulaLine(); }

    void runMarch()
    {
        probe().monthChoice()->setCurrentText(QStringLiteral("03"));
        const int node = findDeptNode(w->departmentNodes(), Dept) + 1;
        w->runStatisticsForNode(node);
        QCOMPARE(w->reportGrid().TextMatrix(1, 4), QStringLiteral("36.00"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        buildSmallCompany(f);
        conn = f.db.open();
        db = std::make_unique<SwitchableDatabase>(*conn);
    }

    void init()
    {
        messages.entries.clear();
        db->failListings = false;
        w = std::make_unique<frmOrvanta>(auditor(), *db, messages, nullptr, QDate(2026, 3, 15));
        drill = attachDrillDown(*w);
        w->resize(1600, 1000);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void cleanup() { w.reset(); }

    void clickOnEmptyReportOnlyHidesThePanel()
    {
        w->openDetailPanel(QStringLiteral("执行数月度明细"));
        Q_EMIT w->reportGridClicked(0, 4);
        QVERIFY(detailPanel()->isHidden());
        QVERIFY(detailButton()->isHidden());
    }

    void detailButtonOfferedOrNot()
    {
        runMarch();
        GridView *view = probe().reportView();
        QSignalSpy pressed(w.get(), &frmOrvanta::detailButtonClicked);

        // 代收代付 row 3, visible after the run, amount 5.00: offered at the cell.
        clickCell(view, 3, 4);
        QVERIFY(detailButton()->isVisible());
        const QRect cell = view->cellRect(3, 4);
        const QPoint viewInWindow = view->mapTo(w.get(), QPoint(0, 0));
        QCOMPARE(detailButton()->x(), viewInWindow.x() + cell.left());
        QCOMPARE(detailButton()->y(), viewInWindow.y() + cell.top());
        QCOMPARE(detailButton()->height(), cell.height());
        for (int c = 2; c < 11; ++c)
            QCOMPARE(w->reportGrid().backColorAt(3, c), ReportColor::ClickedRowBack);

        // The formula row 7 (R2E+R3E): no button, its rows highlighted.
        clickCell(view, 7, 5);
        QVERIFY(detailButton()->isHidden());
        QCOMPARE(w->reportGrid().backColorAt(2, 2), ReportColor::ReferencedRowBack);
        QCOMPARE(w->reportGrid().backColorAt(3, 2), ReportColor::ReferencedRowBack);

        // An amount of 0.00 (row 4, hidden on screen): no button, no repaint.
        clickCell(view, 3, 4);
        QVERIFY(detailButton()->isVisible());
        drill->reportGridClick(4, 4);
        QVERIFY(detailButton()->isHidden());
        QCOMPARE(w->reportGrid().backColorAt(3, 2), ReportColor::ClickedRowBack);
        QCOMPARE(pressed.count(), 0);
    }

    void expandAndCollapseFormulaRows()
    {
        runMarch();
        GridModel &g = w->reportGrid();
        QCOMPARE(g.RowHeight(2), 0);
        QCOMPARE(g.pictureAt(7, 0), int(PictureCollapsed));
        GridView *view = probe().reportView();
        clickCell(view, 7, 0);
        QCOMPARE(g.RowHeight(2), 300);
        QCOMPARE(g.RowHeight(3), 300);
        QCOMPARE(g.pictureAt(7, 0), int(PictureExpanded));
        clickCell(view, 7, 0);
        QCOMPARE(g.RowHeight(2), 0);
        QCOMPARE(g.RowHeight(3), 0);
        QCOMPARE(g.pictureAt(7, 0), int(PictureCollapsed));
        // Row 6 (R7E-R1E) refers to the formula row 7, which stays on collapse.
        clickCell(view, 6, 0);
        QCOMPARE(g.RowHeight(1), 300);
        clickCell(view, 6, 0);
        QCOMPARE(g.RowHeight(1), 0);
        QCOMPARE(g.RowHeight(7), 300);
    }

    void detailButtonGoesWhenTheGridMoves()
    {
        // Narrow enough for the report grid to scroll sideways.
        w->resize(900, 640);
        runMarch();
        GridView *view = probe().reportView();
        QVERIFY(view->horizontalScrollBar()->maximum() > 0);
        clickCell(view, 3, 4);
        QVERIFY(detailButton()->isVisible());
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + 40);
        QVERIFY(detailButton()->isHidden());

        clickCell(view, 3, 4);
        QVERIFY(detailButton()->isVisible());
        w->resize(1000, 700);
        QCoreApplication::processEvents();
        QVERIFY(detailButton()->isHidden());
        // Offered again by the next click, over the cell where it now is.
        clickCell(view, 3, 4);
        QVERIFY(detailButton()->isVisible());
        QCOMPARE(detailButton()->y(), view->mapTo(w.get(), QPoint(0, 0)).y() + view->cellRect(3, 4).top());
    }

    void panelFitsSmallAndLargeWindows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small screen") << QSize(900, 640);
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("design") << QSize(1600, 1000);
        QTest::newRow("large screen") << QSize(2400, 1300);
    }

    void panelFitsSmallAndLargeWindows()
    {
        // Wherever the panel is laid, its export button stays within reach at
        // its designed distance from the right edge, clear of the formula line,
        // and the title strip spans the top.
        QFETCH(QSize, size);
        w->resize(size);
        runMarch();
        clickCell(probe().reportView(), 3, 4);
        QTest::mouseClick(detailButton(), Qt::LeftButton);
        QWidget *panel = detailPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->size(), probe().rightPanel()->size());
        const auto px = [this](int twips) { return qRound(twips * w->logicalDpiX() / 1440.0); };
        const QRect exportButton = probe().exportDetailButton()->geometry();
        QCOMPARE(exportButton.x(), panel->width() - px(14775 - 13500));
        QVERIFY(panel->rect().contains(exportButton));
        QVERIFY(formulaLine()->geometry().right() < exportButton.left());
        QVERIFY(!probe().detailCloseIcon()->geometry().intersects(exportButton));
        // 打印, 打印预览, 输出PDF stand left of 导出Excel in a row, whole, clear
        // of each other and of the formula line, their captions readable.
        QRect next = exportButton;
        for (QPushButton *b : {probe().pdfDetailButton(), probe().previewDetailButton(), probe().printDetailButton()}) {
            const QRect r = b->geometry();
            QVERIFY(b->isVisible());
            QVERIFY(panel->rect().contains(r));
            QCOMPARE(r.top(), exportButton.top());
            QVERIFY2(r.right() < next.left(), qPrintable(b->text()));
            QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < r.width(), qPrintable(b->text()));
            next = r;
        }
        QVERIFY(formulaLine()->geometry().right() < next.left());
        auto *strip = panel->findChild<QLabel *>(QStringLiteral("TitleStrip"));
        QVERIFY(strip);
        QVERIFY(strip->width() >= panel->width());
    }

    void panelOpensWithTheMonthlyListing()
    {
        runMarch();
        GridView *view = probe().reportView();
        clickCell(view, 7, 0); // show rows 2 and 3
        clickCell(view, 6, 0); // show row 1 (5101)
        clickCell(view, 1, 4);
        QVERIFY(detailButton()->isVisible());
        QTest::mouseClick(detailButton(), Qt::LeftButton);
        QVERIFY(detailButton()->isHidden());

        QWidget *panel = detailPanel();
        QWidget *right = probe().rightPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->geometry(), QRect(right->mapTo(w.get(), QPoint(0, 0)), right->size()));
        const int px600 = qRound(600 * w->logicalDpiX() / 1440.0);
        const int px100 = qRound(100 * w->logicalDpiX() / 1440.0);
        QCOMPARE(probe().detailCloseIcon()->x(), panel->width() - px600);
        QCOMPARE(probe().detailView()->width(), panel->width() - px100);
        QCOMPARE(probe().detailTitle()->text(), QStringLiteral("执行数月度明细"));

        // 5101 in March: claims 12 and 8, allocated 4, personnel 5,
        // material 10, invoice 3 subtracted.
        const GridModel &d = w->detailGrid();
        QCOMPARE(d.Rows(), 8);
        QStringList marks;
        for (int r = 1; r < 7 + 1; ++r)
            marks << d.TextMatrix(r, 8);
        QCOMPARE(marks, (QStringList{"收入", "报销", "报销", "分摊", "人事", "物资", ""}));
        QCOMPARE(d.TextMatrix(1, 5), QStringLiteral("2026-03-03"));
        QCOMPARE(d.TextMatrix(1, 4), QStringLiteral("办公费"));
        QCOMPARE(gridRowTexts(d, 7), (QStringList{"", "月度执行数", "", "", "", "", "", "36.00", ""}));
        QCOMPARE(formulaLine()->text(),
                 QStringLiteral("月度执行数计算公式： 报销费用 + 人事费用 + 收入凭证借方 + 物资领用 - 收入"));
        QVERIFY(d.Redraw());
        QVERIFY(messages.entries.isEmpty());

        // The whole row is selected by a click on the detail grid.
        clickCell(probe().detailView(), 2, 5);
        QCOMPARE(d.Row(), 2);
        QCOMPARE(d.Col(), 0);
        QCOMPARE(d.ColSel(), 8);

        // A click on the report hides the panel again.
        clickCell(view, 7, 3);
        QVERIFY(panel->isHidden());
    }

    void yearToDateListingOfAnIncomeAccount()
    {
        runMarch();
        clickCell(probe().reportView(), 7, 0); // show rows 2 and 3
        clickCell(probe().reportView(), 2, 5);  // 4101, 140.00
        QTest::mouseClick(detailButton(), Qt::LeftButton);
        QCOMPARE(probe().detailTitle()->text(), QStringLiteral("执行数年度累计明细"));
        const GridModel &d = w->detailGrid();
        // Invoices of January (60) and March (100), the March refund claim (20).
        QCOMPARE(d.Rows(), 5);
        QCOMPARE(d.TextMatrix(4, 1), QStringLiteral("执行数"));
        QCOMPARE(d.TextMatrix(4, 7), QStringLiteral("140.00"));
        QCOMPARE(formulaLine()->text(), QStringLiteral("执行数计算公式：收入 - 报销费用-分摊费用 - 人事费用 - 物资领用"));
    }

    void failingListingIsReported()
    {
        runMarch();
        clickCell(probe().reportView(), 3, 4);
        db->failListings = true;
        const QString before = formulaLine()->text();
        QTest::mouseClick(detailButton(), Qt::LeftButton);
        QCOMPARE(messages.entries.size(), 1);
        QVERIFY(messages.entries.at(0).text.contains(QStringLiteral("2101")));
        QVERIFY(messages.entries.at(0).text.contains(QStringLiteral("代收水电费")));
        QVERIFY(messages.entries.at(0).text.contains(QStringLiteral("连接已断开")));
        QVERIFY(detailPanel()->isVisible());
        QVERIFY(w->detailGrid().Redraw());
        QCOMPARE(w->detailGrid().Rows(), 1);
        QCOMPARE(formulaLine()->text(), before);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void listingAfterReRunForAnotherMonth()
    {
        runMarch();
        GridView *view = probe().reportView();
        clickCell(view, 3, 4);
        QVERIFY(detailButton()->isVisible());
        probe().monthChoice()->setCurrentText(QStringLiteral("02"));
        QTest::mouseClick(probe().statisticsButton(), Qt::LeftButton);
        // The run rebuilt the report under the button: it is gone.
        QVERIFY(detailButton()->isHidden());

        GridModel &g = w->reportGrid();
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("7.00"));
        QCOMPARE(g.TextMatrix(1, 5), QStringLiteral("7.00"));
        clickCell(view, 6, 0); // show row 1
        clickCell(view, 1, 4);
        QTest::mouseClick(detailButton(), Qt::LeftButton);
        const GridModel &d = w->detailGrid();
        QCOMPARE(d.Rows(), 3);
        QCOMPARE(d.TextMatrix(1, 5), QStringLiteral("2026-02-10"));
        QCOMPARE(d.TextMatrix(2, 7), QStringLiteral("7.00"));
    }

    // The boxes changed without a new run: the listing is of the period of
    // the figures shown (March), not of the month now in the box.
    void theListingIsOfThePeriodOfTheFigures()
    {
        runMarch();
        probe().monthChoice()->setCurrentText(QStringLiteral("02"));
        GridView *view = probe().reportView();
        clickCell(view, 6, 0); // show row 1 (5101, 36.00 in March)
        clickCell(view, 1, 4);
        QTest::mouseClick(detailButton(), Qt::LeftButton);
        const GridModel &d = w->detailGrid();
        QCOMPARE(d.TextMatrix(d.Rows() - 1, 7), QStringLiteral("36.00"));
        QCOMPARE(d.TextMatrix(1, 5), QStringLiteral("2026-03-03"));
    }

    void theListingIsOfTheRowTheButtonWasOfferedFor()
    {
        // Whatever moves the current cell between the offer and the press (a
        // key, a click elsewhere that offered nothing), the listing is of the
        // account under the button.
        runMarch();
        GridModel &g = w->reportGrid();
        clickCell(probe().reportView(), 3, 4); // 2101 代收水电费, 5.00
        QVERIFY(detailButton()->isVisible());
        g.setRow(7);
        g.setCol(2);
        QTest::mouseClick(detailButton(), Qt::LeftButton);
        const GridModel &d = w->detailGrid();
        QVERIFY(d.Rows() > 1);
        for (int r = 1; r < d.Rows() - 1; ++r)
            QCOMPARE(d.TextMatrix(r, 4), QStringLiteral("代收水电费"));
        QCOMPARE(d.TextMatrix(d.Rows() - 1, 7), QStringLiteral("5.00"));
    }
};

QTEST_MAIN(DrilldownWindowTest)
#include "tst_drilldown_window.moc"

// The report window under any sequence of a user's actions: what a heading
// says is what every tab holds, and what an export or a printout would write
// is titled and dated as the figures.
//
// After every action the window is checked against figures computed apart
// from it for the department and period its heading names: the report grid,
// the view shown (or its emptiness), the status bar, the table a printout or
// workbook takes, and the band over the grid (heading, title, tabs: the
// period is read whole, nothing covers anything).  The random walk prints its
// seed and actions when it fails; KESTROVA_WINDOW_SEED=<n> walks it again.
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"
#include "core/report/StatisticsRun.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupRun.h"
#include "core/views/ViewKind.h"
#include "core/views/ViewRun.h"
#include "core/workbook/ExportPeriod.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/ViewExport.h"
#include "gui/charts/TrendChartView.h"
#include "gui/export/frmToExcel.h"
#include "gui/print/TablePrintCommands.h"
#include "gui/report/DrillDown.h"
#include "gui/report/ReportExportHook.h"
#include "gui/report/ReportPrintHook.h"
#include "gui/report/frmOrvanta.h"
#include "gui/views/ViewPanel.h"
#include "gui/widgets/GridView.h"
#include "ReportWindowProbe.h"
#include "RollupCompany.h"

#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include <optional>

using namespace kestrova;
using namespace kestrova::testing;
using namespace kestrova::testing::rollup;

namespace {

// Tab index is view index plus one, so TabKinds[view] is the kind expected on tab view + 1; tab 0
// is the report grid itself.
const ViewKind TabKinds[] = {ViewKind::Pace, ViewKind::Compare, ViewKind::Trend};
// Window sizes the random walk starts from and resizes to; the narrowest one gives the heading,
// title and tabs the least room.
const QSize Sizes[] = {QSize(792, 730), QSize(1024, 640), QSize(1600, 1000)};
// Departments without children: two with plain reports, one without a plan, one reached on behalf,
// and one whose plan is under review, so empty reports come up in the walk.
const QString Leaves[] = {LeafA, LeafB, NoPlanLeaf, LeafE, ReviewLeaf};
// Departments with children, so a click on any of them yields a roll-up heading with its count of
// departments summed.
const QString Parents[] = {Company, Region, SubRegion};
// Together with Months these give eight periods, each computed apart from the window on first use
// and kept in the figures cache.
const QString Years[] = {QStringLiteral("2025"), QStringLiteral("2026")};
const QString Months[] = {QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("06"), QStringLiteral("12")};

// A user at the top department with special audit, so the tree holds every department and any
// Leaves or Parents code can be clicked.
UserContext auditor()
{
    UserContext u;
    u.EmployeeName = QStringLiteral("王建华");
    u.DeptCode = Company;
    u.HasSpecialAudit = true;
    return u;
}

// Every row is taken, the header row and hidden rows alike, with cells joined by '|', so two grids
// compare equal only when every cell text matches.
QStringList gridTexts(const GridModel &g)
{
    QStringList rows;
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.Cols(); ++c)
            cells << g.TextMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The first place two texts part, for a message.
QString firstDifference(const QStringList &got, const QStringList &want)
{
    for (qsizetype i = 0; i < qMax(got.size(), want.size()); ++i) {
        const QString a = got.value(i, QStringLiteral("<none>"));
        const QString b = want.value(i, QStringLiteral("<none>"));
        if (a != b)
            return QStringLiteral("row %1: window \"%2\", expected \"%3\"").arg(i).arg(a, b);
    }
    // Empty when both lists agree; callers use it only after finding that they differ.
    return {};
}

// The figures of one department and period, computed apart from the window.
struct Figures {
    // True when the department has children; such figures never get views, matching the window's
    // rule that views are of a department's own report.
    bool rollup = false;
    // Count of departments the roll-up summed, or -1 for a leaf, the same -1 that Named::summed
    // holds for a heading without a count.
    int summed = -1;
    bool completed = false;
    // Plan number from the leaf run, passed to the view builder; it stays empty for roll-ups.
    QString plan;
    // Grid texts of the report, kept whatever the outcome, so a failed run's grid is compared too.
    QStringList report;
    QMap<int, QStringList> views;      // by tab (0..2), completed views only
    // Period line a printout of each view must carry, keyed like views.
    QMap<int, QString> viewPeriodLines;
};

} // namespace

// Drives the report window through fixed and random action sequences and after each action
// compares the heading, tabs, status bar, band layout, export window and preview against figures
// computed apart from the window.
class WindowInvariantsTest : public QObject {
    Q_OBJECT

    ReportFixture f;
    // Shared by every test function; figuresOf reads it directly, so its figures never pass
    // through the window.
    std::unique_ptr<Database> db;
    // Filled lazily by figuresOf; a department and period is computed only once however often the
    // walk returns to it.
    QMap<QString, Figures> figures; // "code yyyy mm"
    // Built in initTestCase from the tree, so the name a heading shows is turned back into a code;
    // this needs department names to be unique.
    QMap<QString, QString> codeOfName;

    RecordingMessenger messages;
    std::unique_ptr<frmOrvanta> w;
    // Set again by each open, since each window gets its own hooks.
    ReportExportHook *exportHook = nullptr;
    ReportPrintHook *printHook = nullptr;
    // Counts calls to the workbook chooser; an export of a view must raise it by exactly one.
    int workbooksAsked = 0;
    // The preview shower appends the printer's document name instead of showing a dialog, and
    // previewShown compares it with the heading's title.
    QStringList previewed; // the document names of the previews shown

    // Controls are looked up by object name on each call, so they always refer to the current
    // window.
    ReportWindowProbe probe() const { return ReportWindowProbe{*w}; }
    QTabBar *tabs() const { return control<QTabBar>(*w, "ViewTabs"); }
    ViewPanel *panel() const { return control<ViewPanel>(*w, "ViewPanel"); }
    QLabel *heading() const { return control<QLabel>(*w, "Label2"); }
    QLabel *title() const { return control<QLabel>(*w, "Label1_0"); }

    // `area`: the report window goes into that MDI area, as the main window
    // puts it, instead of standing alone.
    void open(QSize size = QSize(1600, 1000), QMdiArea *area = nullptr)
    {
        // The fixed date makes the default period the same on every run, so expected figures do
        // not depend on the clock.
        w = std::make_unique<frmOrvanta>(auditor(), *db, messages, nullptr, QDate(2026, 3, 15));
        attachDrillDown(*w);
        exportHook = attachReportExport(*w, messages, nullptr);
        // The chooser returns an empty path, a cancelled choice, so nothing is written to disk;
        // only the count of calls is checked.
        exportHook->setWorkbookChooser([this](QWidget *, const QString &) {
            ++workbooksAsked;
            return QString(); // cancelled: what would be written is checked on the window
        });
        printHook = attachReportPrint(*w, messages);
        // A fixed print date, so a printout's content does not change from day to day.
        printHook->setToday([] { return QDate(2026, 4, 2); });
        printHook->commands().setPreviewShower([this](QPrintPreviewDialog &dialog) {
            previewed << dialog.printer()->docName();
        });
        // Declining the printer choice means nothing is ever sent to a printer.
        printHook->commands().setPrinterChooser([](QPrinter &, QWidget *) { return false; });
        // In an MDI area the window is shown maximised inside a sub-window; events are processed
        // so its layout settles before the first check, since no window of its own gets exposed.
        if (area) {
            area->addSubWindow(w.get())->showMaximized();
            QCoreApplication::processEvents();
        } else {
            w->resize(size);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        }
        // Expanding the whole tree keeps nested departments visible before any click reaches them.
        probe().tree()->expandAll();
    }

    // Computes the expected figures from the database with the same statistics, roll-up and view
    // functions, using the window only to find the department node.
    const Figures &figuresOf(const QString &code, const QString &year, const QString &month)
    {
        const QString key = code + QLatin1Char(' ') + year + QLatin1Char(' ') + month;
        // Cache hit: the key joins code, year and month with spaces.
        if (auto it = figures.constFind(key); it != figures.constEnd())
            return *it;
        Figures fig;
        // A separate messenger, so messages of these runs never land in `messages`, whose entries
        // saidWhy counts.
        RecordingMessenger quiet;
        const ReportPeriod period{year, month};
        const QVector<DeptNode> &nodes = w->departmentNodes();
        // The code comes from codeOfName, built from these same nodes, so it is found; a heading
        // naming no known department is caught in namedByHeading before this runs.
        const int index = findDeptNode(nodes, code);
        const DeptNode &node = nodes.at(index);
        GridModel report;
        // The grid is set up as the window's report grid is, so the texts compare cell for cell.
        报表表格初始化(report);
        // A node with children is summed from its leaves' reports; only the count summed and
        // whether the roll-up completed are kept besides the grid.
        if (node.hasChildren) {
            StatisticsLeafReports reports(*db, period, RunOptions{});
            const RollupResult r = rollupOfNode(nodes, index, reports, report);
            fig.rollup = true;
            fig.summed = r.summary.summed;
            fig.completed = r.outcome == RollupOutcome::Completed;
        } else {
            StatisticsObserver silent;
            const ReportTarget target{node.code, node.name, false};
            // A leaf is run alone with a silent observer, so the report carries no window state.
            const RunResult r = runStatistics(*db, report, quiet, target, period, silent, RunOptions{});
            fig.completed = r.outcome == RunOutcome::Completed;
            fig.plan = r.planNumber;
            if (fig.completed) {
                // Views are built from the leaf's completed report; a view counts only if it
                // completed and has rows beyond its header, so an empty view is the same as none.
                for (int tab = 0; tab < 3; ++tab) {
                    GridModel view;
                    const ViewResult v = buildViewFromReport(*db, ViewRequest{TabKinds[tab], period, false, RunOptions{}},
                                                             target, report, fig.plan, view, quiet);
                    if (v.outcome == RunOutcome::Completed && view.Rows() > 1) {
                        fig.views.insert(tab, gridTexts(view));
                        fig.viewPeriodLines.insert(tab, viewPeriodLine(v, year, month));
                    }
                }
            }
        }
        fig.report = gridTexts(report);
        // Stored and returned from the cache, so later calls for the same key skip the runs.
        return *figures.insert(key, fig);
    }

    // The department and period the heading names, as the user reads it.
    struct Named {
        QString code;
        QString title;
        QString year;
        QString month;
        // -1 when the heading carries no count of departments summed, i.e. a leaf.
        int summed = -1;
    };
    std::optional<Named> namedByHeading(QString *problem) const
    {
        QString text = heading()->text();
        // A narrow window may wrap the heading onto two lines; joining the line break back into
        // the full-width separator restores the single-line form the pattern expects.
        text.replace(QLatin1Char('\n'), QStringLiteral("　　"));
        static const QRegularExpression form(
            QStringLiteral("^部门：(.+?)(?:（汇总(\\d+)个部门）)?　　统计年月：(\\d{4})年(\\d{2})月$"));
        const QRegularExpressionMatch m = form.match(text);
        if (!m.hasMatch()) {
            *problem = QStringLiteral("the heading \"%1\" names no department and period").arg(text);
            return std::nullopt;
        }
        Named n;
        n.code = codeOfName.value(m.captured(1));
        // The part before the first separator, e.g. "部门：总公司（汇总3个部门）", is the title a printout or
        // export must carry.
        n.title = text.section(QStringLiteral("　　"), 0, 0);
        n.summed = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
        n.year = m.captured(3);
        n.month = m.captured(4);
        // The match is still returned with an empty code; checkInvariants stops on the problem
        // text before using it.
        if (n.code.isEmpty())
            *problem = QStringLiteral("the heading names \"%1\", no department of the tree").arg(m.captured(1));
        return n;
    }

    // The heading is read whole, and the title, the heading and the tabs
    // stand clear of each other and of the grid.
    QString checkBand() const
    {
        QLabel *h = heading();
        const QRect panelRect = probe().rightPanel()->rect();
        const QRect headingRect = h->geometry();
        const QRect titleRect = title()->geometry();
        const QRect tabsRect = tabs()->geometry();
        const int gridTop = probe().reportView()->geometry().top();
        // An empty heading skips only its own checks; title and tabs are still placed.
        if (!h->text().isEmpty()) {
            // A wrapping label is cut when it needs more height than it has; otherwise the text's
            // pixel width is compared with the label's width.
            if (h->wordWrap() ? h->heightForWidth(headingRect.width()) > headingRect.height()
                              : h->fontMetrics().horizontalAdvance(h->text()) > headingRect.width())
                return QStringLiteral("the heading \"%1\" is cut (%2 px wide)").arg(h->text()).arg(headingRect.width());
            if (!panelRect.contains(headingRect))
                return QStringLiteral("the heading runs out of the panel");
            if (headingRect.intersects(titleRect) || headingRect.intersects(tabsRect))
                return QStringLiteral("the heading is covered by the title or the tabs");
            // QRect::bottom is the last row of pixels, so the heading may end just above the
            // grid's first row but not on it.
            if (headingRect.bottom() >= gridTop)
                return QStringLiteral("the heading runs into the grid");
        }
        if (titleRect.intersects(tabsRect))
            return QStringLiteral("the title is covered by the tabs");
        // A size hint wider than the title's geometry means its text would be clipped.
        if (!panelRect.contains(titleRect) || title()->sizeHint().width() > titleRect.width())
            return QStringLiteral("the title is cut");
        if (tabsRect.bottom() >= gridTop || !panelRect.contains(tabsRect))
            return QStringLiteral("the tabs are not over the grid");
        return {};
    }

    // Every tab, the status bar and what an export or printout would write
    // belong to the department and period of the heading.
    QString checkInvariants()
    {
        // Label, window and shown report must name the same heading once line breaks are
        // flattened.
        const QString line = heading()->text().replace(QLatin1Char('\n'), QStringLiteral("　　"));
        if (line != w->headingText() || line != w->shownReport().heading())
            return QStringLiteral("the heading shows \"%1\", the window says \"%2\", the report shown \"%3\"")
                .arg(line, w->headingText(), w->shownReport().heading());
        if (const QString band = checkBand(); !band.isEmpty())
            return band;
        // -1 means the report grid is shown; 0 to 2 are views, on tabs 1 to 3.
        const int view = w->shownView();
        if (tabs()->currentIndex() != view + 1)
            return QStringLiteral("tab %1 is chosen, the window shows view %2").arg(tabs()->currentIndex()).arg(view);
        // Exactly one of the view panel and the report grid is visible, as the chosen tab says.
        if (panel()->isVisible() != (view >= 0) || probe().reportView()->isVisible() != (view < 0))
            return QStringLiteral("the report grid and the view panel are not shown as tab %1 says").arg(view + 1);
        // Status field 6 starts with the done text only after a completed run.
        const bool done = w->statusText(6).startsWith(statisticsDoneText());

        // An empty heading means no report yet: neither grid may hold rows beyond its header, and
        // the status bar may not claim a finished run.
        if (line.isEmpty()) {
            if (w->reportGrid().Rows() > 1 || panel()->grid().Rows() > 1)
                return QStringLiteral("figures under an empty heading");
            if (done)
                return QStringLiteral("the status bar says the run is done, but nothing is shown");
            return {};
        }
        QString problem;
        const std::optional<Named> named = namedByHeading(&problem);
        if (!problem.isEmpty())
            return problem;
        const Figures &fig = figuresOf(named->code, named->year, named->month);
        // The heading shows a count exactly when the department has children, and that count must
        // equal what the roll-up summed.
        if (fig.rollup != (named->summed >= 0) || (fig.rollup && fig.summed != named->summed))
            return QStringLiteral("the heading says %1 departments summed, the roll-up sums %2")
                .arg(named->summed)
                .arg(fig.summed);

        // The report grid: the figures of the heading, or none.
        const QStringList report = gridTexts(w->reportGrid());
        // A report grid with rows beyond its header must equal the expected figures; an empty one
        // is allowed only when the run did not complete.
        if (w->reportGrid().Rows() > 1 && report != fig.report)
            return QStringLiteral("the report grid is not the report of %1 %2%3: %4")
                .arg(named->code, named->year, named->month, firstDifference(report, fig.report));
        if (fig.completed && w->reportGrid().Rows() <= 1)
            return QStringLiteral("the report of %1 %2%3 is missing").arg(named->code, named->year, named->month);
        if (done && !fig.completed)
            return QStringLiteral("the status bar says the run is done over a report that has no figures");

        // The view panel: empty, or the view of the tab shown for the heading's figures.
        if (panel()->grid().Rows() > 1) {
            // A filled view panel while the report tab is chosen means an earlier view was left
            // behind.
            if (view < 0)
                return QStringLiteral("a view is kept behind the report");
            if (panel()->kind() != TabKinds[view])
                return QStringLiteral("tab %1 holds another view").arg(view + 1);
            const QStringList shown = gridTexts(panel()->grid());
            // Roll-ups never have views in the expected figures, so any filled tab over a roll-up
            // fails here.
            if (!fig.views.contains(view))
                return QStringLiteral("tab %1 holds figures where %2 %3%4 has none")
                    .arg(view + 1)
                    .arg(named->code, named->year, named->month);
            if (shown != fig.views.value(view))
                return QStringLiteral("tab %1 is not the view of %2 %3%4: %5")
                    .arg(view + 1)
                    .arg(named->code, named->year, named->month, firstDifference(shown, fig.views.value(view)));
            // View 2 is the Trend kind; its figures come with a chart.
            if (view == 2 && !panel()->chartView()->isVisible())
                return QStringLiteral("the twelve months show no chart");
        } else if (view >= 0 && fig.views.contains(view) && !fig.rollup) {
            // An empty view tab is allowed over a roll-up, where no view exists, but not over a
            // leaf that has one.
            return QStringLiteral("tab %1 is empty, but %2 %3%4 has that view").arg(view + 1).arg(named->code, named->year,
                                                                                            named->month);
        }
        if (panel()->grid().Rows() <= 1 && panel()->chartView()->isVisible())
            return QStringLiteral("a chart without its figures");

        // What a printout (and so an export) of the tab shown would write.
        ExportTable table;
        // Asking for the Report grid's table still follows the tab shown, which is why its period
        // is compared with the view's own period line below.
        const bool printable = printHook->tableFor(ReportPrintHook::Grid::Report, table);
        // A printout must be possible exactly when the tab shown holds figures.
        if (printable == tabEmpty())
            return QStringLiteral("a printout would take %1 tab").arg(printable ? "an empty" : "no figures of a filled");
        if (printable) {
            if (table.title != named->title)
                return QStringLiteral("a printout would be titled \"%1\" over the figures of \"%2\"").arg(table.title,
                                                                                                   named->title);
            // A view carries its own period line; the report grid uses the export period line of
            // the heading's year and month.
            const QString period = view >= 0 ? fig.viewPeriodLines.value(view)
                                             : exportPeriodLine(named->year, named->month);
            if (table.period != period)
                return QStringLiteral("a printout would be dated \"%1\", the figures are of \"%2\"").arg(table.period,
                                                                                                  period);
            const GridModel &grid = view >= 0 ? panel()->grid() : w->reportGrid();
            // A table may carry more rows than the grid, since roll-ups append lines for
            // departments left out or in need of review, but never fewer.
            if (table.rows.isEmpty() || table.rows.size() < grid.Rows())
                return QStringLiteral("a printout would lack rows of the grid shown");
        }
        return {};
    }

    // The tab shown holds no figures (only its header, or a view not computed).
    bool tabEmpty() const
    {
        // A view panel with rows still counts as empty when its run did not complete.
        if (w->shownView() >= 0)
            return panel()->grid().Rows() <= 1 || panel()->result().outcome != RunOutcome::Completed;
        return w->reportGrid().Rows() <= 1;
    }

    // A command on an empty tab said why, in one message.
    QString saidWhy(qsizetype before, const char *command) const
    {
        // Exactly one new message, starting with the empty-table prefix; before is the count taken
        // just ahead of the command.
        if (messages.entries.size() != before + 1
            || !messages.entries.constLast().text.startsWith(QStringLiteral("表中没有数字：")))
            return QStringLiteral("%1 on an empty tab did not say why").arg(QString::fromUtf8(command));
        return {};
    }

    // One action of the user, as the log shows it; replayable from the text.
    QString perform(const QString &action)
    {
        // The verb is the first word and its arguments follow; an unknown verb changes nothing and
        // returns no problem.
        const QStringList a = action.split(QLatin1Char(' '));
        const QString &verb = a.at(0);
        const ReportWindowProbe p = probe();
        if (verb == QLatin1String("click")) {
            p.clickDepartment(a.at(1));
        } else if (verb == QLatin1String("tab")) {
            const int tab = a.at(1).toInt();
            // Clicks the tab at its centre, as a user would, then checks that the bar really
            // switched.
            QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(tab).center());
            if (tabs()->currentIndex() != tab)
                return QStringLiteral("a click on tab %1 did not choose it").arg(tab);
        } else if (verb == QLatin1String("period")) {
            // Only the choices change; no rerun happens until a separate rerun action, so the
            // heading must still name the period already run.
            p.yearChoice()->setCurrentText(a.at(1));
            p.monthChoice()->setCurrentText(a.at(2));
        } else if (verb == QLatin1String("rerun")) {
            QTest::mouseClick(p.statisticsButton(), Qt::LeftButton);
        } else if (verb == QLatin1String("resize")) {
            // The argument reads WxH, e.g. "1024x640".
            const QStringList wh = a.at(1).split(QLatin1Char('x'));
            w->resize(wh.at(0).toInt(), wh.at(1).toInt());
            QCoreApplication::processEvents();
        } else if (verb == QLatin1String("listing")) {
            // The argument is a random 32-bit number that chooses among the amounts offered.
            return openAndCloseListing(a.at(1).toUInt());
        } else if (verb == QLatin1String("export")) {
            return exportShown();
        } else if (verb == QLatin1String("preview")) {
            return previewShown();
        }
        return {};
    }

    QString openAndCloseListing(quint32 pick)
    {
        // Listings are opened only from the report grid, not from a view.
        if (w->shownView() >= 0)
            return {};
        const GridModel &g = w->reportGrid();
        QVector<QPoint> amounts; // x: column, y: row
        // Candidates are visible rows holding an amount in the monthly or year-to-date column and
        // no formula; formula rows open other rows instead of a listing.
        for (int r = 1; r < g.Rows(); ++r)
            for (int c : {int(ReportColumn::Monthly), int(ReportColumn::YearToDate)})
                if (g.RowHeight(r) > 0 && !g.TextMatrix(r, c).isEmpty() && g.TextMatrix(r, ReportColumn::Formula).isEmpty())
                    amounts.append(QPoint(c, r));
        if (amounts.isEmpty())
            return {};
        // The pick wraps around the candidates: pick 7 over 3 cells takes index 1.
        const QPoint cell = amounts.at(int(pick % quint32(amounts.size())));
        const ReportWindowProbe p = probe();
        ReportWindowProbe::clickCell(p.reportView(), cell.y(), cell.x());
        if (!p.detailButton()->isVisible())
            return {}; // an amount without documents behind it offers none
        QTest::mouseClick(p.detailButton(), Qt::LeftButton);
        if (!p.detailPanel()->isVisible())
            return QStringLiteral("the detail button opened no listing");
        if (p.detailTitle()->text().isEmpty())
            return QStringLiteral("a listing without a title");
        // Closing the listing leaves the window as it was for the next action.
        QTest::mouseClick(p.detailCloseIcon(), Qt::LeftButton);
        if (p.detailPanel()->isVisible())
            return QStringLiteral("the listing did not close");
        return {};
    }

    QString exportShown()
    {
        const qsizetype said = messages.entries.size();
        const int asked = workbooksAsked;
        // Emptiness is read before the click, since the click may change what the window holds.
        const bool empty = tabEmpty();
        QTest::mouseClick(probe().exportReportButton(), Qt::LeftButton);
        frmToExcel *exporter = exportHook->exportWindow();
        const bool open = exporter && exporter->isVisible();
        // On an empty tab no export window may open and no workbook be asked for; instead one
        // message tells why.
        if (empty) {
            if (open || workbooksAsked != asked)
                return QStringLiteral("an empty tab was exported");
            return saidWhy(said, "导出Excel");
        }
        // A view is exported straight into a workbook, so the only trace here is one more call to
        // the chooser.
        if (w->shownView() >= 0) {
            // Written at once into a workbook the user picks (cancelled here);
            // the sheet is the one the printout was checked for.
            return workbooksAsked == asked + 1 ? QString() : QStringLiteral("the view's export asked for no workbook");
        }
        if (!open)
            return QStringLiteral("导出Excel opened no export window");
        // The else-if chain keeps only the first mismatch, and the export window is closed
        // whatever was found.
        QString result;
        QString problem;
        const std::optional<Named> named = namedByHeading(&problem);
        if (!named)
            result = problem;
        else if (exporter->Text1(1)->text() != named->title)
            result = QStringLiteral("the export window proposes the title \"%1\" over \"%2\"")
                         .arg(exporter->Text1(1)->text(), named->title);
        else if (exporter->Tag() != exportPeriodLine(named->year, named->month))
            result = QStringLiteral("the export window dates the figures \"%1\"").arg(exporter->Tag());
        else if (exporter->Grid1().Cols() != w->reportGrid().Cols())
            result = QStringLiteral("the export window offers the columns of another grid");
        else if (exporter->windowHandle() && exporter->windowHandle()->transientParent() != w->windowHandle())
            result = QStringLiteral("the export window can fall behind the report window");
        // Closed through its own exit button, with events processed so the close takes effect
        // before the check.
        exporter->Toolbar1_ButtonClick(QStringLiteral("退出"));
        QCoreApplication::processEvents();
        if (exportHook->exportWindow() && exportHook->exportWindow()->isVisible())
            return QStringLiteral("the export window did not close");
        return result;
    }

    QString previewShown()
    {
        const qsizetype said = messages.entries.size();
        const qsizetype shown = previewed.size();
        const bool empty = tabEmpty();
        QTest::mouseClick(probe().previewReportButton(), Qt::LeftButton);
        if (empty) {
            if (previewed.size() != shown)
                return QStringLiteral("an empty tab was previewed");
            return saidWhy(said, "打印预览");
        }
        // A filled tab must produce exactly one preview.
        if (previewed.size() != shown + 1)
            return QStringLiteral("打印预览 showed no preview");
        QString problem;
        const std::optional<Named> named = namedByHeading(&problem);
        if (!named)
            return problem;
        // The preview's document name must be the heading's title.
        if (previewed.constLast() != named->title)
            return QStringLiteral("the preview is of \"%1\" under \"%2\"").arg(previewed.constLast(), named->title);
        return {};
    }

    // Runs the actions, checking the window after each; the failure names
    // the action and every one before it.
    void walk(const QStringList &actions, const QString &header)
    {
        // Every action done so far, the failing one included, goes into the report so the walk can
        // be replayed by hand.
        QStringList done;
        for (const QString &action : actions) {
            done << action;
            // The action's own problem comes first; invariants are checked only if the action
            // itself went through.
            QString problem = perform(action);
            if (problem.isEmpty())
                problem = checkInvariants();
            // To look at the window: KESTROVA_KEEP_PICTURES=<folder>.
            if (const QString keep = qEnvironmentVariable("KESTROVA_KEEP_PICTURES");
                !keep.isEmpty() && action.startsWith(QLatin1String("resize")))
                w->grab().save(QStringLiteral("%1/invariants-%2-%3.png").arg(keep).arg(done.size()).arg(w->width()));
            // The report names the header with seed or sequence, the step number, the total and
            // all actions up to the failure.
            if (!problem.isEmpty()) {
                const QString report = QStringLiteral("%1\nafter action %2 of %3: %4\nactions:\n  %5")
                                           .arg(header)
                                           .arg(done.size())
                                           .arg(actions.size())
                                           .arg(problem, done.join(QStringLiteral("\n  ")));
                QFAIL(qPrintable(report));
            }
        }
    }

    static QString randomAction(QRandomGenerator &rng)
    {
        // Of 100 rolls: 22 leaf clicks, 12 parent clicks, 20 tab changes, 10 period changes, 8
        // reruns, 8 listings, 8 exports, 7 previews and the remaining 5 resizes.
        const int roll = int(rng.bounded(100));
        if (roll < 22)
            return QStringLiteral("click ") + Leaves[rng.bounded(int(std::size(Leaves)))];
        if (roll < 34)
            return QStringLiteral("click ") + Parents[rng.bounded(int(std::size(Parents)))];
        // bounded(4) gives 0 to 3, covering the report tab and all three views.
        if (roll < 54)
            return QStringLiteral("tab %1").arg(rng.bounded(4));
        if (roll < 64)
            return QStringLiteral("period %1 %2").arg(Years[rng.bounded(2)], Months[rng.bounded(4)]);
        if (roll < 72)
            return QStringLiteral("rerun");
        // generate gives a full 32-bit value, later reduced modulo the number of amounts on the
        // grid.
        if (roll < 80)
            return QStringLiteral("listing %1").arg(rng.generate());
        if (roll < 88)
            return QStringLiteral("export");
        if (roll < 95)
            return QStringLiteral("preview");
        const QSize size = Sizes[rng.bounded(int(std::size(Sizes)))];
        return QStringLiteral("resize %1x%2").arg(size.width()).arg(size.height());
    }

private Q_SLOTS:
    // Builds the company, lengthens some names, then opens a window once only to map each
    // department name the tree shows back to its code.
    void initTestCase()
    {
        buildRollupCompany(f);
        // Names as long as a real company's, so that the heading's room is tried.
        const QList<std::pair<QString, QString>> longNames{{Company, QStringLiteral("凯思卓物业服务集团有限公司")},
                                                           {Region, QStringLiteral("华东区域公司")},
                                                           {LeafB, QStringLiteral("金融中心写字楼项目部")}};
        // Names long enough to crowd the heading at small sizes; they must stay unique for
        // codeOfName.
        for (const auto &[code, name] : longNames)
            f.db.exec(QStringLiteral("update 职能部门new set 职能部门名称='%1' where 职能部门编号='%2'").arg(name, code));
        // Opened after the updates so the window and figuresOf read the long names.
        db = f.db.open();
        open();
        for (const DeptNode &node : w->departmentNodes())
            codeOfName.insert(node.name, node.code);
        w.reset();
    }

    void init()
    {
        // Each test function starts with no messages, previews or workbook requests, since the
        // checks compare counts before and after a command.
        messages.entries.clear();
        previewed.clear();
        workbooksAsked = 0;
    }
    void cleanup() { w.reset(); }

    // Sequences that once left a tab, a heading or a command wrong.
    void sequences_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("pace of a department, then its region") << QStringList{
            QStringLiteral("click ") + LeafB, QStringLiteral("tab 1"), QStringLiteral("click ") + Region,
            QStringLiteral("export"), QStringLiteral("preview")};
        QTest::newRow("twelve months, then the company") << QStringList{
            QStringLiteral("click ") + LeafA, QStringLiteral("tab 3"), QStringLiteral("click ") + Company,
            QStringLiteral("export")};
        QTest::newRow("pace of a roll-up, then a department") << QStringList{
            QStringLiteral("click ") + Region, QStringLiteral("tab 1"), QStringLiteral("click ") + LeafE,
            QStringLiteral("export"), QStringLiteral("preview")};
        QTest::newRow("a view kept behind the report, then a roll-up") << QStringList{
            QStringLiteral("click ") + LeafB, QStringLiteral("tab 2"), QStringLiteral("tab 0"),
            QStringLiteral("click ") + Company, QStringLiteral("tab 2")};
        QTest::newRow("other period chosen, not run") << QStringList{
            QStringLiteral("click ") + LeafA, QStringLiteral("tab 1"), QStringLiteral("period 2025 06"),
            QStringLiteral("tab 3"), QStringLiteral("export"), QStringLiteral("preview"), QStringLiteral("rerun"),
            QStringLiteral("export")};
        QTest::newRow("empty report: plan under review, no plan") << QStringList{
            QStringLiteral("export"), QStringLiteral("preview"), QStringLiteral("click ") + ReviewLeaf,
            QStringLiteral("export"), QStringLiteral("preview"), QStringLiteral("click ") + NoPlanLeaf,
            QStringLiteral("tab 1"), QStringLiteral("export")};
        QTest::newRow("the company on every screen") << QStringList{
            QStringLiteral("resize 1600x1000"), QStringLiteral("click ") + Company, QStringLiteral("resize 1024x640"),
            QStringLiteral("resize 792x730"), QStringLiteral("click ") + LeafB, QStringLiteral("resize 1024x640")};
    }
    // Each sequence starts from a fresh window at the default size and no department chosen.
    void sequences()
    {
        QFETCH(QStringList, actions);
        open();
        walk(actions, QStringLiteral("sequence %1").arg(QString::fromUtf8(QTest::currentDataTag())));
    }

    // A thousand and more random actions of a user; the seed is printed, and
    // KESTROVA_WINDOW_SEED repeats a walk.
    void randomWalk()
    {
        bool fixed = false;
        // The seed is fixed only when the variable parses as a number; otherwise a random one is
        // drawn.
        quint32 seed = qEnvironmentVariable("KESTROVA_WINDOW_SEED").toUInt(&fixed);
        if (!fixed)
            seed = QRandomGenerator::global()->generate();
        qInfo("window walk seed %u (KESTROVA_WINDOW_SEED=%u walks it again)", seed, seed);
        QRandomGenerator rng(seed);
        QStringList actions;
        // All actions are drawn first and the starting size after them from the same generator, so
        // one seed fixes both.
        for (int i = 0; i < 1200; ++i)
            actions << randomAction(rng);
        open(Sizes[rng.bounded(int(std::size(Sizes)))]);
        walk(actions, QStringLiteral("window walk seed %1").arg(seed));
    }

    // The export window stays above the report window: the window the
    // report window stands in (its own, or the main window around its MDI
    // child window) is its transient parent, whatever the report window did
    // before the first export.
    void exportWindowStaysAboveTheReportWindow_data()
    {
        QTest::addColumn<bool>("inMainWindow");
        QTest::newRow("a window of its own") << false;
        QTest::newRow("in the main window") << true;
    }
    void exportWindowStaysAboveTheReportWindow()
    {
        QFETCH(bool, inMainWindow);
        // The main widget lives on the stack; the area is its child and goes with it.
        QWidget main;
        auto *area = new QMdiArea(&main);
        main.resize(1600, 1000);
        area->resize(main.size());
        // Shown only for the MDI case; standing alone, the report window is shown by open.
        if (inMainWindow) {
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
        }
        open(QSize(1600, 1000), inMainWindow ? area : nullptr);
        probe().clickDepartment(LeafA);
        QTest::mouseClick(probe().exportReportButton(), Qt::LeftButton);
        frmToExcel *exporter = exportHook->exportWindow();
        QVERIFY(exporter && exporter->isVisible());
        QVERIFY(exporter->isWindow());
        QVERIFY(exporter->windowHandle());
        QVERIFY(w->window()->windowHandle());
        // The transient parent is the top-level window holding the report window: the window
        // itself when alone, the main widget when inside the MDI area.
        QCOMPARE(exporter->windowHandle()->transientParent(), w->window()->windowHandle());
        // Window modality blocks only the windows under it, not the whole application.
        QCOMPARE(exporter->windowModality(), Qt::WindowModal);
        exporter->close();
        if (inMainWindow) {
            // The report window goes with its child window, before the main window.
            QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
            // Leaving the sub-window and unparenting keep the main widget's destruction from
            // deleting the report window while the unique pointer still owns it; cleanup deletes
            // it.
            sub->setWidget(nullptr);
            w->setParent(nullptr);
        }
    }

    // A login without a department (the built-in super-user) has an empty
    // tree: 报表统计 tells it why instead of asking for a choice it cannot make.
    void loginWithoutADepartmentGetsAHint()
    {
        // No department code and no special audit give an empty tree.
        UserContext nobody;
        nobody.EmployeeName = QStringLiteral("zq");
        w = std::make_unique<frmOrvanta>(nobody, *db, messages, nullptr, QDate(2026, 3, 15));
        QCOMPARE(probe().tree()->topLevelItemCount(), 0);
        QVERIFY2(w->statusText(7).contains(QStringLiteral("没有所属部门")), qPrintable(w->statusText(7)));
        // Pressing statistics with an empty tree must bring one message giving the reason, as
        // compared next.
        QTest::mouseClick(probe().statisticsButton(), Qt::LeftButton);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("部门列表是空的：当前登录没有所属部门，也没有查看其他部门的权限，"
                                            "没有可以统计的部门。\r\n请用有所属部门的工号登录。")});
    }

    // 导出Excel and 打印预览 on an empty tab say why, each reason its own.
    void emptyTabsSayWhy_data()
    {
        // Each row gives the actions leading to an empty tab and the reason the commands must then
        // give.
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("why");
        QTest::newRow("no report yet") << QStringList{}
                                       << QStringLiteral("还没有统计报表，请在部门列表中点选部门。");
        QTest::newRow("plan under review") << QStringList{QStringLiteral("click ") + ReviewLeaf}
                                           << planUnderReviewMessage(QStringLiteral("新城"), Year);
        QTest::newRow("no plan") << QStringList{QStringLiteral("click ") + NoPlanLeaf}
                                 << noPlanMessage(QStringLiteral("梧桐苑"), Year);
        // A view chosen before the click still gets the department's reason, not a view's own.
        QTest::newRow("no plan, a view chosen")
            << QStringList{QStringLiteral("tab 3"), QStringLiteral("click ") + NoPlanLeaf}
            << noPlanMessage(QStringLiteral("梧桐苑"), Year);
        QTest::newRow("a view of a roll-up")
            << QStringList{QStringLiteral("click ") + LeafA, QStringLiteral("tab 1"), QStringLiteral("click ") + Region}
            << QStringLiteral("执行进度只对没有下级部门的部门提供；汇总请看月度报表");
    }
    void emptyTabsSayWhy()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, why);
        open();
        // Each setup action must itself succeed before the commands are tried.
        for (const QString &action : std::as_const(actions))
            QCOMPARE(perform(action), QString());
        // Cleared so only the messages of the two commands are counted.
        messages.entries.clear();
        QTest::mouseClick(probe().exportReportButton(), Qt::LeftButton);
        QTest::mouseClick(probe().previewReportButton(), Qt::LeftButton);
        // No export window was ever created, not just hidden.
        QVERIFY(!exportHook->exportWindow());
        QCOMPARE(workbooksAsked, 0);
        QCOMPARE(previewed, QStringList());
        const QString said = QStringLiteral("表中没有数字：") + why;
        // Both commands give the same reason, one message each, with the common prefix.
        QCOMPARE(messages.texts(), (QStringList{said, said}));
    }
};

// Expands to a main that creates the application object and runs every slot of the test class.
QTEST_MAIN(WindowInvariantsTest)
#include "tst_window_invariants.moc"

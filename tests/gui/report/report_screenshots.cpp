// Walks the road of one report on a freshly generated demo database, as the
// finance manager 1001 would, and grabs the windows into PNG files for the
// documentation (docs/screenshots).  Run by hand, see docs/screenshots/README.md:
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" report-screenshots <output directory> <MDI.BMP> [export.xlsx]
//
// It logs in, opens 部门月度Orvanta, runs 010501 for June of the demo's
// current year, expands a formula row, opens the listing behind a 代收代付
// amount, exports the report grid (to the given file, if any), shows the
// roll-up of the region 0107 and the departments behind one of its figures,
// the company's roll-up on a small screen, and shows the About box.  Every message the road would have shown is printed on stderr.

#include "gui/about/frmAbout.h"
#include "FramedGrab.h"
#include "gui/shell/Shell.h"
#include "demo/DemoFacts.h"
#include "demo/DemoGenerator.h"
#include "gui/report/ReportExportHook.h"
#include "gui/export/frmToExcel.h"
#include "core/common/Messenger.h"
#include "gui/login/frmLogin.h"
#include "gui/artwork/Artwork.h"
#include "gui/mainwin/MDIForm1.h"
#include "core/grid/GridModel.h"
#include "gui/widgets/GridView.h"
#include "gui/report/OrvantaFactory.h"
#include "gui/report/frmOrvanta.h"
#include "core/common/Catalogues.h"
#include "ReportWindowProbe.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QTextStream>
#include <QTreeWidget>

#include <functional>

using namespace kestrova;

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

using kestrova::testing::framed;

// The main window with a top-level window (export, About) drawn where it stands.
QImage withWindowOver(QWidget &main, QWidget &over)
{
    QImage composed = framed(main);
    const QPoint offset = over.mapToGlobal(QPoint(0, 0)) - main.mapToGlobal(QPoint(0, 0));
    QPainter p(&composed);
    p.drawImage(offset, framed(over));
    return composed;
}

bool save(const QImage &image, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (image.save(path))
        return true;
    QTextStream(stderr) << "cannot write " << path << '\n';
    return false;
}

void clickCell(GridView *view, int row, int col)
{
    view->ensureCellVisible(row, col);
    const QRect r = view->cellRect(row, col);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center() - view->viewport()->pos());
    settle();
}

int firstRow(const GridModel &g, const std::function<bool(int)> &wanted)
{
    for (int r = 1; r < g.Rows(); ++r)
        if (wanted(r))
            return r;
    return -1;
}

int fail(const QString &why)
{
    QTextStream(stderr) << why << '\n';
    return 1;
}

// The first formula row that opens hidden rows, or -1.
int collapsedFormulaRow(const GridModel &g)
{
    return firstRow(g, [&](int r) {
        return g.pictureAt(r, 0) == int(PictureCollapsed) && g.RowHeight(r) > 0 && r + 1 < g.Rows()
               && g.RowHeight(r + 1) == 0;
    });
}

// Clicks the monthly amount of the first visible 代收代付 row that has one and
// presses the detail button offered over it.  Returns what went wrong, or "".
QString pressDetailOverCollection(const testing::ReportWindowProbe &probe, const GridModel &g)
{
    const int row = firstRow(g, [&](int r) {
        return g.RowHeight(r) > 0 && g.TextMatrix(r, 8) == QStringLiteral("代收代付") && g.TextMatrix(r, 4).toDouble() != 0.0;
    });
    if (row < 0)
        return QStringLiteral("no visible 代收代付 row with an amount");
    clickCell(probe.reportView(), row, 4);
    if (!probe.detailButton()->isVisible())
        return QStringLiteral("no detail button");
    QTest::mouseClick(probe.detailButton(), Qt::LeftButton);
    settle();
    if (!probe.detailPanel()->isVisible())
        return QStringLiteral("no detail panel");
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    // The pictures show no remembered state of whoever makes them.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    installQtChineseCatalogue(app);
    QApplication::setApplicationName(QStringLiteral("kestrova"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(programIcon())));
    for (const QString &family : {QStringLiteral("微软雅黑"), QStringLiteral("宋体")})
        QFont::insertSubstitution(family, QStringLiteral("WenQuanYi Micro Hei"));
    const QStringList args = app.arguments();
    if (args.size() < 3 || args.size() > 4) {
        QTextStream(stderr) << "usage: report-screenshots <output directory> <MDI.BMP> [export.xlsx]\n";
        return 2;
    }
    const QDir out(args.at(1));
    QDir().mkpath(out.path());

    QTemporaryDir data;
    const QString demoPath = data.filePath(QStringLiteral("demo.sqlite"));
    demo::createDemoDatabase(demoPath);
    const QString year = QString::number(QDate::currentDate().year());

    RecordingMessenger messenger;
    ShellOptions options;
    options.loginConnectionString = [demoPath] { return QStringLiteral("Provider=SQLite;Data Source=") + demoPath; };
    options.endProgram = [](int) {};
    options.backgroundPicturePath = args.at(2);
    options.reportWindowFactory = orvantaReportWindow;
    Shell shell(messenger, options);
    shell.start(QString());

    frmLogin &login = shell.login();
    login.TxtUser->setText(QString::fromUtf8(demo::facts::financeManager));
    login.txtPassword->setText(QString::fromUtf8(demo::facts::financeManagerPassword));
    login.cmdOK_Click();
    MDIForm1 *main = shell.mainWindow();
    if (!main)
        return fail(QStringLiteral("the login did not reach the main window"));
    main->resize(1600, 1000);
    settle();
    main->部门月度Orvanta->trigger();
    settle();
    QMdiSubWindow *sub = main->reportWindow();
    auto *report = sub ? qobject_cast<frmOrvanta *>(sub->widget()) : nullptr;
    if (!report)
        return fail(QStringLiteral("no report window"));
    bool ok = true;
    const testing::ReportWindowProbe probe{*report};

    // The department and period of the report examples.
    probe.yearChoice()->setCurrentText(year);
    probe.monthChoice()->setCurrentText(QStringLiteral("06"));
    if (!probe.departmentItem(QStringLiteral("010501")))
        return fail(QStringLiteral("010501 is not in the tree"));
    probe.clickDepartment(QStringLiteral("010501"));
    settle();
    GridModel &grid = report->reportGrid();
    if (grid.Rows() <= 1)
        return fail(QStringLiteral("the run left the grid empty"));

    // Expand the first formula row that refers to hidden rows.
    GridView *view = probe.reportView();
    const int formulaRow = collapsedFormulaRow(grid);
    QTextStream(stderr) << "expanding row " << formulaRow << '\n';
    if (formulaRow > 0)
        clickCell(view, formulaRow, 0);
    view->verticalScrollBar()->setValue(0);
    settle();
    ok = save(framed(*main), out, QStringLiteral("report.png")) && ok;

    // The same report on a 1024 x 768 screen: the text columns give up
    // width so that the budget and the ratio stay in sight.
    main->resize(1024, 740);
    settle();
    ok = save(framed(*main), out, QStringLiteral("report-1024.png")) && ok;
    main->resize(1600, 1000);
    settle();

    // A non-zero amount of a visible 代收代付 row offers the detail button.
    if (const QString problem = pressDetailOverCollection(probe, grid); !problem.isEmpty())
        return fail(problem);
    ok = save(framed(*main), out, QStringLiteral("detail.png")) && ok;
    for (int r = 0; r < report->detailGrid().Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < report->detailGrid().Cols(); ++c)
            cells << report->detailGrid().TextMatrix(r, c);
        QTextStream(stderr) << "detail: " << cells.join(QLatin1Char('|')) << '\n';
    }

    // Back to the report and export it.
    probe.detailCloseIcon()->setFocus();
    QTest::mouseClick(probe.detailCloseIcon(), Qt::LeftButton);
    settle();
    QTest::mouseClick(probe.exportReportButton(), Qt::LeftButton);
    settle();
    auto *hook = report->findChild<ReportExportHook *>();
    // The export window closes itself after writing (and is deleted then).
    QPointer<frmToExcel> exporter = hook ? hook->exportWindow() : nullptr;
    if (!exporter)
        return fail(QStringLiteral("no export window"));
    exporter->setOpener([](const QUrl &) { return true; });
    if (args.size() == 4)
        exporter->Text1(0)->setText(args.at(3));
    settle();
    ok = save(withWindowOver(*main, *exporter), out, QStringLiteral("export.png")) && ok;
    if (args.size() == 4) {
        exporter->Toolbar1_ButtonClick(QStringLiteral("输出"));
        settle();
    }

    // The northern region's roll-up (one department without a plan, one under
    // review), then the departments behind one of its collected-on-behalf
    // figures.
    if (exporter)
        exporter->close();
    settle();
    probe.clickDepartment(QStringLiteral("0107"));
    settle();
    if (!report->shownRollup() || grid.Rows() <= 1)
        return fail(QStringLiteral("no roll-up of 0107"));
    view->verticalScrollBar()->setValue(0);
    settle();
    ok = save(framed(*main), out, QStringLiteral("rollup.png")) && ok;
    if (const QString problem = pressDetailOverCollection(probe, grid); !problem.isEmpty())
        return fail(problem + QStringLiteral(" over the roll-up"));
    ok = save(framed(*main), out, QStringLiteral("rollup-departments.png")) && ok;
    QTest::mouseClick(probe.detailCloseIcon(), Qt::LeftButton);
    settle();

    // The company's roll-up on a 1024 x 768 screen: its long heading keeps
    // the period, under the department, and the title stands clear of the tabs.
    main->resize(1024, 740);
    probe.clickDepartment(QStringLiteral("01"));
    settle();
    view->verticalScrollBar()->setValue(0);
    settle();
    ok = save(framed(*main), out, QStringLiteral("rollup-company-1024.png")) && ok;
    main->resize(1600, 1000);
    settle();

    // Last stop of the road: the About box opens over the report.
    main->关于软件->trigger();
    settle();
    if (!main->aboutBox())
        return fail(QStringLiteral("no About box"));

    for (const auto &entry : messenger.entries)
        QTextStream(stderr) << "message: " << entry.text << '\n';
    return ok ? 0 : 1;
}

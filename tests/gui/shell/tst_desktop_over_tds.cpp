// The desktop program on SQL Server: the settings file names the TDS test
// server, the finance manager logs in, runs a report and a listing, and sees
// exactly what the same steps show on the embedded demo database.
#include "GridTexts.h"
#include "ReportWindowProbe.h"
#include "TdsServer.h"

#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/report/ReportTsv.h"
#include "core/report/StatisticsRun.h"
#include "demo/DemoFacts.h"
#include "gui/login/frmLogin.h"
#include "gui/mainwin/MDIForm1.h"
#include "gui/report/DrillDown.h"
#include "gui/report/OrvantaFactory.h"
#include "gui/report/frmOrvanta.h"
#include "gui/shell/Shell.h"
#include "gui/widgets/PictureButton.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kestrova;
namespace facts = kestrova::demo::facts;

namespace {

// What one session shows: the report grid and the listing behind one figure.
struct Screens {
    // Whole report grid as the TSV text from reportGridTsv, so the two databases are compared in
    // one string.
    QString report;
    // One string list for each detail-grid row from row 0 on; stays empty when no report row
    // qualifies for drilling.
    QList<QStringList> listing;
    // Text of the detail formula line read after the listing opens; stays empty when no row was
    // drilled.
    QString formulaLine;
    // Every text the recording messenger received during the session, including when the window
    // never opened.
    QStringList messages;
};

// The messenger is declared before the shell, so it is built first and destroyed after the shell
// that reports to it; window is not owned and stays null when log-in or opening failed.
struct Desk {
    RecordingMessenger messenger;
    std::unique_ptr<Shell> shell;
    frmOrvanta *window = nullptr;
};

} // namespace

// One TDS test server serves all test functions, while each test rewrites the settings file before
// it starts a shell.
class DesktopOverTdsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sameReportAndListingAsOnTheDemo_data();
    void sameReportAndListingAsOnTheDemo();
    void connectingWindowWhileTheServerIsSilent();
    void connectionDroppedInTheReport();

private:
    void writeSettings(const QString &svr, const QString &extra = {});
    std::unique_ptr<Desk> openReportWindow(const QString &loginConnection);
    Screens session(const QString &loginConnection, const QString &dept, const QString &month);

    // Holds the private configuration tree; the directory is removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    testing::TdsServer m_server;
};

// Runs before any Shell exists, so every later settings lookup resolves under the temporary config
// directory.
void DesktopOverTdsTest::initTestCase()
{
    QCoreApplication::setApplicationName(u"kestrova"_qs);
    QVERIFY(m_dir.isValid());
    // The settings file lives under the configuration directory of this test only.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(u"config"_qs).toLocal8Bit());
    QVERIFY(QDir().mkpath(m_dir.filePath(u"config/Kestrova2011"_qs)));
    // A server that does not start aborts the whole run, with the server's own error as the
    // message.
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
}

void DesktopOverTdsTest::cleanupTestCase()
{
    // The shared server lists statements it refused; any entry after all tests fails the run.
    QCOMPARE(m_server.refusedStatements(), QStringList());
}

void DesktopOverTdsTest::writeSettings(const QString &svr, const QString &extra)
{
    QFile conf(m_dir.filePath(u"config/Kestrova2011/Kestrova2011.conf"_qs));
    // Truncate leaves only this test's keys, so a LoginTimeout from an earlier test cannot carry
    // over.
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Svr is quoted; extra is appended verbatim after DBname, so it must bring its own newline,
    // e.g. "LoginTimeout=2\n".
    conf.write(QStringLiteral("[DBConfig]\nSvr=\"%1\"\nUID=%2\nPWD=%3\nDBname=%4\n%5")
                   .arg(svr, testing::TdsUser, testing::TdsPassword, testing::TdsDatabase, extra)
                   .toUtf8());
}

// Empty `loginConnection`: the settings file decides, as on a desk.  The
// finance manager logs in and opens the report window; null window when that
// did not work (the messages say why).
std::unique_ptr<Desk> DesktopOverTdsTest::openReportWindow(const QString &loginConnection)
{
    auto desk = std::make_unique<Desk>();
    ShellOptions options;
    // Only a non-empty string overrides the connection; otherwise the settings file written by
    // writeSettings is used.
    if (!loginConnection.isEmpty())
        options.loginConnectionString = [loginConnection] { return loginConnection; };
    // A failed log-in would otherwise call the program's exit path and end the test process.
    options.endProgram = [](int) {};
    options.reportWindowFactory = orvantaReportWindow;
    // Points at a file inside a directory the test never creates.
    options.backgroundPicturePath = QDir::temp().filePath(u"no-such-dir/MDI.BMP"_qs);
    options.sysInfo.programs.clear();
    desk->shell = std::make_unique<Shell>(desk->messenger, std::move(options));
    Shell &shell = *desk->shell;
    shell.start(QString());
    shell.login().TxtUser->setText(QString::fromUtf8(facts::financeManager));
    shell.login().txtPassword->setText(QString::fromUtf8(facts::financeManagerPassword));
    QTest::mouseClick(shell.login().cmdOK, Qt::LeftButton);
    // Log-in failed: the desk goes back with a null window and the messenger holds the reasons.
    if (!shell.mainWindow())
        return desk;
    // Both sessions of a comparison use the same main window size.
    shell.mainWindow()->resize(1024, 768);
    shell.mainWindow()->部门月度Orvanta->trigger();
    // qobject_cast yields null if the MDI subwindow holds some other widget, which callers treat
    // as failure.
    desk->window = qobject_cast<frmOrvanta *>(shell.mainWindow()->reportWindow()->widget());
    return desk;
}

Screens DesktopOverTdsTest::session(const QString &loginConnection, const QString &dept, const QString &month)
{
    Screens seen;
    const std::unique_ptr<Desk> desk = openReportWindow(loginConnection);
    frmOrvanta *window = desk->window;
    if (!window) {
        seen.messages = desk->messenger.texts();
        return seen;
    }
    // Year and month are set before the run, which reads them; year 2026 is fixed for every row.
    testing::ReportWindowProbe{*window}.yearChoice()->setCurrentText(u"2026"_qs);
    testing::ReportWindowProbe{*window}.monthChoice()->setCurrentText(month);
    // The node passed is one past the index findDeptNode returns, e.g. index 3 runs node 4.
    window->runStatisticsForNode(findDeptNode(window->departmentNodes(), dept) + 1);
    const GridModel &grid = window->reportGrid();
    seen.report = reportGridTsv(grid);

    // The first ordinary account with a figure of the month.
    for (int row = 1; row < grid.Rows(); ++row) {
        const QString amount = grid.TextMatrix(row, 4);
        if (!grid.TextMatrix(row, 9).isEmpty() || amount.isEmpty() || amount == u"0.00"_qs)
            continue;
        DrillDown *drill = window->findChild<DrillDown *>();
        // Cell click first, then the detail button, in the order a user would take.
        drill->reportGridClick(row, 4);
        drill->detailButtonClick(row, 4);
        for (int r = 0; r < window->detailGrid().Rows(); ++r)
            seen.listing.append(testing::gridRowTexts(window->detailGrid(), r));
        seen.formulaLine = testing::ReportWindowProbe{*window}.detailFormulaLine()->text();
        break;
    }
    seen.messages = desk->messenger.texts();
    return seen;
}

// Two cases: department 0101 in month 01 and department 010501 in month 06.
void DesktopOverTdsTest::sameReportAndListingAsOnTheDemo_data()
{
    QTest::addColumn<QString>("dept");
    QTest::addColumn<QString>("month");
    QTest::newRow("0101 January") << u"0101"_qs << u"01"_qs;
    QTest::newRow("010501 June") << u"010501"_qs << u"06"_qs;
}

// The TDS session runs first, from the settings file; the demo session reads the SQLite file the
// server itself uses, so both see the same data.
void DesktopOverTdsTest::sameReportAndListingAsOnTheDemo()
{
    QFETCH(QString, dept);
    QFETCH(QString, month);
    writeSettings(m_server.address());
    const Screens overTds = session(QString(), dept, month);
    const Screens onDemo = session(sqliteConnectionString(m_server.sqlitePath()), dept, month);
    // Messages are compared first, so an error on one side shows before any grid difference.
    QCOMPARE(overTds.messages, onDemo.messages);
    // Non-empty report and more than one listing row keep two empty sessions from passing as
    // equal.
    QVERIFY(!onDemo.report.isEmpty());
    QCOMPARE(overTds.report, onDemo.report);
    QVERIFY(onDemo.listing.size() > 1);
    QCOMPARE(overTds.listing, onDemo.listing);
    QCOMPARE(overTds.formulaLine, onDemo.formulaLine);
}

// A server that accepts and never answers: the program says it is connecting,
// gives up after the login time-out of the settings and says so.
void DesktopOverTdsTest::connectingWindowWhileTheServerIsSilent()
{
    // Local to this test; the shared m_server is left alone.
    testing::TdsServer silent({u"--never-answer"_qs});
    QVERIFY2(silent.start(), qPrintable(silent.error()));
    writeSettings(silent.address(), u"LoginTimeout=2\n"_qs);

    RecordingMessenger messenger;
    QList<int> exits;
    ShellOptions options;
    // Records each exit code instead of leaving, so the test can check exactly one exit.
    options.endProgram = [&exits](int code) { exits.append(code); };
    options.backgroundPicturePath = QDir::temp().filePath(u"no-such-dir/MDI.BMP"_qs);
    options.sysInfo.programs.clear();
    Shell shell(messenger, std::move(options));
    shell.start(QString());
    shell.login().TxtUser->setText(QString::fromUtf8(facts::financeManager));
    shell.login().txtPassword->setText(QString::fromUtf8(facts::financeManagerPassword));

    QString shownWhileWaiting;
    // Fires only if the event loop runs while the click is still connecting, so a filled text
    // shows the indicator was on screen during the wait.
    QTimer::singleShot(500, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"connectingIndicator"_qs && w->isVisible())
                shownWhileWaiting = w->findChild<QLabel *>(u"connectingText"_qs)->text();
    });
    QTest::mouseClick(shell.login().cmdOK, Qt::LeftButton);

    // The waiting text must name the server address the settings point at.
    QVERIFY2(shownWhileWaiting.contains(silent.address()), qPrintable(shownWhileWaiting));
    // Once the click returns, no visible connecting indicator may remain.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != u"connectingIndicator"_qs || !w->isVisible());
    // Exactly two messages: first the time-out text, then the fixed failure line; no main window
    // is built.
    QCOMPARE(messenger.texts().size(), 2);
    QVERIFY2(messenger.texts().at(0).contains(u"连接超时"_qs), qPrintable(messenger.texts().at(0)));
    QCOMPARE(messenger.texts().at(1), u"数据库连接失败!"_qs);
    QCOMPARE(exits.size(), 1);
    QVERIFY(!shell.mainWindow());
}

// The connection breaks during the report run: the message names the step,
// the window stays and takes the next click, and nothing was written.
void DesktopOverTdsTest::connectionDroppedInTheReport()
{
    // How many statements log-in and report window take, on a server that counts them.
    int beforeReport = 0;
    {
        // Inner scope: the desk is destroyed before this server, and both are gone before the
        // dropping server starts.
        testing::TdsServer counting;
        QVERIFY2(counting.start(), qPrintable(counting.error()));
        writeSettings(counting.address());
        const std::unique_ptr<Desk> desk = openReportWindow(QString());
        QVERIFY(desk->window);
        // Statements used by log-in and opening the report window, e.g. 10 here.
        beforeReport = counting.statementCount();
        QVERIFY(beforeReport > 0);
    }
    // Drops after beforeReport + 4 statements, e.g. 14, so the break comes four statements after
    // the window opens.
    testing::TdsServer dropping({u"--drop-after"_qs, QString::number(beforeReport + 4)});
    QVERIFY2(dropping.start(), qPrintable(dropping.error()));
    writeSettings(dropping.address());
    const std::unique_ptr<Desk> desk = openReportWindow(QString());
    frmOrvanta *window = desk->window;
    QVERIFY(window);
    // Log-in and opening must pass without any message on the dropping server.
    QCOMPARE(desk->messenger.texts(), QStringList());
    testing::ReportWindowProbe{*window}.yearChoice()->setCurrentText(u"2026"_qs);
    testing::ReportWindowProbe{*window}.monthChoice()->setCurrentText(u"01"_qs);
    const int node = findDeptNode(window->departmentNodes(), u"0101"_qs) + 1;
    window->runStatisticsForNode(node);
    QCOMPARE(desk->messenger.texts().size(), 1);
    const QString said = desk->messenger.texts().first();
    // The message must show it comes from the report run, and the next check requires the
    // broken-connection text.
    QVERIFY2(said.contains(u"报表统计未完成："_qs) && said.contains(u"时出错"_qs), qPrintable(said));
    QVERIFY2(said.contains(u"连接中断"_qs), qPrintable(said));
    QVERIFY(window->isVisible());

    // The next click is taken and answered the same way.
    testing::ReportWindowProbe{*window}.monthChoice()->setCurrentText(u"02"_qs);
    // Same node, month 02: the broken connection gives a second message and the window stays open.
    window->runStatisticsForNode(node);
    QCOMPARE(desk->messenger.texts().size(), 2);
    QVERIFY(window->isVisible());
    // Neither run made the server refuse any statement.
    QCOMPARE(dropping.refusedStatements(), QStringList());
}

// Creates the application object, runs every private slot in order, and returns the failure count.
QTEST_MAIN(DesktopOverTdsTest)
#include "tst_desktop_over_tds.moc"

/*
 * Tests the main window MDIForm1 and the code around it. The special-audit check sets the user's
 * flag from rows of 专项审核权限表. The tests also cover the menus, the report window (made by a factory,
 * shown once, made again after it closes), the About box, the exit question, the background
 * picture and the banner strip layout. MainWindowRun builds a window over a FixtureDb. Its
 * RecordingMessenger records every message and gives the queued answers, and its callbacks record
 * exit codes and login closes, so each test can check every way out. The data-driven tests pair
 * each _data slot with QFETCH or QTEST.
 */
#include "FixtureDb.h"

#include "gui/about/frmAbout.h"
#include "core/common/Messenger.h"
#include "core/common/UserContext.h"
#include "gui/artwork/Artwork.h"
#include "gui/mainwin/BackgroundMdiArea.h"
#include "core/common/BannerTiling.h"
#include "gui/mainwin/BannerWidget.h"
#include "gui/mainwin/MDIForm1.h"
#include "core/session/SpecialAudit.h"

#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kestrova;

namespace {

// One permission row. It is declared as a metatype below, so that QList<AuditRow> can be a QTest
// data column.
struct AuditRow {
    QString type;
    QString dept;
    QString post;
};

// A database with the given permission rows.
std::unique_ptr<FixtureDb> permissions(const QList<AuditRow> &rows)
{
    // Rows are inserted as given, duplicates included; the "two rows" case relies on that.
    auto db = std::make_unique<FixtureDb>();
    for (const AuditRow &row : rows)
        db->insert(QStringLiteral("专项审核权限表"), {{QStringLiteral("类型"), row.type},
                                                      {QStringLiteral("部门代号"), row.dept},
                                                      {QStringLiteral("岗位代号"), row.post}});
    return db;
}

// A main window over a database, with every way out recorded.
struct MainWindowRun {
    // The permission table starts empty, so a test can insert rows or drop the table after
    // construction and before showAndActivate runs the check.
    std::unique_ptr<FixtureDb> fixture = permissions({});
    std::unique_ptr<Database> database;
    UserContext user;
    RecordingMessenger messenger;
    QList<int> exitCodes;
    int loginClosed = 0;
    // Declared last, so it is destroyed first and is gone before the user, database and messenger
    // that were handed to it.
    std::unique_ptr<MDIForm1> window;

    // An empty background path is replaced by a file in a directory that does not exist, so no
    // picture loads unless a test passes its own path.
    explicit MainWindowRun(QString backgroundPath = QString(), ReportWindowFactory factory = placeholderReportWindow)
    {
        database = fixture->open();
        window = std::make_unique<MDIForm1>(MainWindowServices{
            user, *database, messenger, [this](int code) { exitCodes.append(code); }, std::move(factory),
            [this] { ++loginClosed; },
            backgroundPath.isEmpty() ? QStringLiteral("/nonexistent-kestrova-dir/MDI.BMP") : backgroundPath,
            SysInfoLauncher{{}, {}, {}}});
    }
};

// Keeps the order of the actions, so the menu comparisons also check the order of the entries.
QStringList actionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        texts.append(action->text());
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(AuditRow)

class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The application name is the caption the messenger is expected to show when a check fails.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("kestrova")); }

    void specialAudit_data()
    {
        QTest::addColumn<QList<AuditRow>>("rows");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("post");
        QTest::addColumn<bool>("granted");
        const AuditRow mine{QStringLiteral("Orvanta"), QStringLiteral("0101"), QStringLiteral("G01")};
        QTest::newRow("one row") << QList<AuditRow>{mine} << "0101" << "G01" << true;
        QTest::newRow("two rows") << QList<AuditRow>{mine, mine} << "0101" << "G01" << true;
        QTest::newRow("another 类型") << QList<AuditRow>{{QStringLiteral("费用报销"), QStringLiteral("0101"),
                                                            QStringLiteral("G01")}}
                                    << "0101" << "G01" << false;
        QTest::newRow("other post of the department") << QList<AuditRow>{mine} << "0101" << "G02" << false;
        QTest::newRow("no rows") << QList<AuditRow>{} << "0101" << "G01" << false;
        // Empty department and post codes match only a row whose codes are empty, so a row with
        // codes grants nothing here.
        QTest::newRow("super-user, no row with empty codes") << QList<AuditRow>{mine} << "" << "" << false;
        QTest::newRow("super-user, a row with empty codes")
            << QList<AuditRow>{{QStringLiteral("Orvanta"), QStringLiteral(""), QStringLiteral("")}} << "" << "" << true;
        QTest::newRow("quote in a code") << QList<AuditRow>{{QStringLiteral("Orvanta"), QStringLiteral("01'01"),
                                                              QStringLiteral("G01")}}
                                         << "01'01" << "G01" << true;
        // The department text, quotes included, is compared as a whole, so it matches no row and
        // grants nothing.
        QTest::newRow("quote cannot widen the check") << QList<AuditRow>{mine} << "x') OR ('1'='1" << "G01" << false;
        QTest::newRow("Chinese codes") << QList<AuditRow>{{QStringLiteral("Orvanta"), QStringLiteral("锦绣"),
                                                           QStringLiteral("经理")}}
                                       << "锦绣" << "经理" << true;
    }

    void specialAudit()
    {
        QFETCH(QList<AuditRow>, rows);
        QFETCH(QString, dept);
        QFETCH(QString, post);
        const auto fixture = permissions(rows);
        const auto db = fixture->open();
        UserContext user;
        user.DeptCode = dept;
        user.PostCode = post;
        // CheckSpecialAudit sets user.HasSpecialAudit. QTEST compares it with the row's granted
        // column.
        CheckSpecialAudit(*db, user);
        QTEST(user.HasSpecialAudit, "granted");
    }

    void loadChecksThePermissionAndClosesTheLogin()
    {
        MainWindowRun run;
        // The row is inserted after the window is built. The check does not run until the first
        // showAndActivate.
        run.fixture->insert(QStringLiteral("专项审核权限表"), {{QStringLiteral("类型"), QStringLiteral("Orvanta")},
                                                               {QStringLiteral("部门代号"), QStringLiteral("0101")},
                                                               {QStringLiteral("岗位代号"), QStringLiteral("G01")}});
        run.user.DeptCode = QStringLiteral("0101");
        run.user.PostCode = QStringLiteral("G01");
        run.window->showAndActivate();
        QVERIFY(run.user.HasSpecialAudit);
        QCOMPARE(run.loginClosed, 1);
        QVERIFY(run.window->isVisible());
        // Showing it again neither checks again nor closes anything again.
        run.fixture->exec(QStringLiteral("DELETE FROM 专项审核权限表"));
        run.window->showAndActivate();
        QVERIFY(run.user.HasSpecialAudit);
        QCOMPARE(run.loginClosed, 1);
    }

    void failingPermissionCheckShowsTheErrorAndGrantsNothing()
    {
        MainWindowRun run;
        // With the table dropped, the query fails. The flag is set to true beforehand to show that
        // a failure clears it.
        run.fixture->exec(QStringLiteral("DROP TABLE 专项审核权限表"));
        run.user.HasSpecialAudit = true;
        run.window->showAndActivate();
        QVERIFY(!run.user.HasSpecialAudit);
        QCOMPARE(run.messenger.entries.size(), 1);
        QVERIFY(run.messenger.entries.first().text.contains(QStringLiteral("专项审核权限表")));
        QCOMPARE(run.messenger.entries.first().caption, QStringLiteral("kestrova"));
        QVERIFY(run.window->isVisible());
        QCOMPARE(run.loginClosed, 1);
    }

    void captionAndMenus()
    {
        MainWindowRun run;
        // The expected title begins with a space.
        QCOMPARE(run.window->windowTitle(), QStringLiteral(" 月度Orvanta"));
        const QList<QAction *> top = run.window->menuBar()->actions();
        // The extra parentheses keep the commas inside the braces from splitting the macro
        // arguments.
        QCOMPARE(actionTexts(top), (QStringList{QStringLiteral("Orvanta"), QStringLiteral("退出系统"), QStringLiteral("关于")}));
        QCOMPARE(actionTexts(run.window->Orvanta->actions()), QStringList{QStringLiteral("部门月度Orvanta")});
        QCOMPARE(actionTexts(run.window->退出系统->actions()), QStringList{QStringLiteral("退出")});
        QCOMPARE(actionTexts(run.window->关于->actions()), (QStringList{QStringLiteral("关于软件"), QStringLiteral("联系我们")}));
        for (QMenu *menu : {run.window->Orvanta, run.window->退出系统, run.window->关于}) {
            for (const QAction *action : menu->actions()) {
                QVERIFY(action->isEnabled());
                QVERIFY(action->isVisible());
                QVERIFY(action->shortcut().isEmpty());
            }
        }
    }

    void reportWindowGetsTheRunsServicesAndOpensOnce()
    {
        const ReportWindowContext *seen = nullptr;
        int created = 0;
        UserContext *seenUser = nullptr;
        Database *seenDatabase = nullptr;
        Messenger *seenMessenger = nullptr;
        QWidget *seenArea = nullptr;
        // The factory captures by reference and records the addresses it is given. Comparing them
        // with the run's own objects shows that the same objects are passed on, not others.
        MainWindowRun run(QString(), [&](const ReportWindowContext &context) {
            ++created;
            seen = &context;
            seenUser = &context.user;
            seenDatabase = &context.database;
            seenMessenger = &context.messenger;
            seenArea = &context.mainClientArea;
            return placeholderReportWindow(context);
        });
        run.window->showAndActivate();
        run.window->部门月度Orvanta->trigger();
        // Triggered twice, but created once: the second click reuses the open window.
        run.window->部门月度Orvanta->trigger();
        QCOMPARE(created, 1);
        QVERIFY(seen);
        QCOMPARE(seenUser, &run.user);
        QCOMPARE(seenDatabase, run.database.get());
        QCOMPARE(seenMessenger, static_cast<Messenger *>(&run.messenger));
        QCOMPARE(seenArea, static_cast<QWidget *>(run.window->mdiArea()));

        QMdiSubWindow *report = run.window->reportWindow();
        QVERIFY(report);
        QCOMPARE(run.window->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(report->windowTitle(), QStringLiteral("月度Orvanta"));
        QVERIFY(report->isVisible());
        QCOMPARE(run.window->mdiArea()->activeSubWindow(), report);

        // Closed, it is created anew on the next click.
        report->close();
        // Polls until reportWindow() clears, since closing the frame is not checked for an
        // immediate effect.
        QTRY_VERIFY(!run.window->reportWindow());
        run.window->部门月度Orvanta->trigger();
        QCOMPARE(created, 2);
        QCOMPARE(run.window->mdiArea()->subWindowList().size(), 1);
    }

    // Restored, the report window has a usable size; whatever state it was
    // left in, the menu brings it back filling the area and active.
    void reportWindowRestoresAndComesBack()
    {
        MainWindowRun run(QString(), [](const ReportWindowContext &context) {
            QWidget *window = placeholderReportWindow(context);
            // The inner window is made 792x730. After showNormal the frame must be at least
            // 400x300 whatever size the area had when it was maximised.
            window->resize(792, 730);
            return window;
        });
        run.window->resize(1024, 740);
        run.window->showAndActivate();
        QVERIFY(QTest::qWaitForWindowExposed(run.window.get()));
        run.window->部门月度Orvanta->trigger();
        QMdiSubWindow *frame = run.window->reportWindow();
        QTRY_VERIFY(frame->isMaximized());

        frame->showNormal();
        QTRY_VERIFY(!frame->isMaximized());
        QVERIFY2(frame->height() >= 300 && frame->width() >= 400,
                 qPrintable(QStringLiteral("%1x%2").arg(frame->width()).arg(frame->height())));

        // From minimised, and at 370 from normal, the menu must bring the frame back maximised and
        // active.
        frame->showMinimized();
        run.window->部门月度Orvanta->trigger();
        QTRY_VERIFY(frame->isMaximized());
        QVERIFY(!frame->isMinimized());
        QCOMPARE(run.window->mdiArea()->activeSubWindow(), frame);

        frame->showNormal();
        run.window->部门月度Orvanta->trigger();
        QTRY_VERIFY(frame->isMaximized());
    }

    void reportWindowAndFrameGoTogether_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("the window deletes itself") << QStringLiteral("window");
        QTest::newRow("the frame is closed") << QStringLiteral("frame");
        QTest::newRow("the main window goes") << QStringLiteral("main");
    }

    // Whichever goes first, both go, and the frame is never touched once its
    // own destruction has begun (a sanitizer build reports such a touch).
    void reportWindowAndFrameGoTogether()
    {
        // road picks what is destroyed first: the inner widget, the frame or the whole main
        // window. The QPointers turn null when their object is deleted, which shows that both
        // went.
        QFETCH(QString, road);
        MainWindowRun run;
        run.window->showAndActivate();
        run.window->部门月度Orvanta->trigger();
        QPointer<QMdiSubWindow> frame = run.window->reportWindow();
        QPointer<QWidget> inner = frame->widget();
        if (road == QLatin1String("window"))
            delete inner.data(); // as a report window with WA_DeleteOnClose does when it closes itself
        else if (road == QLatin1String("frame"))
            frame->close();
        else
            run.window.reset();
        // Polls, because the deletion may come through the event loop rather than at once.
        QTRY_VERIFY(frame.isNull());
        QVERIFY(inner.isNull());
        // After the main window is reset, run.window is null and the area checks are skipped.
        if (run.window) {
            QVERIFY(!run.window->reportWindow());
            QVERIFY(run.window->mdiArea()->subWindowList().isEmpty());
        }
    }

    void aboutBoxOpensOnce()
    {
        MainWindowRun run;
        run.window->showAndActivate();
        run.window->关于软件->trigger();
        frmAbout *about = run.window->aboutBox();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        run.window->关于软件->trigger();
        QCOMPARE(run.window->aboutBox(), about);
        // findChildren counts every frmAbout under the window, so a second box made by the second
        // trigger would fail here.
        QCOMPARE(run.window->findChildren<frmAbout *>().size(), 1);
    }

    void contactUsDoesNothing()
    {
        MainWindowRun run;
        run.window->showAndActivate();
        for (int i = 0; i < 3; ++i)
            run.window->联系我们->trigger();
        QVERIFY(run.messenger.entries.isEmpty());
        QVERIFY(run.exitCodes.isEmpty());
        QVERIFY(!run.window->reportWindow());
        QVERIFY(!run.window->aboutBox());
        QVERIFY(run.window->isVisible());
    }

    void exitMenuEndsWithoutAsking()
    {
        MainWindowRun run;
        run.window->showAndActivate();
        run.window->退出->trigger();
        QCOMPARE(run.exitCodes, QList<int>{0});
        QVERIFY(run.messenger.entries.isEmpty());
    }

    void closeAnsweredNoKeepsEveryWindow()
    {
        MainWindowRun run;
        run.window->showAndActivate();
        run.window->部门月度Orvanta->trigger();
        run.window->关于软件->trigger();
        // The queued false answers the exit question, so close() returns false and nothing ends.
        run.messenger.answers = {false};
        QVERIFY(!run.window->close());

        QCOMPARE(run.messenger.entries.size(), 1);
        const RecordingMessenger::Entry &question = run.messenger.entries.first();
        QVERIFY(question.question);
        QCOMPARE(question.text, QStringLiteral("确认要退出系统吗？"));
        QCOMPARE(question.icon, MessageIcon::Information);
        // The caption is empty; the existing comment says that stands for the application title.
        QVERIFY(question.caption.isEmpty()); // the application title
        QVERIFY(run.exitCodes.isEmpty());
        QVERIFY(run.window->isVisible());
        // Lets any deferred close run before checking that the report and About windows are still
        // there.
        QCoreApplication::processEvents();
        QVERIFY(run.window->reportWindow());
        QVERIFY(run.window->reportWindow()->isVisible());
        QVERIFY(run.window->aboutBox());
        QVERIFY(run.window->aboutBox()->isVisible());
    }

    void closeAnsweredYesEndsTheProgram()
    {
        MainWindowRun run;
        run.window->showAndActivate();
        run.window->部门月度Orvanta->trigger();
        run.messenger.answers = {true};
        // A true answer lets close() succeed and ends with code 0, after exactly one question.
        QVERIFY(run.window->close());
        QCOMPARE(run.exitCodes, QList<int>{0});
        QCOMPARE(run.messenger.texts(), QStringList{QStringLiteral("确认要退出系统吗？")});
    }

    void backgroundFollowsTheClientArea()
    {
        QTemporaryDir dir;
        // The path is in an empty temporary directory, so at first there is no file.
        const QString path = dir.filePath(QStringLiteral("MDI.BMP"));
        MainWindowRun run(path);
        run.window->resize(700, 500);
        run.window->showAndActivate();
        BackgroundMdiArea *area = run.window->mdiArea();

        // No file: no picture and no message.
        QTRY_VERIFY(area->viewport()->width() > 0);
        QVERIFY(area->backgroundPictureSize().isEmpty());
        QVERIFY(run.messenger.entries.isEmpty());

        // The file appears: the next resize picks it up, stretched to the area.
        QVERIFY(QFile::copy(QDir(QStringLiteral(KESTROVA_ART_DIR)).filePath(QStringLiteral("MDI.BMP")), path));
        run.window->resize(820, 560);
        QTRY_COMPARE(area->backgroundPictureSize(), area->viewport()->size());
        run.window->resize(760, 610);
        QTRY_COMPARE(area->backgroundPictureSize(), area->viewport()->size());
        const QSize last = area->viewport()->size();
        QCOMPARE(area->backgroundPictureSize(), last);

        // The file goes away: the plain ground comes back, silently.
        QVERIFY(QFile::remove(path));
        // After the file is removed, a resize drops the picture without a message.
        run.window->resize(700, 500);
        QTRY_VERIFY(area->backgroundPictureSize().isEmpty());
        QVERIFY(run.messenger.entries.isEmpty());
    }

    void stripCount_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("strips");
        // Widths are in twips, 1440 per inch. Up to 13150 there are no strips; past that, each
        // started 300 adds one. So 13151 and 13450 give 1, 13451 gives 2, and 20000 gives
        // ceil(6850/300) = 23.
        QTest::newRow("narrow") << 8000.0 << 0;
        QTest::newRow("13150: closing part only") << 13150.0 << 0;
        QTest::newRow("just over 13150") << 13151.0 << 1;
        QTest::newRow("13450") << 13450.0 << 1;
        QTest::newRow("13451") << 13451.0 << 2;
        QTest::newRow("20000") << 20000.0 << 23;
        QTest::newRow("capped at 10000") << 1.0e7 << 10000;
    }

    void stripCount()
    {
        QFETCH(double, width);
        QTEST(bannerStripCount(width), "strips");
    }

    void bannerCopies()
    {
        // For a width of 14000, (14000-13150)/300 = 2.83 rounds up to 3 strips. Each strip copies
        // source x 8850..9150 to 9150, 9450 and 9750 in turn. The closing part is always 4000 wide
        // and ends at the right edge, so at 14000 it sits at 10000.
        const QSizeF picture(15420, 810); // 1028 x 54 px at 96 dpi
        const BannerLayout layout = bannerLayout(14000, 810, picture);
        QCOMPARE(layout.stripCount, 3);
        QCOMPARE(layout.copies.size(), 4);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(layout.copies.at(i).source, QRectF(8850, 0, 300, 810));
            QCOMPARE(layout.copies.at(i).target, QRectF(8850 + 300 * (i + 1), 0, 300, 810));
        }
        // The closing part takes the picture from 8850 to its right edge.
        QCOMPARE(layout.copies.at(3).source, QRectF(8850, 0, 15420 - 8850, 810));
        QCOMPARE(layout.copies.at(3).target, QRectF(14000 - 4000, 0, 4000, 810));

        // At 13150 there is no strip, only the closing part at 13150-4000 = 9150.
        const BannerLayout narrow = bannerLayout(13150, 810, picture);
        QCOMPARE(narrow.stripCount, 0);
        QCOMPARE(narrow.copies.size(), 1);
        QCOMPARE(narrow.copies.first().target, QRectF(9150, 0, 4000, 810));
    }

    void bannerRepeatsTheStrip()
    {
        MainWindowRun run;
        run.window->resize(1500, 600);
        run.window->showAndActivate();
        BannerWidget *banner = run.window->Picture1;
        QTRY_COMPARE(banner->width(), run.window->centralWidget()->width());
        const qreal dpi = banner->logicalDpiX();
        // Banner height is 810 twips converted at the vertical dpi: 54 px at 96 dpi.
        QCOMPARE(banner->height(), qRound(810 * banner->logicalDpiY() / 1440.0));
        // The width in pixels is turned back into twips before counting strips.
        QCOMPARE(banner->currentLayout().stripCount, bannerStripCount(banner->width() * 1440.0 / dpi));
        QVERIFY(banner->currentLayout().stripCount > 3);

        // The middle of the third strip shows the picture's strip column, unscaled.
        if (qFuzzyCompare(dpi, 96.0)) {
            const QImage drawn = banner->grab().toImage();
            const QImage picture = bannerPicture();
            const int stripColumn = 590 + 10; // 8850 twips + 150 twips
            const int drawnColumn = 590 + 3 * 20 + 10;
            QCOMPARE(drawn.pixelColor(drawnColumn, 20), picture.pixelColor(stripColumn, 20));
        }
    }

};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class sits in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwin.moc"

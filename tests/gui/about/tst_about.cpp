/*
 * Drives the about box on a real top-level widget: its captions and picture, its placement over a
 * client area, closing on Enter and Escape, and the system-information button. AboutRun builds the
 * main widget, a client-area child and the box in that order and shows them. Unless a test passes
 * its own start function, it puts in one that only records paths, so none of these tests launches
 * a process. Messages go to a RecordingMessenger that each test inspects afterwards.
 */
#include "core/about/AboutTexts.h"
#include "gui/about/frmAbout.h"
#include "core/common/Messenger.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kestrova;

namespace {

// A main window stand-in: a top-level widget whose client area the box is centred in.
struct AboutRun {
    QWidget main;
    QWidget *clientArea;
    // Collects each message the box shows, so a test can require none or exactly one.
    RecordingMessenger messenger;
    // Paths given to the recording start function, in call order.
    QStringList started;
    // QPointer becomes null once the box deletes itself on close, which enterAndEscapeClose checks
    // for.
    QPointer<frmAbout> about;

    // As the tests fill it, the launcher holds candidate tool names, folders to search and a start
    // function; an empty start function is replaced by the recorder.
    explicit AboutRun(SysInfoLauncher launcher = SysInfoLauncher{{}, {}, {}})
    {
        main.resize(900, 700);
        main.move(40, 30);
        clientArea = new QWidget(&main);
        // The client area begins 60 pixels down, so its centre lies at y 380 rather than the main
        // widget's 350, and centring on the wrong one fails the placement test.
        clientArea->setGeometry(0, 60, 900, 640);
        main.show();
        if (!launcher.start)
            launcher.start = [this](const QString &path) {
                started.append(path);
                return true;
            };
        about = new frmAbout(*clientArea, messenger, launcher, &main);
        // Closing then destroys the box, which is why about is a QPointer.
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->show();
    }
};

QString makeExecutable(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // A shell script that exits 0 and is made owner-executable, so it can be found as an installed
    // tool by name.
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class AboutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("kestrova")); }

    void texts()
    {
        AboutRun run;
        QCOMPARE(run.about->windowTitle(), QStringLiteral("关于Kestrova系统2011版"));
        QCOMPARE(run.about->lblTitle->text(), QStringLiteral("Kestrova系统2011版的一部分"));
        QCOMPARE(run.about->Label7->text(), QStringLiteral("系统信息设置系统1.0.0"));
        QCOMPARE(run.about->lblVersion->text(), QStringLiteral("版本"));
        QCOMPARE(run.about->cmdOK->text(), QStringLiteral("确定"));
        QCOMPARE(run.about->cmdSysInfo->text(), QStringLiteral("系统信息"));
        QVERIFY(!run.about->Picture1->pixmap().isNull());
        // The picture must have loaded and be 54 pixels high.
        QCOMPARE(run.about->Picture1->pixmap().height(), 54);
    }

    void centredInTheClientArea()
    {
        AboutRun run;
        // Both centres are in global coordinates, and the whole frame, title bar included, is what
        // must be centred, within one pixel.
        const QPointF areaCentre = run.clientArea->mapToGlobal(QPointF(run.clientArea->width() / 2.0, run.clientArea->height() / 2.0));
        const QRectF box = run.about->frameGeometry();
        const QPointF boxCentre = box.topLeft() + QPointF(box.width() / 2.0, box.height() / 2.0);
        QVERIFY2((areaCentre - boxCentre).manhattanLength() <= 1.0,
                 qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(areaCentre.x()).arg(areaCentre.y()).arg(boxCentre.x()).arg(boxCentre.y())));
    }

    void enterAndEscapeClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void enterAndEscapeClose()
    {
        QFETCH(int, key);
        AboutRun run;
        run.about->activateWindow();
        // Key clicks reach the box only once it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(run.about));
        QTest::keyClick(run.about, Qt::Key(key));
        // Either outcome counts: the box hidden, or deleted through WA_DeleteOnClose. Neither key
        // may start a tool or show a message.
        QTRY_VERIFY(!run.about || !run.about->isVisible());
        QVERIFY(run.started.isEmpty());
        QVERIFY(run.messenger.entries.isEmpty());
    }

    void sysInfoStartsTheFirstToolFound()
    {
        QTemporaryDir dir;
        const QString tool = makeExecutable(dir, QStringLiteral("fake-sysinfo"));
        // A second matching tool exists, so a single recorded path shows the search skips a name
        // found nowhere and stops at the first one found.
        makeExecutable(dir, QStringLiteral("later-sysinfo"));
        AboutRun run(SysInfoLauncher{{QStringLiteral("not-installed-anywhere"), QStringLiteral("fake-sysinfo"),
                                      QStringLiteral("later-sysinfo")},
                                     {dir.path()},
                                     {}});
        QTest::mouseClick(run.about->cmdSysInfo, Qt::LeftButton);
        QCOMPARE(run.started, QStringList{tool});
        QVERIFY(run.messenger.entries.isEmpty());
    }

    void sysInfoUnavailable_data()
    {
        QTest::addColumn<bool>("toolPresent");
        QTest::addColumn<bool>("startSucceeds");
        QTest::newRow("no tool found") << false << true;
        // A missing tool and a start that returns false must both give the same single message and
        // leave the box open.
        QTest::newRow("tool does not start") << true << false;
    }

    void sysInfoUnavailable()
    {
        QFETCH(bool, toolPresent);
        QFETCH(bool, startSucceeds);
        QTemporaryDir dir;
        if (toolPresent)
            makeExecutable(dir, QStringLiteral("fake-sysinfo"));
        AboutRun run(SysInfoLauncher{{QStringLiteral("fake-sysinfo")}, {dir.path()},
                                     [startSucceeds](const QString &) { return startSucceeds; }});
        QTest::mouseClick(run.about->cmdSysInfo, Qt::LeftButton);
        QCOMPARE(run.messenger.entries.size(), 1);
        QCOMPARE(run.messenger.entries.first().text, QStringLiteral("此时系统信息不可用"));
        QCOMPARE(run.messenger.entries.first().icon, MessageIcon::None);
        QVERIFY(run.about->isVisible());
    }
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"

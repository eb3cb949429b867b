// `kestrova --help` and `--version` print text only, so they must work where
// there is no display at all: on a server, over ssh, in a package check.
#include <QProcess>
#include <QtTest>

// Runs the built program as a child process with every display variable removed, and checks that
// the text options still exit cleanly.
class AppOptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textOptionsNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("out");
        // The expected line joins KESTROVA_VERSION_TEXT by string-literal concatenation, so the
        // test follows whatever version the build defines.
        QTest::newRow("--version") << QStringList{"--version"} << "kestrova " KESTROVA_VERSION_TEXT "\n";
        QTest::newRow("--help") << QStringList{"--help"} << "用法: kestrova [--demo]";
        QTest::newRow("-h") << QStringList{"-h"} << "用法: kestrova [--demo]";
        // --version still prints its line when --demo comes before it.
        QTest::newRow("--demo --version") << QStringList{"--demo", "--version"} << "kestrova " KESTROVA_VERSION_TEXT "\n";
    }
    void textOptionsNeedNoDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        // The test fails, rather than being skipped, when KESTROVA_APP_BIN does not name an
        // executable.
        const QString program = qEnvironmentVariable("KESTROVA_APP_BIN");
        QVERIFY(QFileInfo(program).isExecutable());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, so a forced platform plugin cannot hide that the program needs
        // a display.
        for (const QString &name : {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                    QStringLiteral("QT_QPA_PLATFORM")})
            env.remove(name);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        const QString printed = QString::fromUtf8(p.readAllStandardOutput());
        // Compared as a prefix, because --help prints more after its first line; the version line
        // is compared with its newline.
        QVERIFY2(printed.startsWith(out), qPrintable(printed));
        // Any text on stderr fails the run, even when the exit code is 0.
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(AppOptionsTest)
#include "tst_app_options.moc"

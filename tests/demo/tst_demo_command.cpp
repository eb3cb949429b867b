#include "ReportTool.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// `kestrova-report demo …` as an administrator runs it.
class DemoCommandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badArgumentsAreExplained_data();
    void badArgumentsAreExplained();
    void createWritesTheDatabaseOnceOnly();

private:
    using Run = kestrova::testing::ToolRun;
    static Run run(const QStringList &args)
    {
        return kestrova::testing::runReportTool(QStringList{QStringLiteral("demo")} + args);
    }
    QTemporaryDir m_dir;
};

void DemoCommandTest::badArgumentsAreExplained_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString file = QStringLiteral("x.sqlite");
    QTest::newRow("no action") << QStringList{} << QStringLiteral("needs an action");
    QTest::newRow("unknown action") << QStringList{QStringLiteral("make"), file} << QStringLiteral("unknown demo action make");
    QTest::newRow("no path") << QStringList{QStringLiteral("create")} << QStringLiteral("needs the path");
    QTest::newRow("scale zero") << QStringList{QStringLiteral("create"), file, QStringLiteral("--scale"), QStringLiteral("0")}
                                << QStringLiteral("--scale must be a whole number from 1 to 100, not 0");
    QTest::newRow("scale text") << QStringList{QStringLiteral("create"), file, QStringLiteral("--scale"), QStringLiteral("ten")}
                                << QStringLiteral("--scale must be");
    QTest::newRow("negative seed") << QStringList{QStringLiteral("tsql"), file, QStringLiteral("--seed"), QStringLiteral("-1")}
                                   << QStringLiteral("--seed must be");
    QTest::newRow("year too early") << QStringList{QStringLiteral("create"), file, QStringLiteral("--year"), QStringLiteral("1999")}
                                    << QStringLiteral("--year must lie between 2002 and 2079");
    QTest::newRow("option without value") << QStringList{QStringLiteral("create"), file, QStringLiteral("--seed")}
                                          << QStringLiteral("--seed needs a value");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("create"), file, QStringLiteral("--fast"), QStringLiteral("1")}
                                    << QStringLiteral("unknown option --fast");
    QTest::newRow("two paths") << QStringList{QStringLiteral("create"), file, QStringLiteral("y.sqlite")}
                               << QStringLiteral("unexpected argument y.sqlite");
}

void DemoCommandTest::badArgumentsAreExplained()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(args);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("usage: kestrova-report demo ")), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(QStringLiteral("x.sqlite")));
}

void DemoCommandTest::createWritesTheDatabaseOnceOnly()
{
    const QString path = m_dir.filePath(QStringLiteral("demo.sqlite"));
    Run r = run({QStringLiteral("create"), path, QStringLiteral("--year"), QStringLiteral("2025"), QStringLiteral("--seed"), QStringLiteral("7")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QStringLiteral("years 2023 to 2025")));
    QVERIFY(QFileInfo(path).size() > 1000000);
    const QDateTime made = QFileInfo(path).lastModified();

    r = run({QStringLiteral("create"), path});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("already exists")));
    QCOMPARE(QFileInfo(path).lastModified(), made);
}

QTEST_GUILESS_MAIN(DemoCommandTest)
#include "tst_demo_command.moc"

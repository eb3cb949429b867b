/*
 * Runs the report tool's demo subcommand through a shared test helper and checks exit codes,
 * messages and what lands on disk. Argument errors must exit with 2, name the problem together
 * with the usage line, and create nothing. create refuses an existing file outright, while tsql
 * replaces one only with --force. The last test checks that --year, --history and --realistic
 * change the script that is written.
 */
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
    void tsqlReplacesAFileOnlyWhenForced();
    void realisticAndHistoryReachTheGenerator();

private:
    using Run = kestrova::testing::ToolRun;
    // Every call goes through this wrapper, so the argument lists in the tests below leave out the
    // leading demo word that it prepends.
    static Run run(const QStringList &args)
    {
        return kestrova::testing::runReportTool(QStringList{QStringLiteral("demo")} + args);
    }
    // Holds the files written by the success cases. The error cases use the relative x.sqlite
    // instead, which must never appear.
    QTemporaryDir m_dir;
};

void DemoCommandTest::badArgumentsAreExplained_data()
{
    // Each row pairs an argument list with a fragment that must occur in standard error. Fragments
    // such as --scale 必须是 stop short, so the row passes whatever the rest of the message says.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString file = QStringLiteral("x.sqlite");
    QTest::newRow("no action") << QStringList{} << QStringLiteral("demo 需要一个动作");
    QTest::newRow("unknown action") << QStringList{QStringLiteral("make"), file} << QStringLiteral("未知的 demo 动作 make");
    QTest::newRow("no path") << QStringList{QStringLiteral("create")} << QStringLiteral("demo create 需要 写入文件的路径");
    QTest::newRow("scale zero") << QStringList{QStringLiteral("create"), file, QStringLiteral("--scale"), QStringLiteral("0")}
                                << QStringLiteral("--scale 必须是 1 到 100 之间的整数，而不是 0");
    QTest::newRow("scale text") << QStringList{QStringLiteral("create"), file, QStringLiteral("--scale"), QStringLiteral("ten")}
                                << QStringLiteral("--scale 必须是");
    QTest::newRow("negative seed") << QStringList{QStringLiteral("tsql"), file, QStringLiteral("--seed"), QStringLiteral("-1")}
                                   << QStringLiteral("--seed 必须是");
    QTest::newRow("year too early") << QStringList{QStringLiteral("create"), file, QStringLiteral("--year"), QStringLiteral("1999")}
                                    << QStringLiteral("--year 必须在 2002 到 2079 之间");
    QTest::newRow("option without value") << QStringList{QStringLiteral("create"), file, QStringLiteral("--seed")}
                                          << QStringLiteral("选项 --seed 需要一个值");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("create"), file, QStringLiteral("--fast"), QStringLiteral("1")}
                                    << QStringLiteral("未知选项 --fast");
    QTest::newRow("force on create") << QStringList{QStringLiteral("create"), file, QStringLiteral("--force")}
                                     << QStringLiteral("未知选项 --force");
    QTest::newRow("history negative") << QStringList{QStringLiteral("create"), file, QStringLiteral("--history"), QStringLiteral("-1")}
                                      << QStringLiteral("--history 必须是 0 到 20 之间的整数，而不是 -1");
    // A start year of 2003 with four years of history would reach back to 2003 − 4 = 1999. That is
    // before the 2000 floor the message names, even though 2003 itself lies inside the range
    // --year accepts.
    QTest::newRow("history before 2000")
        << QStringList{QStringLiteral("tsql"), file, QStringLiteral("--year"), QStringLiteral("2003"), QStringLiteral("--history"), QStringLiteral("4")}
        << QStringLiteral("从 2003 年起 --history 4 早于 2000 年");
    QTest::newRow("realistic takes no value")
        << QStringList{QStringLiteral("create"), file, QStringLiteral("--realistic=yes")} << QStringLiteral("--realistic");
    QTest::newRow("two paths") << QStringList{QStringLiteral("create"), file, QStringLiteral("y.sqlite")}
                               << QStringLiteral("多余的参数 y.sqlite");
}

void DemoCommandTest::badArgumentsAreExplained()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(args);
    // Exit code 2 marks a refused invocation in every row, and the usage line must follow the
    // specific message.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("用法: kestrova-report demo ")), qPrintable(r.err));
    // x.sqlite is a relative path, so this checks the working directory: no refused command may
    // leave a file behind.
    QVERIFY(!QFileInfo::exists(QStringLiteral("x.sqlite")));
}

void DemoCommandTest::createWritesTheDatabaseOnceOnly()
{
    const QString path = m_dir.filePath(QStringLiteral("demo.sqlite"));
    Run r = run({QStringLiteral("create"), path, QStringLiteral("--year"), QStringLiteral("2025"), QStringLiteral("--seed"), QStringLiteral("7")});
    QCOMPARE(r.code, 0);
    // Without --history the printed range starts two years before --year, so 2025 gives 2023 至
    // 2025 年.
    QVERIFY2(r.out.contains(QStringLiteral("2023 至 2025 年")), qPrintable(r.out));
    // Over 1,000,000 bytes shows the generator actually filled the database rather than leaving an
    // empty file.
    QVERIFY(QFileInfo(path).size() > 1000000);
    const QDateTime made = QFileInfo(path).lastModified();

    r = run({QStringLiteral("create"), path});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral("已存在")), qPrintable(r.err));
    // The unchanged modification time proves the refused second create did not touch the file, not
    // merely that it failed.
    QCOMPARE(QFileInfo(path).lastModified(), made);
}

// An existing file (here standing for a workbook) survives demo tsql unless
// --force says to replace it.
void DemoCommandTest::tsqlReplacesAFileOnlyWhenForced()
{
    const QString path = m_dir.filePath(QStringLiteral("precious.xlsx"));
    const QByteArray precious("PK\x03\x04 a workbook that must survive");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(precious);
    }
    Run r = run({QStringLiteral("tsql"), path});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral("已存在；加 --force 可替换它")), qPrintable(r.err));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), precious);
    }
    // With --force the same path is overwritten with a T-SQL script, so its first 4096 bytes must
    // hold a CREATE TABLE.
    r = run({QStringLiteral("tsql"), path, QStringLiteral("--force"), QStringLiteral("--year"), QStringLiteral("2025")});
    QCOMPARE(r.code, 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(4096).contains("CREATE TABLE"));
}

// The options arrive at the generator: the years written name the history,
// the script declares the realistic schema.
void DemoCommandTest::realisticAndHistoryReachTheGenerator()
{
    const QString path = m_dir.filePath(QStringLiteral("realistic.sql"));
    const Run r = run({QStringLiteral("tsql"), path, QStringLiteral("--year"), QStringLiteral("2025"), QStringLiteral("--history"),
                       QStringLiteral("1"), QStringLiteral("--realistic")});
    QCOMPARE(r.code, 0);
    // --history 1 with --year 2025 narrows the range to 2024 至 2025 年, one year shorter than the
    // default.
    QVERIFY2(r.out.contains(QStringLiteral("2024 至 2025 年")), qPrintable(r.out));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(f.readAll());
    QVERIFY(script.contains(QStringLiteral("[数据来源] nchar(20)")));
    // Plan numbers take the form YS<year>-<department>. A 2024 plan must be written, and nothing
    // for 2023, which lies outside the one-year history.
    QVERIFY(script.contains(QStringLiteral("N'YS2024-010501'")));
    QVERIFY(!script.contains(QStringLiteral("N'YS2023-")));
}

QTEST_GUILESS_MAIN(DemoCommandTest)
#include "tst_demo_command.moc"

/*
 * Runs the built kestrova-report tool as a child process and checks its `sql` command, which
 * prints the answer to one read statement as tab-separated text on stdout and any refusal or error
 * on stderr. initTestCase writes a small SQLite file with a two-row 票据 table. Most tests reach
 * that file three ways: by plain path, by a Provider=SQLite connection string and by an ODBC
 * connection string. Refusal tests compare the file's bytes before and after the run and check
 * that no copy appears. The T-SQL cases run against a TdsServer and need its log to stay empty.
 * Tests of settings and of the demo point HOME and the XDG directories at temporary folders, so
 * the user's own files are never read.
 */
#include "SqliteFixture.h"

#include "ReportTool.h"
#include "TdsServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The headless tool as support staff run it: the built kestrova-report.
class SqlCommandTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void issueExample_data();
    void issueExample();
    void nullsTabsAndLineBreaks();
    void errorsGoToStderr_data();
    void errorsGoToStderr();
    void withoutDbTheSettingsAreUsed_data();
    void withoutDbTheSettingsAreUsed();
    void onlyOneReadStatementOnEveryPath_data();
    void onlyOneReadStatementOnEveryPath();
    void tsqlBatchesNeverReachTheServer_data();
    void tsqlBatchesNeverReachTheServer();
    void demoDatabase();

private:
    using Run = kestrova::testing::ToolRun;
    // Every test goes through this helper. Only the settings and demo tests pass their own
    // environment; the rest inherit the system one.
    static Run run(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        return kestrova::testing::runReportTool(args, env);
    }

    // Lives as long as the test object, so m_path and copy.sqlite stay valid for every test
    // function.
    QTemporaryDir m_dir;
    QString m_path;
};

void SqlCommandTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(u"some.sqlite"_qs);
    // Row 2 has a NULL 地址. nullsTabsAndLineBreaks uses it to check how a NULL inside a
    // concatenation is printed.
    QVERIFY(writeSqliteFile(m_path, {u"create table 票据(ID integer, 地址 text, 付款人 text)"_qs,
                                     u"insert into 票据 values (1, '一号楼', '张三'), (2, NULL, 'x')"_qs}));
}

void SqlCommandTest::issueExample_data()
{
    QTest::addColumn<QString>("db");
    QTest::newRow("path") << m_path;
    QTest::newRow("connection string") << u"Provider=SQLite;Data Source="_qs + m_path;
    QTest::newRow("ODBC") << sqliteOdbcConnectionString(m_path);
}

void SqlCommandTest::issueExample()
{
    QFETCH(QString, db);
    // SQL Server forms go to a SQLite file: N'' literals, CONVERT style 112 cut to nvarchar(6),
    // len, and + for joining. The expected line shows each is answered as SQL Server would:
    // 202403, len('ab  ') = 2 with the trailing blanks not counted, and "a b".
    const Run r = run({u"--db"_qs, db, u"sql"_qs,
                       u"select N'甲' as x, CONVERT(nvarchar(6), '2024-03-05 10:00:00', 112) as ym, len('ab  ') as l, "
                       u"'a'+' '+'b' as s"_qs});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // Stderr is compared before the exit code, so a failure shows the tool's own message.
    QCOMPARE(r.out, u"x\tym\tl\ts\n甲\t202403\t2\ta b\n"_qs);
}

void SqlCommandTest::nullsTabsAndLineBreaks()
{
    // Row 2 gives NULL+' '+'x', which prints as an empty field. The value 'a' TAB 'b' CR LF 'c' LF
    // 'd' prints as "a b c d": a tab, a CR LF pair and a lone LF each become one space, so a value
    // can never break a TSV row or column.
    const Run r = run({u"--db"_qs, m_path, u"sql"_qs,
                       u"select ID, 票据.地址+' '+票据.付款人 as 摘要, 'a'+char(9)+'b'+char(13)+char(10)+'c'+char(10)+'d' as t "
                       u"from 票据 order by ID"_qs});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, u"ID\t摘要\tt\n1\t一号楼 张三\ta b c d\n2\t\ta b c d\n"_qs);
}

void SqlCommandTest::errorsGoToStderr_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");
    QTest::newRow("bad statement") << QStringList{u"--db"_qs, m_path, u"sql"_qs, u"select 列 from 不存在的表"_qs}
                                   << u"不存在的表"_qs;
    QTest::newRow("write refused") << QStringList{u"--db"_qs, m_path, u"sql"_qs, u"delete from 票据"_qs}
                                   << u"只能执行查询语句"_qs;
    QTest::newRow("missing file") << QStringList{u"--db"_qs, u"/nonexistent/x.sqlite"_qs, u"sql"_qs, u"select 1"_qs}
                                  << u"/nonexistent/x.sqlite"_qs;
    QTest::newRow("no statement") << QStringList{u"--db"_qs, m_path, u"sql"_qs} << u"用法"_qs;
}

void SqlCommandTest::errorsGoToStderr()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    const Run r = run(args);
    // Only a nonzero status is required here; the refusal tests below require exactly 1.
    QVERIFY(r.code > 0);
    QCOMPARE(r.out, QString());
    // The match ignores case because the message may quote the user's words (delete, VACUUM) in
    // either case.
    QVERIFY2(r.err.contains(named, Qt::CaseInsensitive), qPrintable(r.err));
}

// Nothing but a single read reaches the database, through whichever door:
// the embedded file, a connection string, ODBC.  The file stays as it was
// and nothing is written anywhere else.
void SqlCommandTest::onlyOneReadStatementOnEveryPath_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("says");
    // Target file for the vacuum-into and attach rows; the test checks that it never comes into
    // being.
    const QString copy = m_dir.filePath(u"copy.sqlite"_qs);
    const QList<std::pair<const char *, QString>> doors{
        {"path", m_path},
        {"connection string", u"Provider=SQLite;Data Source="_qs + m_path},
        {"ODBC", sqliteOdbcConnectionString(m_path)}};
    // Each entry holds a row name, a statement, and a word the refusal message must contain. The
    // CR row ends a line comment with a lone carriage return, so the delete sits on a new line.
    const QList<std::tuple<const char *, QString, QString>> statements{
        {"vacuum into", u"vacuum into '"_qs + copy + u"'"_qs, u"VACUUM"_qs},
        {"second statement", u"select 1; delete from 票据"_qs, u"delete"_qs},
        {"second statement after a comment", u"select 1 /* x */ ; -- y\n delete from 票据"_qs, u"delete"_qs},
        {"write behind a line comment ended by CR", u"select 1 -- x\rdelete from 票据"_qs, u"delete"_qs},
        {"select into", u"select * into 副本 from 票据"_qs, u"into"_qs},
        {"common table feeding a delete", u"with x as (select 1 as a) delete from 票据"_qs, u"delete"_qs},
        {"attach", u"attach '"_qs + copy + u"' as x"_qs, u"attach"_qs},
        {"pragma", u"pragma writable_schema = 1"_qs, u"pragma"_qs},
        {"update", u"update 票据 set 地址 = 'x'"_qs, u"update"_qs},
        {"only a comment", u"-- select 1"_qs, u"没有要执行的语句"_qs},
    };
    for (const auto &[door, db] : doors) {
        for (const auto &[name, statement, says] : statements)
            QTest::addRow("%s, %s", door, name) << db << statement << says;
    }
}

void SqlCommandTest::onlyOneReadStatementOnEveryPath()
{
    QFETCH(QString, db);
    QFETCH(QString, statement);
    QFETCH(QString, says);
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file's bytes before the run; the tool must leave them unchanged whichever way it was
    // reached.
    const QByteArray before = file.readAll();
    file.close();

    const Run r = run({u"--db"_qs, db, u"sql"_qs, statement});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(says, Qt::CaseInsensitive), qPrintable(r.err));
    // Checked on every row, not only the vacuum-into and attach rows.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(u"copy.sqlite"_qs)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    // The same door still answers a read, literals and comments that hold
    // the refused words included.
    const Run read = run({u"--db"_qs, db, u"sql"_qs,
                          u"select count(*) as n, 'delete; into' as [drop] from 票据 -- update\n;"_qs});
    QCOMPARE(read.err, QString());
    QCOMPARE(read.out, u"n\tdrop\n2\tdelete; into\n"_qs);
}

// SQL Server runs statements that follow each other without a ";", and a
// rollback does not take back an error-log entry or a sequence's number:
// these are refused before the tool even logs in.
void SqlCommandTest::tsqlBatchesNeverReachTheServer_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("says");
    // Each row places a statement right after a select with no ";" between them, because SQL
    // Server would run the second one too.
    QTest::newRow("raiserror with log") << u"select 1 raiserror('x',16,1) with log"_qs << u"raiserror"_qs;
    QTest::newRow("writetext") << u"select 1 writetext x.y @p 'z'"_qs << u"writetext"_qs;
    QTest::newRow("exec") << u"select 1 exec sp_who"_qs << u"exec"_qs;
    QTest::newRow("waitfor") << u"select 1 waitfor delay '00:00:01'"_qs << u"waitfor"_qs;
    QTest::newRow("next value for") << u"select next value for dbo.s"_qs << u"next value for"_qs;
    // Two plain reads with no separator still count as a second statement.
    QTest::newRow("second select") << u"select 1 select 2"_qs << u"另一条语句"_qs;
    // A number runs straight into the keyword with no blank, and the keyword must still be found.
    QTest::newRow("number running into raiserror") << u"select 1raiserror('x',16,1)"_qs << u"raiserror"_qs;
}

void SqlCommandTest::tsqlBatchesNeverReachTheServer()
{
    QFETCH(QString, statement);
    QFETCH(QString, says);
    // A fresh server for each row, so its log holds only what this run sent.
    kestrova::testing::TdsServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    const Run r = run({u"--db"_qs, server.oleDbConnectionString(), u"sql"_qs, statement});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(says, Qt::CaseInsensitive), qPrintable(r.err));
    // An empty log means the refusal came before any login or statement reached the server.
    QCOMPARE(server.logLines(), QStringList());
}

void SqlCommandTest::withoutDbTheSettingsAreUsed_data()
{
    // An empty value means no settings file is written at all.
    QTest::addColumn<QByteArray>("settingsFile"); // empty: no file at all
    QTest::addColumn<QStringList>("named");
    // A first run: the message says which file to write, how, and about the demo.
    QTest::newRow("no settings file") << QByteArray()
                                      << QStringList{u"Kestrova2011/Kestrova2011.conf"_qs, u"[DBConfig]"_qs,
                                                     u"--db demo"_qs};
    // The section header is there but holds no keys, so the message must name the missing Data
    // Source.
    QTest::newRow("settings without values") << QByteArray("[DBConfig]\n") << QStringList{u"Data Source"_qs};
}

void SqlCommandTest::withoutDbTheSettingsAreUsed()
{
    QFETCH(QByteArray, settingsFile);
    QFETCH(QStringList, named);
    QTemporaryDir home;
    if (!settingsFile.isEmpty()) {
        // Written under XDG_CONFIG_HOME/Kestrova2011/Kestrova2011.conf, the path the first row
        // expects the message to name.
        QVERIFY(QDir().mkpath(home.filePath(u"config/Kestrova2011"_qs)));
        QFile file(home.filePath(u"config/Kestrova2011/Kestrova2011.conf"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settingsFile);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_qs, home.path());
    env.insert(u"XDG_CONFIG_HOME"_qs, home.filePath(u"config"_qs));
    // Without --db the tool falls back to the settings file, so both rows must fail with status 1.
    const Run r = run({u"sql"_qs, u"select 1"_qs}, env);
    QCOMPARE(r.code, 1);
    for (const QString &part : std::as_const(named))
        QVERIFY2(r.err.contains(part), qPrintable(r.err));
}

void SqlCommandTest::demoDatabase()
{
    // The demo database is made in a data directory of this test only.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_qs, home.path());
    env.insert(u"XDG_DATA_HOME"_qs, home.filePath(u"data"_qs));
    // "demo" names the demo database; the run creates it under the redirected XDG_DATA_HOME.
    const Run r = run({u"--db"_qs, u"demo"_qs, u"sql"_qs,
                       u"select count(*) as n, max(len(职能部门名称)) as l from 职能部门new where 终止日期 Is Null"_qs},
                      env);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // SkipEmptyParts drops the empty piece after the final newline, leaving exactly the header and
    // one data row.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), u"n\tl"_qs);
    // Only a positive count is checked; this test does not pin the demo's exact content.
    QVERIFY2(lines.at(1).split(QLatin1Char('\t')).first().toInt() > 0, qPrintable(r.out));
}

QTEST_GUILESS_MAIN(SqlCommandTest)
#include "tst_sql_command.moc"

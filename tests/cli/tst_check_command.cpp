// `kestrova-report check` as an administrator meets it: on the demo, on SQL
// Server (the TDS test server), and on each way a set-up goes wrong.
#include "ReportTool.h"
#include "SqliteFixture.h"
#include "TdsServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using testing::ToolRun;

// Each case runs the report tool's check subcommand against a settings file written into a private
// XDG_CONFIG_HOME, or against the demo database, and checks its exit code and the phrases it
// prints.
class CheckCommandTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void check_data();
    void check();
    void settingsAsWritten_data();
    void settingsAsWritten();

private:
    // A configuration directory whose settings file holds `content` ("" for none).
    QString configDir(const QString &name, const QString &content);

    // Holds every configuration directory and the damaged database, and is removed with the test
    // object.
    QTemporaryDir m_dir;
    // The TDS test server with the intact database, used by the passing and wrong-password cases
    // and by settingsAsWritten.
    testing::TdsServer m_server;
    // Held by pointer because it can only be built in initTestCase, once the damaged copy exists.
    std::unique_ptr<testing::TdsServer> m_damaged;
    // Started with --never-answer, so a login to it waits until LoginTimeout runs out.
    testing::TdsServer m_silent{{u"--never-answer"_qs}};
};

void CheckCommandTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The servers start once for all cases; a failed start reports the server's own error.
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    // A company database that lacks a table and a column the program reads.
    const QString damaged = m_dir.filePath(u"damaged.sqlite"_qs);
    QVERIFY(QFile::copy(m_server.sqlitePath(), damaged));
    // The copy is made owner-writable before its schema is changed, whatever mode the copy
    // received.
    QFile::setPermissions(damaged, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(writeSqliteFile(damaged, {u"drop table WYZJ"_qs, u"alter table 票据 drop column 付款人"_qs}));
    // No extra arguments: this server answers normally, but serves the damaged file.
    m_damaged = std::make_unique<testing::TdsServer>(QStringList{}, damaged);
    QVERIFY2(m_damaged->start(), qPrintable(m_damaged->error()));
    QVERIFY2(m_silent.start(), qPrintable(m_silent.error()));
}

// Builds name/Kestrova2011/Kestrova2011.conf under the temporary directory and returns the
// directory to be passed as XDG_CONFIG_HOME; empty content leaves it without a settings file.
QString CheckCommandTest::configDir(const QString &name, const QString &content)
{
    const QString dir = m_dir.filePath(name);
    QDir().mkpath(dir + u"/Kestrova2011"_qs);
    if (!content.isEmpty()) {
        QFile conf(dir + u"/Kestrova2011/Kestrova2011.conf"_qs);
        if (conf.open(QIODevice::WriteOnly))
            conf.write(content.toUtf8());
    }
    return dir;
}

void CheckCommandTest::check_data()
{
    QTest::addColumn<QString>("svr");      // "": no settings file; "--db demo": no settings at all
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("said");

    // The demo row passes --db demo on the command line and writes no settings at all.
    QTest::newRow("demo") << u"--db demo"_qs << QString() << 0
                          << QStringList{u"服务器版本：SQLite"_qs, u"列都在。"_qs, u"检查通过"_qs};
    // The password must appear only as asterisks, in both of the connection strings that are
    // printed.
    QTest::newRow("SQL Server") << m_server.address() << testing::TdsPassword << 0
                                << QStringList{u"设置文件："_qs, u"查找位置："_qs, u"PWD=********"_qs,
                                               u"Password=********;"_qs, u"连接：成功，用时"_qs,
                                               u"服务器版本：Microsoft SQL Server"_qs, u"数据库：KestrovaDemo"_qs,
                                               u"排序规则：Chinese_PRC_CI_AS"_qs, u"检查通过"_qs};
    QTest::newRow("wrong password") << m_server.address() << u"wrong"_qs << 1
                                    << QStringList{u"连接：失败"_qs, u"用户名或密码不对"_qs, u"18456"_qs};
    QTest::newRow("missing table and column")
        << m_damaged->address() << testing::TdsPassword << 1
        << QStringList{u"缺少表 WYZJ"_qs, u"表 票据 缺少列 付款人"_qs, u"发现 2 个问题"_qs};
    // Ends after the settings' LoginTimeout of 3 seconds instead of waiting for ever.
    QTest::newRow("server never answers") << m_silent.address() << testing::TdsPassword << 1
                                          << QStringList{u"连接：失败"_qs, u"连接超时"_qs, u"LoginTimeout"_qs};
    // Port 1 on the local host, where the case expects the tool to report that no server can be
    // reached.
    QTest::newRow("unreachable host") << u"127.0.0.1,1"_qs << testing::TdsPassword << 1
                                      << QStringList{u"连接：失败"_qs, u"无法连接数据库服务器"_qs};
    // A null svr writes no file: the tool must say the file is missing and show both the section
    // to write and the demo option.
    QTest::newRow("no settings file") << QString() << QString() << 1
                                      << QStringList{u"（不存在）"_qs, u"[DBConfig]"_qs, u"kestrova --demo"_qs};
    // The C++ literal holds one backslash; the case expects a warning that a backslash in Svr
    // reads back differently, showing how it was written and how it was read.
    QTest::newRow("backslash eaten") << u"127.0.0.1\\SQLEXPRESS"_qs << testing::TdsPassword << 1
                                     << QStringList{u"注意："_qs, u"反斜杠"_qs, u"写作 127.0.0.1\\SQLEXPRESS"_qs,
                                                    u"读出来却是"_qs};
}

void CheckCommandTest::check()
{
    QFETCH(QString, svr);
    QFETCH(QString, password);
    QFETCH(int, code);
    QFETCH(QStringList, said);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList args{u"check"_qs};
    // mid(5) drops the "--db " prefix, so "--db demo" becomes the two arguments --db and demo,
    // placed before check.
    if (svr.startsWith(u"--db "_qs)) {
        args = QStringList{u"--db"_qs, svr.mid(5)} + args;
    } else {
        // Written by hand, the way an administrator does: values unquoted.
        const QString content = svr.isEmpty() ? QString()
                                              : QStringLiteral("[DBConfig]\nSvr=%1\nUID=%2\nPWD=%3\nDBname=%4\nLoginTimeout=3\n")
                                                    .arg(svr, testing::TdsUser, password, testing::TdsDatabase);
        // A counter shared by all data rows gives each case a fresh directory, config1, config2
        // and so on, so no case sees another's file.
        static int runs = 0;
        env.insert(u"XDG_CONFIG_HOME"_qs, configDir(QStringLiteral("config%1").arg(++runs), content));
    }
    const ToolRun run = testing::runReportTool(args, env);
    QCOMPARE(run.code, code);
    // Only stdout is searched, but a failure message shows stdout and stderr together.
    for (const QString &part : std::as_const(said))
        QVERIFY2(run.out.contains(part), qPrintable(run.out + run.err));
    // The real password must never be printed, whatever the case.
    if (!password.isEmpty())
        QVERIFY2(!run.out.contains(password), "the password is shown");
    // Every failing case must also tell the user what to do, which the test detects by 请 in its
    // output.
    if (code != 0)
        QVERIFY2(run.out.contains(u"请"_qs), qPrintable(run.out)); // a sentence on what to do
}

// What a settings file written by hand gets wrong, each with its own
// message, and never the advice a failed login would give.
void CheckCommandTest::settingsAsWritten_data()
{
    QTest::addColumn<QByteArray>("file"); // %1: the server's address
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("notSaid");

    // The time-out rows append a single line to this otherwise valid section.
    const QByteArray head = "[DBConfig]\nSvr=%1\nUID=kestrova\nPWD=Kestrova-2011\nDBname=KestrovaDemo\n";
    const QStringList unusable{u"不是可用的秒数"_qs, u"程序改用 15 秒"_qs};
    // Text, a negative number, a unit suffix and a value beyond int range must each be named back
    // with the 15-second fallback, never shown as seconds, and the check still passes.
    for (const char *value : {"abc", "-5", "5 s", "99999999999"}) {
        QTest::addRow("LoginTimeout=%s", value)
            << head + "LoginTimeout=" + value + "\n" << 0
            << QStringList{u"LoginTimeout=%1"_qs.arg(QLatin1String(value))} + unusable + QStringList{u"检查通过"_qs}
            << QStringList{u"LoginTimeout=%1 秒"_qs.arg(QLatin1String(value))};
    }
    // A bad QueryTimeout falls back to 300 seconds instead.
    QTest::newRow("QueryTimeout not a number")
        << head + "QueryTimeout=five\n" << 0
        << QStringList{u"QueryTimeout=five"_qs, u"不是可用的秒数"_qs, u"程序改用 300 秒"_qs}
        << QStringList{u"five 秒"_qs};
    // Spaces around a value are trimmed, so " 7 " reads as 7, and 0 is accepted for QueryTimeout.
    QTest::newRow("usable time-outs") << head + "LoginTimeout= 7 \nQueryTimeout=0\n" << 0
                                      << QStringList{u"LoginTimeout=7 秒"_qs, u"QueryTimeout=0 秒"_qs}
                                      << QStringList{u"不是可用的秒数"_qs};
    // Notepad's "ANSI" on a Chinese Windows: the password 口令 in GBK.
    QTest::newRow("saved in GBK")
        << QByteArray("[DBConfig]\nSvr=%1\nUID=kestrova\nPWD=\xbf\xda\xc1\xee\nDBname=KestrovaDemo\n") << 1
        << QStringList{u"save the file as UTF-8"_qs, u"不是 UTF-8 编码"_qs}
        << QStringList{u"用户名或密码不对"_qs, u"18456"_qs};
    // Non-UTF-8 bytes in a comment line alone fail the check, even though the password is plain
    // ASCII.
    QTest::newRow("GBK in a comment only")
        << QByteArray("; \xb2\xc6\xce\xf1\n[DBConfig]\nSvr=%1\nUID=kestrova\nPWD=Kestrova-2011\nDBname=KestrovaDemo\n")
        << 1 << QStringList{u"save the file as UTF-8"_qs} << QStringList{u"用户名或密码不对"_qs};
    // A section name in another case must be named with the correct spelling, and the tool must
    // stop there: no connection string, no connection attempt and no empty-DBname complaint.
    QTest::newRow("section in another case")
        << QByteArray("[DbConfig]\nSvr=%1\nUID=kestrova\nPWD=Kestrova-2011\nDBname=KestrovaDemo\n") << 1
        << QStringList{u"[DbConfig]"_qs, u"大小写必须一致"_qs, u"改成 [DBConfig]"_qs}
        << QStringList{u"Data Source"_qs, u"连接：失败"_qs, u"DBname 是空的"_qs};
    // An empty DBname is only a warning: the check still exits 0.
    QTest::newRow("empty DBname") << QByteArray("[DBConfig]\nSvr=%1\nUID=kestrova\nPWD=Kestrova-2011\nDBname=\n")
                                  << 0 << QStringList{u"DBname 是空的"_qs, u"DBname=CompanyDB"_qs}
                                  << QStringList{};
}

void CheckCommandTest::settingsAsWritten()
{
    QFETCH(QByteArray, file);
    QFETCH(int, code);
    QFETCH(QStringList, said);
    QFETCH(QStringList, notSaid);

    // A counter separate from check()'s names written1, written2 and so on.
    static int runs = 0;
    const QString dir = m_dir.filePath(QStringLiteral("written%1").arg(++runs));
    QVERIFY(QDir().mkpath(dir + u"/Kestrova2011"_qs));
    QFile conf(dir + u"/Kestrova2011/Kestrova2011.conf"_qs);
    QVERIFY(conf.open(QIODevice::WriteOnly));
    // Puts the live server's address into each %1 and writes the bytes unchanged, so the non-UTF-8
    // rows reach the tool exactly as given.
    conf.write(file.replace("%1", m_server.address().toUtf8()));
    conf.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_qs, dir);
    const ToolRun run = testing::runReportTool({u"check"_qs}, env);
    // Phrases are matched against both streams joined, so a message counts whichever stream the
    // tool writes it to.
    const QString all = run.out + run.err;
    QCOMPARE(run.code, code);
    for (const QString &part : std::as_const(said))
        QVERIFY2(all.contains(part), qPrintable(all));
    for (const QString &part : std::as_const(notSaid))
        QVERIFY2(!all.contains(part), qPrintable(all));
}

QTEST_GUILESS_MAIN(CheckCommandTest)
#include "tst_check_command.moc"

// What the user is told when SQL Server refuses, breaks off or never answers:
// the program's own sentence, the server's number and text, and never a hang.
#include "TdsServer.h"

#include "core/common/Messenger.h"
#include "core/database/Connection.h"
#include "core/grid/GridModel.h"
#include "core/report/StatisticsRun.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace kestrova;

// Each case starts its own testing::TdsServer, with switches that make it refuse, stall or drop.
// It then checks the DbError or the Messenger texts the program produces, so that no case can
// hang.
class TdsFailuresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loginFailures_data();
    void loginFailures();
    void statementFailures_data();
    void statementFailures();
    void droppedConnectionNamesTheStep();
    void namedInstanceWaitIsBoundByLoginTimeout();
    void serverRefusesWrites();
};

void TdsFailuresTest::loginFailures_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("address"); // empty: the server's
    // Expected DbError::number when the same login is tried again directly through openDatabase.
    // Zero skips that second attempt, for rows where no server error number applies.
    QTest::addColumn<long>("number");
    // Fragments the first message must contain, mixing the program's own Chinese sentence with the
    // server's number and text or the timeout setting's name.
    QTest::addColumn<QStringList>("said");

    QTest::newRow("wrong password") << QStringList{} << u"wrong"_qs << testing::TdsDatabase << QString() << 18456L
                                    << QStringList{u"用户名或密码不对"_qs, u"18456"_qs,
                                                   u"Login failed for user 'kestrova'."_qs};
    QTest::newRow("unknown database") << QStringList{} << testing::TdsPassword << u"没有的库"_qs << QString() << 4060L
                                      << QStringList{u"打不开数据库“没有的库”"_qs, u"4060"_qs,
                                                     u"Cannot open database \"没有的库\" requested by the login."_qs};
    QTest::newRow("server demands encryption") << QStringList{u"--demand-encryption"_qs} << testing::TdsPassword
                                               << testing::TdsDatabase << QString() << 0L
                                               << QStringList{u"TLS/encryption"_qs, u"强制加密"_qs};
    QTest::newRow("server never answers") << QStringList{u"--never-answer"_qs} << testing::TdsPassword
                                          << testing::TdsDatabase << QString() << 0L
                                          << QStringList{u"连接超时"_qs, u"LoginTimeout"_qs, u"[HYT00]"_qs};
    // Port 1 on the loopback address replaces the server's address, so nothing answers there. The
    // message must name the Svr setting.
    QTest::newRow("nobody listens") << QStringList{} << testing::TdsPassword << testing::TdsDatabase
                                    << u"127.0.0.1,1"_qs << 0L << QStringList{u"无法连接数据库服务器"_qs, u"Svr"_qs};
}

// Through the connection the login window uses: the two messages, the first
// telling what is wrong.
void TdsFailuresTest::loginFailures()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QString, address);
    QFETCH(long, number);
    QFETCH(QStringList, said);

    testing::TdsServer server(switches);
    QVERIFY2(server.start(), qPrintable(server.error()));
    DbSettings settings = server.settings(password, database);
    // Only the "nobody listens" row overrides the address the running server reports.
    if (!address.isEmpty())
        settings.Svr = address;
    // Two seconds keeps the never-answering row short. The elapsed time is only printed here, not
    // bounded.
    settings.LoginTimeout = u"2"_qs;

    RecordingMessenger messenger;
    // The lambda captures settings by reference, so ConnectDatabase sees the edited password,
    // database, address and timeout.
    Connector connector(messenger, [&] { return settings; });
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!connector.ConnectDatabase(QString()));
    qInfo("failed after %lld ms", timer.elapsed());
    // A failed login leaves no connection behind.
    QCOMPARE(connector.DbConnection(), nullptr);
    // Exactly two messages appear. The first carries the detail after the error-information
    // prefix, and the second is the fixed connection-failed sentence.
    QCOMPARE(messenger.texts().size(), 2);
    const QString text = messenger.texts().at(0);
    QVERIFY2(text.startsWith(u"错误信息："_qs), qPrintable(text));
    for (const QString &part : std::as_const(said))
        QVERIFY2(text.contains(part), qPrintable(text));
    QCOMPARE(messenger.texts().at(1), u"数据库连接失败!"_qs);

    // Repeats the login without the Connector to reach the raw DbError. Reaching QFAIL means the
    // bad login was accepted.
    if (number != 0) {
        try {
            openDatabase(Connector::connectionStringFromSettings(settings));
            QFAIL("the login went through");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), number);
        }
    }
}

void TdsFailuresTest::statementFailures_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<long>("number");
    QTest::addColumn<QStringList>("said");

    QTest::newRow("unknown table") << QStringList{} << u"select * from 不存在的表"_qs << 208L
                                   << QStringList{u"208"_qs, u"Invalid object name '不存在的表'."_qs};
    QTest::newRow("unknown column") << QStringList{} << u"select 不存在的列 from 员工档案"_qs << 207L
                                    << QStringList{u"Invalid column name '不存在的列'."_qs};
    QTest::newRow("syntax error") << QStringList{} << u"select from where"_qs << 102L
                                  << QStringList{u"Incorrect syntax near"_qs};
    // With --stall-after 0 the server leaves the statement unanswered. The two-second QueryTimeout
    // then ends it, and the message must name the setting and the ODBC state HYT00.
    QTest::newRow("statement never answered") << QStringList{u"--stall-after"_qs, u"0"_qs} << u"select 1"_qs << 0L
                                              << QStringList{u"查询超时"_qs, u"QueryTimeout"_qs, u"[HYT00]"_qs};
    QTest::newRow("connection dropped") << QStringList{u"--drop-after"_qs, u"0"_qs} << u"select 1"_qs << 0L
                                        << QStringList{u"连接中断"_qs};
    // The break comes while a row is being read rather than before any result. Both dropped rows
    // must still yield the same interrupted-connection sentence.
    QTest::newRow("connection dropped in the middle of a row")
        << QStringList{u"--drop-in-row"_qs, u"0"_qs}
        << u"select 职能部门编号, 职能部门名称 from 职能部门new order by 职能部门编号"_qs << 0L
        << QStringList{u"连接中断"_qs};
}

void TdsFailuresTest::statementFailures()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, statement);
    QFETCH(long, number);
    QFETCH(QStringList, said);

    testing::TdsServer server(switches);
    QVERIFY2(server.start(), qPrintable(server.error()));
    DbSettings settings = server.settings();
    // Keeps the stalled row to about two seconds.
    settings.QueryTimeout = u"2"_qs;
    auto db = openDatabase(Connector::connectionStringFromSettings(settings));
    // Every row must fail. The description is checked for each fragment, and rows with number 0
    // skip the number check.
    try {
        db->open(statement);
        QFAIL("the statement went through");
    } catch (const DbError &e) {
        for (const QString &part : std::as_const(said))
            QVERIFY2(e.description().contains(part), qPrintable(e.description()));
        if (number != 0)
            QCOMPARE(e.number(), number);
    }
}

// FreeTDS asks SQL Server Browser for a named instance's port sixteen times
// a second apart, whatever LoginTimeout says; the wait is the user's.
void TdsFailuresTest::namedInstanceWaitIsBoundByLoginTimeout()
{
    // No TdsServer is started. The named instance does not exist on the loopback address, so the
    // instance lookup is what takes the time.
    DbSettings settings{u"127.0.0.1\\NOSUCH"_qs, testing::TdsUser, testing::TdsPassword, testing::TdsDatabase};
    settings.LoginTimeout = u"2"_qs;
    RecordingMessenger messenger;
    Connector connector(messenger, [&] { return settings; });
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!connector.ConnectDatabase(QString()));
    const qint64 elapsed = timer.elapsed();
    // A generous margin over the 2 s allowed; without the bound it took 16 s.
    QVERIFY2(elapsed < (2 + 8) * 1000, qPrintable(QString::number(elapsed)));
    // The message names both the lookup service and the instance, so the user can tell which part
    // of the address failed.
    QVERIFY2(messenger.texts().first().contains(u"SQL Server Browser"_qs), qPrintable(messenger.texts().first()));
    QVERIFY2(messenger.texts().first().contains(u"NOSUCH"_qs), qPrintable(messenger.texts().first()));
}

// The report run stops where the connection broke and says at which step.
void TdsFailuresTest::droppedConnectionNamesTheStep()
{
    // The server drops the connection partway through the statements the report sends, as set by
    // --drop-after.
    testing::TdsServer server({u"--drop-after"_qs, u"5"_qs});
    QVERIFY2(server.start(), qPrintable(server.error()));
    auto db = openDatabase(server.oleDbConnectionString());
    GridModel grid;
    RecordingMessenger messenger;
    const RunResult result = runReportForDepartment(*db, u"0101"_qs, u"2026"_qs, u"01"_qs, grid, messenger);
    QCOMPARE(result.outcome, RunOutcome::Failed);
    // Exactly one message: the run stops at the broken step and reports it once. Its text includes
    // the report prefix, the step and the interrupted-connection sentence.
    QCOMPARE(messenger.texts().size(), 1);
    QVERIFY2(messenger.texts().first().contains(u"报表统计未完成："_qs), qPrintable(messenger.texts().first()));
    QVERIFY2(messenger.texts().first().contains(u"时出错"_qs), qPrintable(messenger.texts().first()));
    QVERIFY2(messenger.texts().first().contains(u"连接中断"_qs), qPrintable(messenger.texts().first()));
    // The report only reads: not one of its statements hit the server's refusal of writes.
    QCOMPARE(server.refusedStatements(), QStringList());
}

// The suite's proof that nothing writes rests on this switch.
void TdsFailuresTest::serverRefusesWrites()
{
    testing::TdsServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    auto db = openDatabase(server.oleDbConnectionString());
    // The default server refuses the delete with a DbError and records it. The same connection
    // stays usable afterwards, and the table still has rows, so the delete changed nothing.
    QVERIFY_THROWS_EXCEPTION(DbError, db->open(u"delete from 员工档案"_qs));
    QCOMPARE(server.refusedStatements().size(), 1);
    QVERIFY(!db->open(u"select count(*) as n from 员工档案"_qs)->eof());
    QVERIFY(db->open(u"select count(*) as n from 员工档案"_qs)->number(u"n"_qs) > 0);
}

QTEST_GUILESS_MAIN(TdsFailuresTest)
#include "tst_tds_failures.moc"

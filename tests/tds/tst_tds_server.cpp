// The TDS test server checked by a client that is not ours: FreeTDS's own
// tsql logs in, reads the demo and gets SQL Server's answers to mistakes.
#include "TdsServer.h"

#include <QProcess>
#include <QtTest>

using namespace kestrova;

class TdsServerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void tsqlReads_data();
    void tsqlReads();

private:
    QString tsql(const QString &password, const QString &script, int *exitCode = nullptr) const;

    // One server shared by every row; initTestCase starts it once before any row runs.
    testing::TdsServer m_server;
};

void TdsServerTest::initTestCase()
{
    // If the server cannot start, the whole test case stops here and the failure shows the
    // server's own error text.
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
}

// tsql's output and messages together: it prints errors on stderr.
QString TdsServerTest::tsql(const QString &password, const QString &script, int *exitCode) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FreeTDS reads TDSVER from the environment, so tsql speaks protocol 7.4 without needing a
    // freetds.conf entry.
    env.insert(u"TDSVER"_qs, u"7.4"_qs);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(u"tsql"_qs, {u"-H"_qs, u"127.0.0.1"_qs, u"-p"_qs, QString::number(m_server.port()), u"-U"_qs,
                         testing::TdsUser, u"-P"_qs, password, u"-D"_qs, testing::TdsDatabase});
    // The trailing exit plus closing stdin makes tsql quit after the script instead of waiting for
    // more input.
    p.write(script.toUtf8() + "\nexit\n");
    p.closeWriteChannel();
    // After 60 seconds the row gets this message, which contains no expected fragment, so it
    // fails; exitCode is left unset in that case.
    if (!p.waitForFinished(60000))
        return u"tsql did not finish"_qs;
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAll());
}

void TdsServerTest::tsqlReads_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    // The hire date is not pinned: only the text up to the tab after the name is matched.
    QTest::newRow("names and values") << testing::TdsPassword
                                      << u"select 工号, 姓名, 入职日期 from 员工档案 where 工号 = '1000'\ngo"_qs
                                      << QStringList{u"工号\t姓名\t入职日期"_qs, u"1000\t周国平\t"_qs,
                                                     u"(1 row affected)"_qs};
    // The where clause matches no rows, so count gives 0 while sum gives NULL.
    QTest::newRow("amounts and counts")
        << testing::TdsPassword << u"select count(*) as 张数, sum(金额) as 合计 from 报销单明细 where 1 = 0\ngo"_qs
        << QStringList{u"张数\t合计"_qs, u"0\tNULL"_qs};
    // SQL Server adds decimal(18,4) into decimal(38,4): tsql prints its four
    // decimals; a float would print as 0.3 or 0.30000000000000004.
    QTest::newRow("a sum of amounts is decimal(38,4)")
        << testing::TdsPassword << u"select sum(v) as 合计 from (select 0.1 as v union all select 0.2 as v) t\ngo"_qs
        << QStringList{u"合计"_qs, u"0.3000"_qs};
    QTest::newRow("unknown table") << testing::TdsPassword << u"select * from 没有的表\ngo"_qs
                                   << QStringList{u"Msg 208"_qs, u"Invalid object name '没有的表'."_qs};
    // Any write must be refused with Msg 3906, the read-only database error.
    QTest::newRow("a write") << testing::TdsPassword << u"delete from 员工档案\ngo"_qs
                             << QStringList{u"Msg 3906"_qs, u"read-only"_qs};
    QTest::newRow("wrong password") << u"wrong"_qs << u"select 1\ngo"_qs
                                    << QStringList{u"Msg 18456"_qs, u"Login failed for user 'kestrova'."_qs};
}

void TdsServerTest::tsqlReads()
{
    QFETCH(QString, password);
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    const QString out = tsql(password, script);
    // Each fragment only has to appear somewhere in the output, in any order; a miss prints the
    // full output.
    for (const QString &part : std::as_const(expected))
        QVERIFY2(out.contains(part), qPrintable(out));
}

QTEST_GUILESS_MAIN(TdsServerTest)
#include "tst_tds_server.moc"

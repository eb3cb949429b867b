// The sentence put in front of the driver's diagnostics, and the number a
// failure is known by, for the answers FreeTDS gives.
#include "core/database/OdbcFailureText.h"

#include <QtTest>

using namespace kestrova;

// Lets a list of diagnostics be a QTest data column.
Q_DECLARE_METATYPE(QList<kestrova::OdbcDiagnostic>)

class OdbcFailureTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void explained_data();
    void explained();
};

void OdbcFailureTextTest::explained_data()
{
    QTest::addColumn<QList<OdbcDiagnostic>>("records");
    QTest::addColumn<bool>("connecting");
    QTest::addColumn<long>("number");
    // The expected sentence is matched as a substring of the first output line.
    QTest::addColumn<QString>("sentence"); // "": the records alone

    // The trailing 08001 record shared by the connecting rows.
    const OdbcDiagnostic unable{u"08001"_qs, 0, u"[FreeTDS][SQL Server]Unable to connect to data source"_qs};
    // The failure number is taken from the login-failure record even though it is not the last
    // one.
    QTest::newRow("wrong password")
        << QList<OdbcDiagnostic>{{u"42000"_qs, 18456, u"[FreeTDS][SQL Server]Login failed for user 'sa'."_qs}, unable}
        << true << 18456L << u"用户名或密码不对"_qs;
    // FreeTDS lists the login failure first; the missing database is the cause.
    QTest::newRow("unknown database")
        << QList<OdbcDiagnostic>{{u"42000"_qs, 18456, u"[FreeTDS][SQL Server]Login failed for user 'sa'."_qs},
                                 {u"42000"_qs, 4060,
                                  u"[FreeTDS][SQL Server]Cannot open database \"财务\" requested by the login. The login failed."_qs},
                                 unable}
        << true << 4060L << u"打不开数据库“财务”"_qs;
    // This row and the next share the same HYT00 record; only the connecting flag decides which
    // sentence is expected.
    QTest::newRow("login time-out") << QList<OdbcDiagnostic>{{u"HYT00"_qs, 0, u"[FreeTDS][SQL Server]Timeout expired"_qs},
                                                             unable}
                                    << true << 0L << u"连接超时"_qs;
    QTest::newRow("query time-out") << QList<OdbcDiagnostic>{{u"HYT00"_qs, 0, u"[FreeTDS][SQL Server]Timeout expired"_qs}}
                                    << false << 0L << u"查询超时"_qs;
    // No record carries a native number here, so the expected number is 0.
    QTest::newRow("nobody listens")
        << QList<OdbcDiagnostic>{{u"08S01"_qs, 0, u"[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable"_qs},
                                 unable}
        << true << 0L << u"无法连接数据库服务器"_qs;
    QTest::newRow("connection lost in a statement")
        << QList<OdbcDiagnostic>{{u"01000"_qs, 20017, u"[FreeTDS][SQL Server]Unexpected EOF from the server"_qs}}
        << false << 20017L << u"连接中断"_qs;
    // The server's own number also appears in the expected sentence.
    QTest::newRow("server error in a statement")
        << QList<OdbcDiagnostic>{{u"42S02"_qs, 208, u"[FreeTDS][SQL Server]Invalid object name 'x'."_qs}} << false
        << 208L << u"数据库服务器报告错误 208"_qs;
    // An empty sentence means the output is the records alone, with no line in front.
    QTest::newRow("driver's own complaint")
        << QList<OdbcDiagnostic>{{u"IM002"_qs, 0, u"[unixODBC][Driver Manager]Data source name not found"_qs}} << true
        << 0L << QString();
}

void OdbcFailureTextTest::explained()
{
    QFETCH(QList<OdbcDiagnostic>, records);
    QFETCH(bool, connecting);
    QFETCH(long, number);
    QFETCH(QString, sentence);
    // In the unknown-database row, 4060 is expected over the 18456 listed before it.
    QCOMPARE(odbcFailureNumber(records), number);
    const QStringList lines = odbcFailureText(records, connecting).split(u'\n');
    // Every record stays, as the driver gave it.
    QCOMPARE(lines.size(), records.size() + (sentence.isEmpty() ? 0 : 1));
    // The records are the last lines, each written as "[state] message", so a sentence can only be
    // the first line.
    for (qsizetype i = 0; i < records.size(); ++i)
        QCOMPARE(lines.at(lines.size() - records.size() + i),
                 u"[%1] %2"_qs.arg(records.at(i).state, records.at(i).message));
    if (!sentence.isEmpty())
        QVERIFY2(lines.first().contains(sentence), qPrintable(lines.first()));
}

QTEST_GUILESS_MAIN(OdbcFailureTextTest)
#include "tst_odbc_failure_text.moc"

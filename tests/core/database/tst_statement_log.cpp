// The statement log support staff switch on with KESTROVA_SQL_LOG: one line
// per statement, whatever the statement holds.
#include "SqliteFixture.h"

#include "core/database/Connection.h"
#include "core/database/StatementLog.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

// Each case builds a StatementLog over the fixture file and writes to m_log, a file in the
// temporary directory. It then reads the file back with lines() to check exactly what was written.
class StatementLogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void oneLinePerStatement_data();
    void oneLinePerStatement();
    void failuresAreLoggedAndStillRaised();
    void environmentSwitchesItOn();
    void aRolledBackStatementStaysRolledBack();

private:
    // Reads the whole log as UTF-8 and splits it on newline, dropping empty parts. A missing or
    // unopenable file gives an empty list, so the size checks fail instead of the helper throwing.
    QStringList lines() const;

    QTemporaryDir m_dir;
    QString m_path;
    QString m_log;
};

void StatementLogTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The three rows of 票据 are what the expected row counts in oneLinePerStatement depend on: 3
    // when all are read, 0 for the row with an always-false condition.
    m_path = m_dir.filePath(u"log.sqlite"_qs);
    QVERIFY(writeSqliteFile(m_path, {u"create table 票据(ID integer, 付款人 text)"_qs,
                                     u"insert into 票据 values (1, '张三'), (2, '李四'), (3, '王五')"_qs}));
    m_log = m_dir.filePath(u"statements.log"_qs);
}

QStringList StatementLogTest::lines() const
{
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void StatementLogTest::oneLinePerStatement_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("walk"); // rows the caller reads
    QTest::addColumn<QString>("logged");
    // The row count the log line must report, which depends on how far the caller walked, not only
    // on what the statement returns.
    QTest::addColumn<int>("rows");
    QTest::newRow("all rows read") << u"select * from 票据 order by ID"_qs << 99 << u"select * from 票据 order by ID"_qs
                                   << 3;
    // With walk 0 the loop never calls moveNext, yet one row is expected. The row the record set
    // stands on once opened already counts as read.
    QTest::newRow("first row only") << u"select * from 票据"_qs << 0 << u"select * from 票据"_qs << 1;
    // Carriage return, newline, tab and backslash must appear as two-character escapes so that the
    // statement stays on one line. The expected text doubles every backslash for that reason.
    QTest::newRow("line breaks, tab, backslash")
        << u"select *\r\nfrom 票据\twhere 付款人 <> '\\'\nand ID = 1"_qs << 99
        << u"select *\\r\\nfrom 票据\\twhere 付款人 <> '\\\\'\\nand ID = 1"_qs << 1;
    QTest::newRow("no rows") << u"select * from 票据 where 1 = 0"_qs << 99 << u"select * from 票据 where 1 = 0"_qs << 0;
}

void StatementLogTest::oneLinePerStatement()
{
    QFETCH(QString, statement);
    QFETCH(int, walk);
    QFETCH(QString, logged);
    QFETCH(int, rows);
    // Each row starts without a log file, so the single line counted below can only come from this
    // statement.
    QFile::remove(m_log);
    {
        // The count in the line depends on how many rows were walked, so the line cannot be
        // complete until reading stops. The inner scope destroys rs and db before the file is
        // read.
        StatementLog db(openDatabase(sqliteConnectionString(m_path)), m_log);
        auto rs = db.open(statement);
        for (int i = 0; i < walk && !rs->eof(); ++i)
            rs->moveNext();
    }
    const QStringList written = lines();
    QCOMPARE(written.size(), 1);
    // A line is a millisecond timestamp, a duration with one decimal in ms, the row count and the
    // statement, separated by two blanks. Capture 1 is the count, capture 2 the statement. Static,
    // so it is compiled once for all rows.
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}  \d+\.\d ms  (\d+) rows  (.*)$)"));
    const QRegularExpressionMatch m = form.match(written.first());
    QVERIFY2(m.hasMatch(), qPrintable(written.first()));
    QCOMPARE(m.captured(1).toInt(), rows);
    QCOMPARE(m.captured(2), logged);
}

void StatementLogTest::failuresAreLoggedAndStillRaised()
{
    QFile::remove(m_log);
    StatementLog db(openDatabase(sqliteConnectionString(m_path)), m_log);
    // The failure is written to the log, and the DbError still reaches the caller.
    QVERIFY_THROWS_EXCEPTION(DbError, db.open(u"select * from 不存在的表"_qs));
    const QStringList written = lines();
    QCOMPARE(written.size(), 1);
    // A failed statement puts "failed: " and its message after the duration where the row count
    // would stand, and still ends with the statement text.
    QVERIFY2(written.first().contains(u" ms  failed: "_qs), qPrintable(written.first()));
    QVERIFY2(written.first().endsWith(u"  select * from 不存在的表"_qs), qPrintable(written.first()));
}

void StatementLogTest::environmentSwitchesItOn()
{
    QFile::remove(m_log);
    // With the variable set, openDatabase itself puts the log in front of the connection, so plain
    // open calls are logged. The statement run after unsetting must not appear, which leaves
    // exactly two lines.
    qputenv("KESTROVA_SQL_LOG", m_log.toLocal8Bit());
    {
        auto db = openDatabase(sqliteConnectionString(m_path));
        db->open(u"select 1 as one"_qs);
        db->open(u"select 2 as two"_qs);
    }
    qunsetenv("KESTROVA_SQL_LOG");
    {
        auto db = openDatabase(sqliteConnectionString(m_path));
        db->open(u"select 3 as three"_qs);
    }
    const QStringList written = lines();
    QCOMPARE(written.size(), 2);
    QVERIFY(written.at(0).endsWith(u"select 1 as one"_qs));
    QVERIFY(written.at(1).endsWith(u"select 2 as two"_qs));
}

// Behind the log a typed statement still runs rolled back (here on a driver
// that lets it write), and is logged like any other.
void StatementLogTest::aRolledBackStatementStaysRolledBack()
{
    QFile::remove(m_log);
    const QString path = m_dir.filePath(u"rollback.sqlite"_qs);
    QVERIFY(writeSqliteFile(path, {u"create table t(a integer)"_qs}));
    StatementLog db(openDatabase(sqliteOdbcConnectionString(path)), m_log);
    // The insert, run through openRolledBack, leaves the count at 0, yet it is logged. Together
    // with the count query that gives two lines.
    db.openRolledBack(u"insert into t values (1)"_qs);
    QCOMPARE(db.open(u"select count(*) as n from t"_qs)->number(u"n"_qs), 0.0);
    const QStringList written = lines();
    QCOMPARE(written.size(), 2);
    QVERIFY2(written.first().endsWith(u"insert into t values (1)"_qs), qPrintable(written.first()));
}

QTEST_GUILESS_MAIN(StatementLogTest)
#include "tst_statement_log.moc"

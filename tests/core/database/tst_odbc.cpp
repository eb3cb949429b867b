/*
 * Exercises the ODBC database classes end to end against a SQLite file that initTestCase builds
 * once in a temporary directory, so every later slot reads the same three rows. Each slot opens
 * its own connection from the fixture's connection string, either through openDatabase or by
 * constructing OdbcDatabase directly. It then walks recordsets with eof and moveNext and reads
 * fields by name through text, number, value and isNull. Failures are expected as a thrown
 * DbError, from open, from openRolledBack and from the constructor itself. The rollback slot
 * writes a second file so the shared table stays as initTestCase left it.
 */
#include "SqliteFixture.h"

#include "core/database/Connection.h"
#include "core/database/ConnectionString.h"
#include "core/database/OdbcDatabase.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

// The ODBC path for real: unixODBC with the SQLite ODBC driver on a file made
// here, read through our wide-character recordset.
class OdbcTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readsChineseNamesAndLongValues();
    void readsNumbersDatesAndNulls();
    void rejectedStatementRaisesDbError();
    void nestedStatementsWhileWalkingAResult();
    void sqliteBehindOdbcGetsTheRewriting();
    void aStatementRunRolledBackKeepsNothing();

private:
    // Every slot that uses this connects to the file written in initTestCase, so initTestCase must
    // have run first.
    QString connectionString() const { return sqliteOdbcConnectionString(m_path); }

    // The directory and the files in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
    QString m_long;
    QString m_veryLong;
};

void OdbcTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(u"odbc.sqlite"_qs);
    // 150 and 6000 characters of three-byte UTF-8 text: far beyond any declared length.
    const QString phrase = u"物业管理公司月度经营报表收入支出"_qs;
    // The phrase is 16 characters, so ten rounds give 160, and truncate cuts that to 150.
    while (m_long.size() < 150)
        m_long += phrase;
    m_long.truncate(150);
    // The added character is a surrogate pair, so m_long ends up 153 UTF-16 units long, against a
    // column declared varchar(20).
    m_long += u"𠀀尾"_qs; // a character outside the BMP too
    // 375 rounds of the 16-character phrase give exactly 6000, so no truncation is needed.
    while (m_veryLong.size() < 6000)
        m_veryLong += phrase;
    // Row 1 carries both long texts, row 2 leaves amount, date and remark NULL, and row 3 has an
    // empty summary, a negative amount and a date without a time.
    QVERIFY(writeSqliteFile(m_path,
                            {u"create table 票据(编号 integer, 摘要 varchar(20), 金额 real, 收款日期 datetime, 备注 text)"_qs,
                             u"insert into 票据 values (1, '"_qs + m_long + u"', 12.5, '2024-03-05 10:00:00', '"_qs
                                 + m_veryLong + u"')"_qs,
                             u"insert into 票据 values (2, '短', NULL, NULL, NULL)"_qs,
                             u"insert into 票据 values (3, '', -3, '2024-12-31', 'x')"_qs}));
}

void OdbcTest::readsChineseNamesAndLongValues()
{
    // Goes through the openDatabase factory rather than the OdbcDatabase constructor, so the
    // connection-string path to the ODBC class is covered too.
    auto db = openDatabase(connectionString());
    auto rs = db->open(u"select 编号, 摘要, 备注 as 长备注 from 票据 order by 编号"_qs);
    QCOMPARE(rs->fieldCount(), 3);
    QCOMPARE(rs->fieldName(0), u"编号"_qs);
    QCOMPARE(rs->fieldName(1), u"摘要"_qs);
    // An alias must come back as the field name, and lookups by it must work.
    QCOMPARE(rs->fieldName(2), u"长备注"_qs);
    QVERIFY(!rs->eof());
    QCOMPARE(rs->text(u"摘要"_qs), m_long);
    QCOMPARE(rs->text(u"长备注"_qs), m_veryLong);
    rs->moveNext();
    QCOMPARE(rs->text(u"摘要"_qs), u"短"_qs);
    rs->moveNext();
    // A QString comparison treats null and empty as equal, so isNull on the next line is what
    // tells the two apart.
    QCOMPARE(rs->text(u"摘要"_qs), QString());
    QVERIFY(!rs->isNull(u"摘要"_qs)); // empty text is not NULL
    rs->moveNext();
    // Three rows, so the third moveNext lands on eof.
    QVERIFY(rs->eof());
}

void OdbcTest::readsNumbersDatesAndNulls()
{
    OdbcDatabase db(connectionString());
    auto rs = db.open(u"select 编号, 金额, 收款日期 from 票据 order by 编号"_qs);
    QVERIFY(!rs->eof());
    // An integer column comes back as a 64-bit integer variant and a real column as a double.
    QCOMPARE(rs->value(u"编号"_qs).typeId(), QMetaType::LongLong);
    QCOMPARE(rs->value(u"金额"_qs).typeId(), QMetaType::Double);
    QCOMPARE(rs->number(u"金额"_qs), 12.5);
    QCOMPARE(rs->text(u"收款日期"_qs), u"2024-03-05 10:00:00"_qs);
    rs->moveNext();
    QVERIFY(rs->isNull(u"金额"_qs));
    QVERIFY(rs->isNull(u"收款日期"_qs));
    // On a NULL field, number yields 0.0 and text yields an empty string rather than throwing.
    QCOMPARE(rs->number(u"金额"_qs), 0.0);
    QCOMPARE(rs->text(u"收款日期"_qs), QString());
    rs->moveNext();
    QCOMPARE(rs->number(u"金额"_qs), -3.0);
    // The datetime value stored without a time is read back with a zero time appended.
    QCOMPARE(rs->text(u"收款日期"_qs), u"2024-12-31 00:00:00"_qs);
}

void OdbcTest::rejectedStatementRaisesDbError()
{
    OdbcDatabase db(connectionString());
    try {
        db.open(u"select 不存在的列 from 票据"_qs);
        QFAIL("no error");
    } catch (const DbError &e) {
        // The driver's message must reach the description, shown here by the unknown column's name
        // appearing in it.
        QVERIFY2(e.description().contains(u"不存在的列"_qs), qPrintable(e.description()));
    }
    // Connecting happens in the constructor, so an unknown driver already throws there.
    QVERIFY_THROWS_EXCEPTION(DbError, OdbcDatabase(u"DRIVER={NoSuchDriver};Database=x"_qs));
}

void OdbcTest::nestedStatementsWhileWalkingAResult()
{
    OdbcDatabase db(connectionString());
    int rows = 0;
    // The outer recordset stays open while each inner statement runs on the same connection.
    for (auto outer = db.open(u"select 编号 from 票据 order by 编号"_qs); !outer->eof(); outer->moveNext()) {
        auto inner = db.open(u"select count(*) as n from 票据 where 编号 <= "_qs + outer->text(u"编号"_qs));
        // The ids are 1, 2 and 3, so on the k-th row the count of ids up to k is k; on row 2 it is
        // 2.
        QCOMPARE(inner->number(u"n"_qs), double(++rows));
    }
    QCOMPARE(rows, 3);
}

void OdbcTest::sqliteBehindOdbcGetsTheRewriting()
{
    OdbcDatabase db(connectionString());
    // A SQLite file reached through ODBC must still be recognised as SQLite, so SQL Server dialect
    // gets rewritten.
    QVERIFY(db.rewritesForSqlite());
    // Each column uses SQL Server syntax: an N literal, CONVERT with style 112, LEN and + for
    // joining strings.
    auto rs = db.open(u"select N'甲' as x, CONVERT(nvarchar(6), '2024-03-05 10:00:00', 112) as ym, len('ab  ') as l, "
                      u"'a'+' '+'b' as s"_qs);
    QVERIFY(!rs->eof());
    QCOMPARE(rs->text(u"x"_qs), u"甲"_qs);
    // Style 112 gives yyyymmdd, and nvarchar(6) keeps the first six characters, 202403.
    QCOMPARE(rs->text(u"ym"_qs), u"202403"_qs);
    // Trailing blanks do not count, so 'ab  ' has length 2.
    QCOMPARE(rs->number(u"l"_qs), 2.0);
    QCOMPARE(rs->text(u"s"_qs), u"a b"_qs);
}

// What a statement run rolled back did is gone again afterwards (the SQLite
// driver ignores the read-only hint, so the insert itself succeeds); the
// connection then reads as before.
void OdbcTest::aStatementRunRolledBackKeepsNothing()
{
    const QString path = m_dir.filePath(u"rollback.sqlite"_qs);
    // A separate file holding one row, so the count afterwards must still be 1.
    QVERIFY(writeSqliteFile(path, {u"create table t(a integer)"_qs, u"insert into t values (1)"_qs}));
    OdbcDatabase db(sqliteOdbcConnectionString(path));
    db.openRolledBack(u"insert into t values (2)"_qs);
    // The failing statement must throw and still leave the connection usable for the reads that
    // follow.
    QVERIFY_THROWS_EXCEPTION(DbError, db.openRolledBack(u"insert into nowhere values (2)"_qs));
    auto rs = db.open(u"select count(*) as n from t"_qs);
    QCOMPARE(rs->number(u"n"_qs), 1.0);
    // openRolledBack also returns a readable recordset for a query.
    auto again = db.openRolledBack(u"select a from t"_qs);
    QCOMPARE(again->number(u"a"_qs), 1.0);
}

QTEST_GUILESS_MAIN(OdbcTest)
#include "tst_odbc.moc"

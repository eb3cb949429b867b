// Every SQL Server column type the program meets, and Chinese text of every
// length, through FreeTDS and our ODBC reader: each value must arrive as the
// embedded database reads it from the same file.
#include "SqliteFixture.h"
#include "TdsServer.h"

#include "core/database/Connection.h"
#include "core/database/SqliteDatabase.h"
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/report/ReportTsv.h"
#include "core/report/StatisticsRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

namespace {

// Declares what goes on the wire; the SQLite file holds the values.
const char *const Schema = R"(CREATE TABLE [dbo].[类型样例] (
  [编号] int,
  [大数] bigint,
  [小数] smallint,
  [浮点] float,
  [金额] money,
  [数额] decimal(18,2),
  [日期] datetime,
  [标志] bit,
  [名称] nvarchar(50),
  [名称GBK] varchar(50)
);
CREATE TABLE [dbo].[文本样例] (
  [长度] int,
  [短文] nvarchar(4000),
  [短文GBK] varchar(8000),
  [长文] nvarchar(max),
  [长文GBK] varchar(max)
);
)";

// Builds exactly length characters by repeating a fixed 20-character phrase and cutting it. For
// example, 25 gives the phrase once plus its first five characters, and 0 gives an empty string.
// All its characters are in the basic plane, so size() equals the character count.
QString chinese(int length)
{
    const QString phrase = QStringLiteral("物业管理公司月度经营报表收入支出预算执行");
    QString text;
    while (text.size() < length)
        text += phrase;
    return text.left(length);
}

} // namespace

// One TdsServer serves the SQLite file built in initTestCase, using the column types that Schema
// declares. m_tds reads through the server, m_sqlite reads the same file directly, and each value
// read via the server is compared against the direct reading.
class TdsTypesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void typedValuesArriveAsStored_data();
    void typedValuesArriveAsStored();
    void chineseOfEveryLength_data();
    void chineseOfEveryLength();
    void varcharIsCodePage936();
    void literalsAreVarcharUnlessN();
    void reportOverVarcharColumns();

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<testing::TdsServer> m_server;
    std::unique_ptr<Database> m_tds;
    std::unique_ptr<Database> m_sqlite;
};

// Lengths sit on both sides of 128, 256 and 4000; 4000 is the size of the nvarchar short column.
// Only the long columns also get 6000 and 20000.
const QList<int> Lengths{0, 1, 2, 3, 127, 128, 255, 256, 1000, 3999, 4000, 4001, 6000, 20000};

void TdsTypesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(u"types.sqlite"_qs);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it must arrive as exact text.
    // Row 2 holds empty strings and row 3 NULLs, so the two stay apart. Row 5 holds a character
    // outside the basic plane, used only by the code page tests.
    QStringList statements{
        u"create table 类型样例(编号 integer, 大数 integer, 小数 integer, 浮点 real, 金额 real, 数额 real, 日期 text, "
        u"标志 integer, 名称 text, 名称GBK text)"_qs,
        u"insert into 类型样例 values (1, 9007199254740993, -32768, 0.1, 1234.5678, 12345.67, '2026-01-31 23:59:59', 1, "
        u"'锦绣花园项目部', '锦绣花园项目部')"_qs,
        u"insert into 类型样例 values (2, -9223372036854775808, 32767, -2.5e300, -0.0001, -0.01, '1900-01-01 00:00:00', "
        u"0, '', '')"_qs,
        u"insert into 类型样例 values (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"_qs,
        u"insert into 类型样例 values (4, 0, 0, 0, 922337203685.4775, 9999999999999999.99, '2079-06-06 12:30:00', 0, "
        u"'工号 1000 周国平', 'mixed 中英 text')"_qs,
        u"insert into 类型样例 values (5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '甲𠀀乙', '甲𠀀乙')"_qs,
        u"create table 文本样例(长度 integer, 短文 text, 短文GBK text, 长文 text, 长文GBK text)"_qs,
    };
    for (int length : Lengths) {
        const QString text = chinese(length);
        // Rows longer than 4000 get NULL in both short columns. The data function never asks for
        // those rows.
        const QString shortText = length <= 4000 ? u"'"_qs + text + u"'"_qs : u"NULL"_qs;
        // %2 fills both short columns and %3 both long ones, so the nvarchar and varchar columns
        // of a row hold the same text.
        statements << QStringLiteral("insert into 文本样例 values (%1, %2, %2, '%3', '%3')").arg(length).arg(shortText, text);
    }
    QVERIFY(writeSqliteFile(m_path, statements));
    const QString schema = m_dir.filePath(u"types.sql"_qs);
    QFile file(schema);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The server reads the column types to send from this file, while the values come from the
    // SQLite file.
    file.write(Schema);
    file.close();

    m_server = std::make_unique<testing::TdsServer>(QStringList{}, m_path, schema);
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    m_tds = openDatabase(m_server->oleDbConnectionString());
    m_sqlite = std::make_unique<SqliteDatabase>(m_path);
}

void TdsTypesTest::typedValuesArriveAsStored_data()
{
    QTest::addColumn<QString>("column");
    for (const char *column : {"编号", "大数", "小数", "浮点", "金额", "数额", "日期", "标志", "名称", "名称GBK"})
        QTest::newRow(column) << QString::fromUtf8(column);
}

// The value as the program reads it: its text, and NULL apart from "".
void TdsTypesTest::typedValuesArriveAsStored()
{
    QFETCH(QString, column);
    // Rows 1 to 4 only; row 5 is read by the code page tests.
    const QString sql = QStringLiteral("select %1 from 类型样例 where 编号 <= 4 order by 编号").arg(column);
    auto viaTds = m_tds->open(sql);
    auto viaSqlite = m_sqlite->open(sql);
    QCOMPARE(viaTds->fieldName(0), column);
    int rows = 0;
    // Both record sets advance together. The server side must not end early and must end with
    // SQLite, after four rows.
    for (; !viaSqlite->eof(); viaSqlite->moveNext(), viaTds->moveNext(), ++rows) {
        QVERIFY(!viaTds->eof());
        const QVariant expected = viaSqlite->value(0);
        const QVariant actual = viaTds->value(0);
        // Null-ness is compared apart from the text, since a NULL and an empty string both give an
        // empty toString().
        QCOMPARE(actual.isNull(), expected.isNull());
        QCOMPARE(actual.toString(), expected.toString());
        // number() is compared too, so a numeric conversion difference shows even where the texts
        // agree.
        QCOMPARE(viaTds->number(column), viaSqlite->number(column));
    }
    QVERIFY(viaTds->eof());
    QCOMPARE(rows, 4);
}

void TdsTypesTest::chineseOfEveryLength_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("length");
    for (const char *column : {"短文", "短文GBK", "长文", "长文GBK"}) {
        // Short columns skip lengths above 4000, matching the NULLs stored for them.
        const bool isShort = QString::fromUtf8(column).startsWith(u"短"_qs);
        for (int length : Lengths)
            if (!isShort || length <= 4000)
                QTest::addRow("%s %d", column, length) << QString::fromUtf8(column) << length;
    }
}

void TdsTypesTest::chineseOfEveryLength()
{
    QFETCH(QString, column);
    QFETCH(int, length);
    auto rs = m_tds->open(QStringLiteral("select %1 from 文本样例 where 长度 = %2").arg(column).arg(length));
    QVERIFY(!rs->eof());
    const QString text = rs->text(column);
    // The size is compared first, so a truncated or padded value fails with a plain count before
    // the full text comparison.
    QCOMPARE(text.size(), length);
    QCOMPARE(text, chinese(length));
}

// A character that code page 936 lacks comes out of a varchar column as "?",
// as it would from SQL Server: proof that the column went as code page 936.
// The nvarchar column keeps it.
void TdsTypesTest::varcharIsCodePage936()
{
    // Row 5 is the only row holding the character that code page 936 lacks.
    auto rs = m_tds->open(u"select 名称, 名称GBK from 类型样例 where 编号 = 5"_qs);
    QCOMPARE(rs->text(u"名称"_qs), u"甲𠀀乙"_qs);
    QCOMPARE(rs->text(u"名称GBK"_qs), u"甲?乙"_qs);
}

// A string literal without N is varchar in the database's code page, as
// SQL Server types it; with N it is nvarchar.
void TdsTypesTest::literalsAreVarcharUnlessN()
{
    auto rs = m_tds->open(u"select '甲𠀀乙' as 文字, N'丙𠀀丁' as 全文, 名称 from 类型样例 where 编号 = 5"_qs);
    QCOMPARE(rs->text(u"文字"_qs), u"甲?乙"_qs);
    QCOMPARE(rs->text(u"全文"_qs), u"丙𠀀丁"_qs);
    QCOMPARE(rs->text(u"名称"_qs), u"甲𠀀乙"_qs);
}

// Whole reports with every text column of the demo sent as varchar in code page 936.
void TdsTypesTest::reportOverVarcharColumns()
{
    // --varchar-text makes the server send the demo's text columns as varchar in code page 936.
    // The reports for two departments are then compared as TSV against a direct SQLite run of the
    // same file.
    testing::TdsServer server({u"--varchar-text"_qs});
    QVERIFY2(server.start(), qPrintable(server.error()));
    auto viaTds = openDatabase(server.oleDbConnectionString());
    auto viaSqlite = openDatabase(sqliteConnectionString(server.sqlitePath()));
    RecordingMessenger messages;
    for (const QString &dept : {u"0101"_qs, u"010501"_qs}) {
        GridModel fromTds;
        GridModel fromSqlite;
        // The run results are not checked. The same TSV text and an empty message list must prove
        // both runs succeeded alike; messages is shared, so a message from either side fails.
        runReportForDepartment(*viaTds, dept, u"2026"_qs, u"01"_qs, fromTds, messages);
        runReportForDepartment(*viaSqlite, dept, u"2026"_qs, u"01"_qs, fromSqlite, messages);
        QCOMPARE(reportGridTsv(fromTds), reportGridTsv(fromSqlite));
    }
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(server.refusedStatements(), QStringList());
}

QTEST_GUILESS_MAIN(TdsTypesTest)
#include "tst_tds_types.moc"

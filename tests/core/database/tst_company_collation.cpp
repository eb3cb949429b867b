// The company database compares as SQL Server's Chinese_PRC_CI_AS does and
// adds amounts as decimals: a code padded with blanks or written in another
// case still finds its rows, and a sum of amounts with four decimals is the
// exact one.  Checked on both roads the tests have: the embedded database and
// the TDS test server over the same file.
#include "CollatedCopy.h"
#include "SqliteFixture.h"
#include "TdsServer.h"

#include "core/common/Messenger.h"
#include "core/database/Collation.h"
#include "core/database/Connection.h"
#include "core/database/SqliteDatabase.h"
#include "core/grid/GridModel.h"
#include "core/report/AccountKind.h"
#include "core/report/ExecutionAmounts.h"
#include "core/report/ReportTsv.h"
#include "core/report/StatisticsRun.h"
#include "demo/DemoDatabase.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

namespace {

// A report's TSV with each cell's trailing blanks removed: the 备注 column
// shows 数据来源 as stored, blanks included, as SQL Server returns it; the
// figures are what must not change.
QString withoutTrailingBlanks(const QString &tsv)
{
    // Only runs of ordinary spaces directly before a tab, a line end or the end of the text are
    // removed; blanks inside a cell or at its start stay, so a shifted figure still fails the
    // comparison.
    static const QRegularExpression blanks(QStringLiteral(" +(?=\t|\n|$)"));
    return QString(tsv).remove(blanks);
}

// The stored forms SQL Server sees through: codes and kinds padded with
// blanks, plan numbers and charge items in lower case.
const QStringList Disguises{
    u"UPDATE 预算详细 SET 科目代码 = 科目代码 || '  ', 数据来源 = 数据来源 || '   ', 计划编号 = lower(计划编号)"_qs,
    u"UPDATE 收款年月性质对应科目设置 SET 性质 = 性质 || ' ', 对应科目代号 = 对应科目代号 || ' ', "
    u"收费项目代号 = lower(收费项目代号)"_qs,
};

} // namespace

// Runs the same statements on two roads over one SQLite file, small.sqlite: directly through
// SqliteDatabase, and through a TDS test server reached by an OLE DB connection string. Each row
// names its road, and both roads must give the same answer.
class CompanyCollationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sameCode_data();
    void sameCode();
    void statementsCompareLikeSqlServer_data();
    void statementsCompareLikeSqlServer();
    void sumsAreExact_data();
    void sumsAreExact();
    void executedAmountsAreExact_data();
    void executedAmountsAreExact();
    void disguisedCopyGivesTheSameReport_data();
    void disguisedCopyGivesTheSameReport();

private:
    // Any road name other than tds picks the embedded database.
    Database &road(const QString &name) { return name == u"tds"_qs ? *m_tds : *m_sqlite; }

    QTemporaryDir m_dir;
    // Path of the copy both roads read; m_server keeps the TDS server running for the whole test
    // run.
    QString m_small;
    std::unique_ptr<testing::TdsServer> m_server;
    std::unique_ptr<Database> m_tds;
    std::unique_ptr<Database> m_sqlite;
};

void CompanyCollationTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_small = m_dir.filePath(u"small.sqlite"_qs);
    const QString plain = m_dir.filePath(u"plain.sqlite"_qs);
    // The rows serve the cases below: zc01 is written four ways (case and trailing blanks), 6001
    // with and without a trailing blank, and Ａb, ａB and Ab differ in width and case; each 金额 group
    // holds one summing case, and group 7 holds only NULL.
    QVERIFY(writeSqliteFile(plain, {
        u"create table 科目(代码 text, 名称 text)"_qs,
        u"insert into 科目 values ('zc01', '办公费'), ('ZC02', '差旅费'), ('6001', '物业费收入'), ('Ａb', '全角')"_qs,
        u"create table 明细(科目代码 text, 金额 real)"_qs,
        u"insert into 明细 values ('ZC01  ', 0.1), ('zc01', 0.2), ('Zc01 ', 1000000000000.0001), "
        u"('zc01', -1000000000000), ('zc02', 1.5), ('6001', 100), ('6001 ', 200), ('ａB', 1), ('Ab', 1)"_qs,
        u"create table 金额(组 integer, 值 real)"_qs,
        u"insert into 金额 values (1, 0.1), (1, 0.2), (2, 1000000000000.0001), (2, -1000000000000), "
        u"(3, 0.0001), (3, 0.0001), (3, 0.0001), (4, 1234.5678), (4, -0.0001), (4, 922337203685.4775), "
        u"(5, 0.333333), (5, 0.333333), (6, 100), (6, 200), (7, NULL)"_qs,
        u"create table 整数(组 integer, 值 integer)"_qs,
        u"insert into 整数 values (1, 100), (1, 200), (2, NULL)"_qs,
    }));
    QString error;
    // The tables are written plainly first and then copied by writeCollatedCopy with no extra
    // statements, so both roads read small.sqlite, not plain.sqlite.
    QVERIFY2(testing::writeCollatedCopy(plain, m_small, {}, &error), qPrintable(error));
    const QString schema = m_dir.filePath(u"small.sql"_qs);
    QFile file(schema);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The schema file gives the TDS server the SQL Server column types for the same tables:
    // nvarchar codes and decimal(18,4) amounts.
    file.write("CREATE TABLE [dbo].[科目] (\n  [代码] nvarchar(20),\n  [名称] nvarchar(50)\n);\n"
               "CREATE TABLE [dbo].[明细] (\n  [科目代码] nvarchar(20),\n  [金额] decimal(18,4)\n);\n"
               "CREATE TABLE [dbo].[金额] (\n  [组] int,\n  [值] decimal(18,4)\n);\n"
               "CREATE TABLE [dbo].[整数] (\n  [组] int,\n  [值] int\n);\n");
    file.close();
    m_server = std::make_unique<testing::TdsServer>(QStringList{}, m_small, schema);
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    // The TDS road goes through openDatabase with the server's own OLE DB string, while the
    // embedded road opens the file directly.
    m_tds = openDatabase(m_server->oleDbConnectionString());
    m_sqlite = std::make_unique<SqliteDatabase>(m_small);
}

void CompanyCollationTest::sameCode_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("trailing blanks") << u"6001  "_qs << u"6001"_qs << true;
    QTest::newRow("kind with blanks") << u"收入预算   "_qs << u"收入预算"_qs << true;
    QTest::newRow("letter case") << u"zc-01"_qs << u"ZC-01 "_qs << true;
    QTest::newRow("full-width case") << u"ａｂ"_qs << u"ＡＢ"_qs << true;
    QTest::newRow("width counts") << u"AB"_qs << u"ＡＢ"_qs << false;
    // Only trailing ordinary spaces are ignored: a leading blank, a tab or the full-width space
    // U+3000 still counts, and full-width letters match each other in any case but never their
    // half-width forms.
    QTest::newRow("leading blank counts") << u" 6001"_qs << u"6001"_qs << false;
    QTest::newRow("a tab is no blank") << u"6001\t"_qs << u"6001"_qs << false;
    QTest::newRow("full-width blank is no blank") << u"6001\u3000"_qs << u"6001"_qs << false;
    QTest::newRow("other text") << u"收当年"_qs << u"预收当年"_qs << false;
    // An empty code equals one made only of blanks, since trailing blanks are dropped.
    QTest::newRow("empty and blanks") << u""_qs << u"   "_qs << true;
}

void CompanyCollationTest::sameCode()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(kestrova::sameCode(a, b), same);
    // Both argument orders are checked: sameCode must be symmetric, and compareCodes must give
    // zero exactly when the codes are the same and change sign when its arguments swap.
    QCOMPARE(kestrova::sameCode(b, a), same);
    QCOMPARE(compareCodes(a, b) == 0, same);
    QCOMPARE(compareCodes(a, b), -compareCodes(b, a));
}

void CompanyCollationTest::statementsCompareLikeSqlServer_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected"); // rows joined by ";", columns by ","
    // Each case is added once per road, so a difference between SQLite and the TDS server shows as
    // a failing row with the road in its name.
    for (const char *road : {"sqlite", "tds"}) {
        QTest::addRow("%s: = literal", road)
            << QString::fromUtf8(road) << u"select count(*) as n from 明细 where 科目代码 = 'zc01'"_qs << u"4"_qs;
        // ZC02 finds the one 'zc02' row, and 6001 finds both '6001' and '6001 ', three in all.
        QTest::addRow("%s: IN", road) << QString::fromUtf8(road)
                                      << u"select count(*) as n from 明细 where 科目代码 in ('ZC02', '6001')"_qs
                                      << u"3"_qs;
        // 全角 counts 1 because 'Ａb' matches only the full-width 'ａB', not 'Ab'; 办公费 collects all
        // four zc01 rows and 物业费收入 both 6001 rows.
        QTest::addRow("%s: join", road)
            << QString::fromUtf8(road)
            << u"select 科目.名称 as 名称, count(*) as n from 科目 inner join 明细 on 明细.科目代码 = 科目.代码 "
               u"group by 科目.名称 order by 科目.名称"_qs
            << u"全角,1;办公费,4;差旅费,1;物业费收入,2"_qs;
        // The nine rows fall into five groups: the zc01 forms, zc02, the 6001 forms, 'ａB' and
        // 'Ab'.
        QTest::addRow("%s: group by", road)
            << QString::fromUtf8(road)
            << u"select count(*) as n from (select 科目代码 from 明细 group by 科目代码) g"_qs << u"5"_qs;
        // 'ab' matches 'Ab' but not the full-width 'ａB'.
        QTest::addRow("%s: width counts", road)
            << QString::fromUtf8(road) << u"select count(*) as n from 明细 where 科目代码 = 'ab'"_qs << u"1"_qs;
    }
}

void CompanyCollationTest::statementsCompareLikeSqlServer()
{
    QFETCH(QString, road);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QStringList rows;
    for (auto rs = this->road(road).open(sql); !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i)
            cells << rs->value(i).toString();
        rows << cells.join(u',');
    }
    QCOMPARE(rows.join(u';'), expected);
}

// SQL Server adds decimal(18,4) exactly; SQLite's own SUM adds doubles and
// answers 0.30000000000000004 for 0.1 + 0.2.
void CompanyCollationTest::sumsAreExact_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected"); // the double, shortest form
    for (const char *road : {"sqlite", "tds"}) {
        const QString r = QString::fromUtf8(road);
        const QString group = u"select sum(值) as s from 金额 where 组 = %1"_qs;
        QTest::addRow("%s: 0.1 + 0.2", road) << r << group.arg(1) << u"0.3"_qs;
        // Group 2 is 1000000000000.0001 - 1000000000000; added as doubles it gives
        // 0.0001220703125, because the nearest double to the first amount is off by that much.
        QTest::addRow("%s: cancelling", road) << r << group.arg(2) << u"0.0001"_qs;
        QTest::addRow("%s: ten-thousandths", road) << r << group.arg(3) << u"0.0003"_qs;
        // Group 4 is 1234.5678 - 0.0001 + 922337203685.4775 = 922337204920.0452, exact to the
        // ten-thousandth.
        QTest::addRow("%s: large", road) << r << group.arg(4) << u"922337204920.0452"_qs;
        // 0.333333 + 0.333333 must keep all six decimals on both roads, 0.666666.
        QTest::addRow("%s: more decimals than amounts", road) << r << group.arg(5) << u"0.666666"_qs;
        QTest::addRow("%s: whole amounts", road) << r << group.arg(6) << u"300"_qs;
        QTest::addRow("%s: integers", road) << r << u"select sum(值) as s from 整数 where 组 = 1"_qs << u"300"_qs;
        // 办公费 joins to the four zc01 rows however they are written: 0.1 + 0.2 + 1000000000000.0001
        // - 1000000000000 = 0.3001.
        QTest::addRow("%s: joined on a padded code", road)
            << r << u"select sum(明细.金额) as s from 明细 inner join 科目 on 科目.代码 = 明细.科目代码 where 科目.名称 = '办公费'"_qs
            << u"0.3001"_qs;
        // Group 7 holds only NULL, so the sum is NULL and the expected text is empty.
        QTest::addRow("%s: nothing", road) << r << u"select sum(值) as s from 金额 where 组 = 7"_qs << u""_qs;
    }
}

void CompanyCollationTest::sumsAreExact()
{
    QFETCH(QString, road);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    auto rs = this->road(road).open(sql);
    // A SUM without GROUP BY yields one row even when nothing is summed, so reaching eof here is a
    // failure.
    QVERIFY(!rs->eof());
    const QVariant v = rs->value(0);
    // Both sides go through a double printed with 17 significant digits, so the comparison is as
    // exact as a double allows, and a NULL sum compares as an empty string.
    QCOMPARE(v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 17), expected.isEmpty() ? QString() : QString::number(expected.toDouble(), 'g', 17));
}

// The executed amount the program adds itself from the sums it reads: as
// decimals, so an amount of a trillion keeps its half cent.  In doubles
// 1000000000000.065 - 1000000000000 is 0.0649…, shown 0.06.
void CompanyCollationTest::executedAmountsAreExact_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("income");
    QTest::addColumn<double>("claims");
    QTest::addColumn<double>("material");
    QTest::addColumn<QString>("expected");
    // For the expense kind these rows expect claims less income, rounded to cents with a half
    // going up: 1000000000000.065 - 1e12 = 0.065 shows as 0.07.
    QTest::newRow("expense, a trillion and a half cent") << kExpenseKind << 1e12 << 1000000000000.065 << 0.0 << u"0.07"_qs;
    QTest::newRow("expense, five trillion") << kExpenseKind << 5e12 << 5000000000000.005 << 0.0 << u"0.01"_qs;
    QTest::newRow("expense, nine trillion") << kExpenseKind << 9e12 << 9000000000000.045 << 0.0 << u"0.05"_qs;
    // The income and on-behalf kinds go the other way, income less claims: 0.025 shows as 0.03,
    // and 0.075 as 0.08.
    QTest::newRow("income less claims") << kIncomeKind << 100000000000.025 << 100000000000.0 << 0.0 << u"0.03"_qs;
    // The trailing blanks on the kind must not stop it from being recognised.
    QTest::newRow("on behalf, padded kind") << kOnBehalfKind + u"  "_qs << 1000000000000.075 << 1e12 << 0.0
                                            << u"0.08"_qs;
    QTest::newRow("ordinary amounts") << kExpenseKind << 10.0 << 1234.5678 << 0.0001 << u"1224.57"_qs;
    // A kind that is none of the three known ones gives no text at all rather than a figure.
    QTest::newRow("no kind") << u"公式=R1E"_qs << 1.0 << 2.0 << 0.0 << QString();
}

void CompanyCollationTest::executedAmountsAreExact()
{
    QFETCH(QString, kind);
    QFETCH(double, income);
    QFETCH(double, claims);
    QFETCH(double, material);
    QFETCH(QString, expected);
    // Only claims and material are set; the other ExpenseSums fields keep their defaults.
    ExpenseSums sums;
    sums.claims = claims;
    sums.material = material;
    QCOMPARE(executedAmountText(kind, income, sums), expected);
}

void CompanyCollationTest::disguisedCopyGivesTheSameReport_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("dept");
    QTest::addColumn<QString>("month");
    // Two roads, two departments and two months give eight reports, each compared with the same
    // report on the demo database without disguises.
    for (const char *road : {"sqlite", "tds"})
        for (const char *dept : {"0101", "010501"})
            for (const char *month : {"01", "06"})
                QTest::addRow("%s %s 2026-%s", road, dept, month)
                    << QString::fromUtf8(road) << QString::fromUtf8(dept) << QString::fromUtf8(month);
}

// Today's failure: every figure 0.00 on the disguised copy, silently.
void CompanyCollationTest::disguisedCopyGivesTheSameReport()
{
    QFETCH(QString, road);
    QFETCH(QString, dept);
    QFETCH(QString, month);
    // Static, so the disguised copy and its TDS server are built once, on the first row, and
    // reused by the rest; an empty path means they are not built yet.
    static QString disguised;
    static std::unique_ptr<testing::TdsServer> server;
    if (disguised.isEmpty()) {
        const QString path = m_dir.filePath(u"disguised.sqlite"_qs);
        QString error;
        // The copy applies Disguises to the demo database: padded codes and kinds, lower-case plan
        // numbers and charge items.
        QVERIFY2(testing::writeCollatedCopy(demo::ensureDemoDatabase(), path, Disguises, &error), qPrintable(error));
        disguised = path;
        server = std::make_unique<testing::TdsServer>(QStringList{}, disguised);
        QVERIFY2(server->start(), qPrintable(server->error()));
    }
    // The reference report always comes from the plain demo database through the embedded road,
    // even on tds rows.
    auto plain = std::make_unique<SqliteDatabase>(demo::ensureDemoDatabase());
    std::unique_ptr<Database> copy = road == u"tds"_qs ? openDatabase(server->oleDbConnectionString())
                                                       : std::make_unique<SqliteDatabase>(disguised);
    // One messenger records both runs, so a message from either one fails the check below.
    RecordingMessenger messages;
    GridModel expected;
    GridModel actual;
    runReportForDepartment(*plain, dept, u"2026"_qs, month, expected, messages);
    runReportForDepartment(*copy, dept, u"2026"_qs, month, actual, messages);
    QCOMPARE(messages.texts(), QStringList());
    const QString want = reportGridTsv(expected);
    // The reference must show real figures; otherwise two reports full of zeros would compare
    // equal and the check below would prove nothing.
    QVERIFY(want.contains(QRegularExpression(u"\t[1-9][0-9,]*\\.[0-9][0-9]\t"_qs))); // figures that are not 0.00
    QCOMPARE(withoutTrailingBlanks(reportGridTsv(actual)), withoutTrailingBlanks(want));
}

QTEST_GUILESS_MAIN(CompanyCollationTest)
#include "tst_company_collation.moc"

#include "demo/DemoFacts.h"
#include "demo/DemoGenerator.h"
#include "demo/Schema.h"
#include "core/database/Connection.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace kestrova;

namespace {

constexpr int Year = 2026;

QString u(const char *text) { return QString::fromUtf8(text); }

} // namespace

// The realistic demo (`demo create --realistic`) holds what a company
// database grown over the years holds, and --history reaches further back.
// Figures are not checked here: the embedded database does not yet compare
// padded and case-changed codes the way the server does.
class RealisticDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void holdsWhatRealDataHolds_data();
    void holdsWhatRealDataHolds();
    void plainDemoHoldsNoneOfIt_data();
    void plainDemoHoldsNoneOfIt();
    void listingsMeetTies_data();
    void listingsMeetTies();
    void tsqlDeclaresFixedWidthColumns_data();
    void tsqlDeclaresFixedWidthColumns();
    void tsqlScriptCarriesTheRealisticSchemaAndRows();
    void historyReachesTheAskedYears_data();
    void historyReachesTheAskedYears();
    void badHistoryIsRefused();
    void sameOptionsGiveTheSameFile();

private:
    double number(Database &db, const QString &sql);

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_realistic;
    std::unique_ptr<Database> m_plain;
};

void RealisticDemoTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString realistic = m_dir.filePath(QStringLiteral("realistic.sqlite"));
    const QString plain = m_dir.filePath(QStringLiteral("plain.sqlite"));
    demo::createDemoDatabase(realistic, 1, 1, Year, demo::DemoOptions{.realistic = true});
    demo::createDemoDatabase(plain, 1, 1, Year);
    m_realistic = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + realistic);
    m_plain = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + plain);
}

double RealisticDemoTest::number(Database &db, const QString &sql)
{
    auto rs = db.open(sql);
    if (rs->eof())
        return -1;
    return rs->number(QStringLiteral("n"));
}

// Each row is a query counting the rows that show one trait of real data.
static void traitRows()
{
    QTest::addColumn<QString>("sql");
    auto row = [](const char *name, const char *sql) { QTest::newRow(name) << u(sql); };
    row("padded 数据来源 (nchar)",
        "SELECT COUNT(*) AS n FROM 预算详细 WHERE 数据来源 = '收入预算' || substr('                    ', 1, 16)");
    row("padded 科目代码 (char)", "SELECT COUNT(*) AS n FROM 预算详细 WHERE length(科目代码) = 20 AND 科目代码 LIKE '4001% '");
    row("padded 性质 (nchar)", "SELECT COUNT(*) AS n FROM 收款年月性质对应科目设置 WHERE 性质 LIKE '收当年 %' AND length(性质) = 20");
    row("padded department code of claims",
        "SELECT COUNT(*) AS n FROM 报销单表 WHERE 部门代号 = '010501' || substr('                    ', 1, 14)");
    row("padded invoicing department", "SELECT COUNT(*) AS n FROM 票据 WHERE length(开票部门编号) = 20");
    row("padded personnel department", "SELECT COUNT(*) AS n FROM 人事费用 WHERE length(预算部门) = 20");
    row("lower-case plan number beside upper-case",
        "SELECT COUNT(*) AS n FROM 预算详细 d JOIN 预算计划 p ON lower(p.计划编号) = d.计划编号 "
        "WHERE d.计划编号 = 'ys2026-010501' AND p.计划编号 = 'YS2026-010501'");
    row("lower-case plan number of an adjustment", "SELECT COUNT(*) AS n FROM 预算调整审批单 WHERE 预算计划编号 LIKE 'ys%' AND 预算计划编号 GLOB 'ys*'");
    row("lower-case charge item of rent beside upper-case",
        "SELECT COUNT(*) AS n FROM WYZJ w JOIN 票据开票数据 l ON l.票据编号 = w.发票号码 "
        "WHERE w.ZJ_LX GLOB 'zj*' AND l.收费项目代号 GLOB 'ZJ*'");
    row("amount with 3 decimals",
        "SELECT COUNT(*) AS n FROM 报销单明细 WHERE abs(金额 * 1000 - round(金额 * 1000)) < 1e-6 "
        "AND abs(金额 * 100 - round(金额 * 100)) > 1e-6");
    row("amount with 4 decimals",
        "SELECT COUNT(*) AS n FROM 票据开票数据 WHERE abs(金额 * 10000 - round(金额 * 10000)) < 1e-6 "
        "AND abs(金额 * 1000 - round(金额 * 1000)) > 1e-6");
    row("rent amount with 4 decimals",
        "SELECT COUNT(*) AS n FROM WYZJ WHERE abs(ZJ_JE * 1000 - round(ZJ_JE * 1000)) > 1e-6");
    row("datetime with milliseconds", "SELECT COUNT(*) AS n FROM 收入凭证 WHERE 交审日期 GLOB '????-??-?? ??:??:??.???'");
    row("month-end payment at 23:59:59.997",
        "SELECT COUNT(*) AS n FROM 报销单表 WHERE 财务支付确认日期 LIKE '%23:59:59.997' "
        "AND date(substr(财务支付确认日期, 1, 10), '+1 day') LIKE '%-01'");
    row("month-end receipt at 23:59:59.997", "SELECT COUNT(*) AS n FROM 票据 WHERE 收款日期 LIKE '%-__ 23:59:59.997'");
    row("NULL payer joined with +", "SELECT COUNT(*) AS n FROM 票据 WHERE 付款人 IS NULL AND 地址 IS NOT NULL");
    row("NULL address joined with +", "SELECT COUNT(*) AS n FROM 票据 WHERE 地址 IS NULL AND 付款人 IS NOT NULL");
    row("claim line note over 4000 characters", "SELECT COUNT(*) AS n FROM 报销单明细 WHERE length(摘要) > 4000");
    row("claim reason over 4000 characters", "SELECT COUNT(*) AS n FROM 报销单表 WHERE length(事由) > 4000");
    row("payer outside GBK (CJK extension B)", "SELECT COUNT(*) AS n FROM 票据 WHERE instr(付款人, '𠀀') > 0");
    row("note with an emoji", "SELECT COUNT(*) AS n FROM 报销单明细 WHERE instr(摘要, '🏠') > 0");
}

void RealisticDemoTest::holdsWhatRealDataHolds_data() { traitRows(); }

void RealisticDemoTest::holdsWhatRealDataHolds()
{
    QFETCH(QString, sql);
    QVERIFY2(number(*m_realistic, sql) > 0, qPrintable(sql));
}

// The plain demo stays as it was: none of the traits shows in it.
void RealisticDemoTest::plainDemoHoldsNoneOfIt_data() { traitRows(); }

void RealisticDemoTest::plainDemoHoldsNoneOfIt()
{
    QFETCH(QString, sql);
    QCOMPARE(number(*m_plain, sql), 0.0);
}

// Two lines of one document share the listing's sort keys (date, document
// kind, document number): the order between them is the database's choice.
void RealisticDemoTest::listingsMeetTies_data()
{
    QTest::addColumn<QString>("sql");
    auto row = [](const char *name, const char *sql) { QTest::newRow(name) << u(sql); };
    row("claims", "SELECT COUNT(*) AS n FROM (SELECT t.财务支付确认日期, t.报销单编号, d.科目代号 FROM 报销单明细 d "
                  "JOIN 报销单表 t ON t.报销单ID = d.报销单ID WHERE t.财务支付确认日期 IS NOT NULL "
                  "GROUP BY 1, 2, 3 HAVING COUNT(*) > 1)");
    row("personnel", "SELECT COUNT(*) AS n FROM (SELECT 日期, 预算部门, 预算科目 FROM 人事费用 WHERE 预算 = 1 "
                     "GROUP BY 1, 2, 3 HAVING COUNT(*) > 1)");
    row("requisitions", "SELECT COUNT(*) AS n FROM (SELECT 领用日期, 领用单编号, 科目代号 FROM KC领用单 "
                        "GROUP BY 1, 2, 3 HAVING COUNT(*) > 1)");
    row("invoices", "SELECT COUNT(*) AS n FROM (SELECT 票据id, 科目代号 FROM 票据开票数据 "
                    "GROUP BY 1, 2 HAVING COUNT(DISTINCT 项目) > 1)");
    row("voucher debits", "SELECT COUNT(*) AS n FROM (SELECT 凭证ID, 科目代号 FROM 收入凭证明细 WHERE 借方金额 IS NOT NULL "
                          "GROUP BY 1, 2 HAVING COUNT(*) > 1)");
}

void RealisticDemoTest::listingsMeetTies()
{
    QFETCH(QString, sql);
    QVERIFY2(number(*m_realistic, sql) > 0, qPrintable(sql));
}

void RealisticDemoTest::tsqlDeclaresFixedWidthColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("declaration");
    auto row = [](const char *table, const char *declaration) { QTest::newRow(declaration) << u(table) << u(declaration); };
    row("预算详细", "[数据来源] nchar(20)");
    row("预算详细", "[科目代码] char(20)");
    row("收款年月性质对应科目设置", "[性质] nchar(20)");
    row("收款年月性质对应科目设置", "[对应科目代号] char(20)");
    row("报销单表", "[部门代号] char(20)");
    row("报销单明细", "[科目代号] char(20)");
    row("人事费用", "[预算部门] char(20)");
    row("票据", "[开票部门编号] char(20)");
    row("报销单明细", "[摘要] nvarchar(max)");
    row("报销单表", "[事由] nvarchar(max)");
}

void RealisticDemoTest::tsqlDeclaresFixedWidthColumns()
{
    QFETCH(QString, table);
    QFETCH(QString, declaration);
    auto createTable = [&](const QString &ddl) {
        const qsizetype start = ddl.indexOf(QStringLiteral("CREATE TABLE [dbo].[%1] (").arg(table));
        return start < 0 ? QString() : ddl.mid(start, ddl.indexOf(QStringLiteral(");"), start) - start);
    };
    const QString realistic = createTable(demo::tsqlDdl(demo::SchemaVariant::Realistic));
    QVERIFY2(realistic.contains(QLatin1String("  ") + declaration), qPrintable(realistic));
    // The plain schema keeps nvarchar(n) everywhere.
    const QString plain = createTable(demo::tsqlDdl());
    QVERIFY(!plain.isEmpty());
    QVERIFY2(!plain.contains(QRegularExpression(QStringLiteral("\\bn?char\\(|\\(max\\)"))), qPrintable(plain));
}

void RealisticDemoTest::tsqlScriptCarriesTheRealisticSchemaAndRows()
{
    const QString path = m_dir.filePath(QStringLiteral("realistic.sql"));
    demo::writeDemoTsql(path, 1, 1, Year, demo::DemoOptions{.realistic = true});
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(f.readAll());
    QVERIFY(script.contains(u("[数据来源] nchar(20)")));
    QVERIFY(script.contains(u("N'收入预算                '")));     // the blanks travel with the value
    QVERIFY(script.contains(u("N'ys2026-010501'")));
    QVERIFY(script.contains(QStringLiteral("23:59:59.997'")));       // ISO literal, T between date and time
    QVERIFY(script.contains(QRegularExpression(QStringLiteral("\\.\\d{3}[1-9]\\b"))));
    QVERIFY(script.contains(u("𠀀")));
}

void RealisticDemoTest::historyReachesTheAskedYears_data()
{
    QTest::addColumn<bool>("realistic");
    QTest::addColumn<int>("history");
    QTest::newRow("plain, 5 years") << false << 5;
    QTest::newRow("realistic, 5 years") << true << 5;
    QTest::newRow("plain, this year only") << false << 0;
}

void RealisticDemoTest::historyReachesTheAskedYears()
{
    QFETCH(bool, realistic);
    QFETCH(int, history);
    const QString path = m_dir.filePath(QStringLiteral("history-%1-%2.sqlite").arg(realistic).arg(history));
    demo::createDemoDatabase(path, 1, 1, Year, demo::DemoOptions{.realistic = realistic, .historyYears = history});
    auto db = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + path);
    const int first = Year - history;
    QCOMPARE(number(*db, QStringLiteral("SELECT MIN(CAST(年度 AS INTEGER)) AS n FROM 预算计划")), double(first));
    QCOMPARE(number(*db, QStringLiteral("SELECT MIN(CAST(substr(报销日期, 1, 4) AS INTEGER)) AS n FROM 报销单表")),
             double(first));
    QCOMPARE(number(*db, QStringLiteral("SELECT MAX(CAST(substr(报销日期, 1, 4) AS INTEGER)) AS n FROM 报销单表")),
             double(Year));
    // Every year in between has its documents.
    QCOMPARE(number(*db, QStringLiteral("SELECT COUNT(DISTINCT substr(报销日期, 1, 4)) AS n FROM 报销单表")),
             double(history + 1));
}

void RealisticDemoTest::badHistoryIsRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("never.sqlite"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             demo::createDemoDatabase(path, 1, 1, Year, demo::DemoOptions{.historyYears = -1}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             demo::createDemoDatabase(path, 1, 1, Year, demo::DemoOptions{.historyYears = demo::demoMaxHistory + 1}));
    // Report years begin in 2000.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             demo::createDemoDatabase(path, 1, 1, 2005, demo::DemoOptions{.historyYears = 6}));
    QVERIFY(!QFile::exists(path));
}

void RealisticDemoTest::sameOptionsGiveTheSameFile()
{
    const QString a = m_dir.filePath(QStringLiteral("a.sql"));
    const QString b = m_dir.filePath(QStringLiteral("b.sql"));
    demo::writeDemoTsql(a, 1, 3, Year, demo::DemoOptions{.realistic = true, .historyYears = 1});
    demo::writeDemoTsql(b, 1, 3, Year, demo::DemoOptions{.realistic = true, .historyYears = 1});
    QFile fa(a), fb(b);
    QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    QCOMPARE(fa.readAll(), fb.readAll());
}

QTEST_GUILESS_MAIN(RealisticDemoTest)
#include "tst_demo_realistic.moc"

/*
 * Checks the demo schema from several sides: each declared table exists in a fixture database with
 * its columns in declared order, paired join columns map to the same SQLite type, the T-SQL script
 * uses server column types, and rows written through FixtureDb read back through the connection
 * that FixtureDb::open returns. Slots that need a database each build their own FixtureDb, so no
 * rows pass from one slot to the next.
 */
#include "FixtureDb.h"

#include "demo/Schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrova;

class SchemaTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTableIsCreated();
    void joinColumnsShareTheirDeclaredType_data();
    void joinColumnsShareTheirDeclaredType();
    void tsqlUsesServerTypes();
    void fixtureRowsReadBackThroughTheProgramsConnection();
    void fixtureDefaultsBitColumnsToZero();
};

void SchemaTest::everyTableIsCreated()
{
    FixtureDb db;
    auto conn = db.open();
    // The count pins the schema size: adding or dropping a table in demo::schemaTables fails here
    // until this number is changed too.
    QCOMPARE(demo::schemaTables().size(), 26);
    for (const demo::TableDef &table : demo::schemaTables()) {
        // The test relies on SELECT * giving field names even when the table holds no rows, and
        // giving them in declaration order, since names are matched by index.
        auto rs = conn->open(QStringLiteral("SELECT * FROM ") + table.name);
        QCOMPARE(rs->fieldCount(), int(table.columns.size()));
        for (int i = 0; i < rs->fieldCount(); ++i)
            QCOMPARE(rs->fieldName(i), table.columns.at(i).name);
    }
}

void SchemaTest::joinColumnsShareTheirDeclaredType_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    // Each row is named after its left column and carries both sides as Table.column strings.
    auto row = [](const char *l, const char *r) {
        QTest::newRow(l) << QString::fromUtf8(l) << QString::fromUtf8(r);
    };
    row("预算详细.科目代码", "预算体系明细表.明细科目代号");
    row("预算详细.科目代码", "报销单明细.科目代号");
    row("预算详细.科目代码", "人事费用.预算科目");
    row("预算详细.科目代码", "KC领用单.科目代号");
    row("预算详细.科目代码", "预算调整详细.科目代码");
    row("报销单明细.报销单ID", "报销单表.报销单ID");
    row("分摊单表.报销单id", "报销单表.报销单ID");
    row("分摊单明细表.报销单编号", "报销单表.报销单编号");
    row("分摊单明细表.分摊单编号", "分摊单表.分摊单编号");
    row("票据开票数据.票据id", "票据.ID");
    row("WYZJ.发票号码", "票据.票据编号");
    row("WYZJ.票据入库单编号", "票据.入库单编号");
    row("WYZJ.ZJ_LX", "票据开票数据.收费项目代号");
    row("预算计划.预算体系编号", "预算体系索引.体系编号");
    row("预算体系明细表.体系ID", "预算体系索引.ID");
    row("收入凭证明细.凭证ID", "收入凭证.ID");
    row("岗位员工new.员工代号", "员工档案.工号");
    row("岗位信息new.职能部门代号", "职能部门new.职能部门编号");
}

void SchemaTest::joinColumnsShareTheirDeclaredType()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    auto columnOf = [](const QString &qualified) {
        // Only the first two dot-separated parts are used, so a table or column name may not
        // itself contain a dot.
        const QStringList parts = qualified.split(QLatin1Char('.'));
        const demo::ColumnDef *c = demo::schemaTable(parts.at(0)).column(parts.at(1));
        // An unknown column makes column() return null, and qFatal then aborts the whole test run
        // rather than failing one row.
        if (!c)
            qFatal("no column %s", qPrintable(qualified));
        return *c;
    };
    const demo::ColumnDef l = columnOf(left);
    const demo::ColumnDef r = columnOf(right);
    // A key and a column referring to it are both plain integers to SQLite.
    auto sqliteAffinity = [](const demo::ColumnDef &c) {
        // Only Key is overridden; every other type keeps whatever sqliteColumnType gives it.
        return c.type == demo::ColumnType::Key ? QStringLiteral("INTEGER") : demo::sqliteColumnType(c);
    };
    QCOMPARE(sqliteAffinity(l), sqliteAffinity(r));
}

void SchemaTest::tsqlUsesServerTypes()
{
    const QString ddl = demo::tsqlDdl();
    // These are exact fragments of the generated script, so bracket quoting, the dbo schema and
    // spacing all matter.
    QVERIFY(ddl.contains(QStringLiteral("CREATE TABLE [dbo].[报销单表]")));
    QVERIFY(ddl.contains(QStringLiteral("[报销单ID] int IDENTITY(1,1) PRIMARY KEY")));
    QVERIFY(ddl.contains(QStringLiteral("[财务支付确认日期] datetime")));
    QVERIFY(ddl.contains(QStringLiteral("[出纳退回] bit DEFAULT 0")));
    QVERIFY(ddl.contains(QStringLiteral("[ZJ_JE] decimal(18,4)")));
    QVERIFY(ddl.contains(QStringLiteral("[ZJ_CNY] nvarchar(6)")));
    // Any occurrence of TEXT fails, even inside a name, so text columns must be spelled with
    // server types such as the nvarchar above.
    QVERIFY(!ddl.contains(QStringLiteral("TEXT")));
}

void SchemaTest::fixtureRowsReadBackThroughTheProgramsConnection()
{
    FixtureDb db;
    db.insert(QStringLiteral("职能部门new"),
              {{QStringLiteral("职能部门编号"), QStringLiteral("0101")}, {QStringLiteral("职能部门名称"), QStringLiteral("锦绣花园项目部")}});
    // insert returns the new row id; in a fresh fixture the first row is 1, which the raw INSERT
    // below hard-codes as its 报销单ID. The empty QVariant is written as NULL, as the isNull check
    // later shows.
    const qint64 id = db.insert(QStringLiteral("报销单表"),
                                {{QStringLiteral("报销单编号"), QStringLiteral("BX-1")},
                                 {QStringLiteral("财务支付确认日期"), QDate(2026, 3, 5)},
                                 {QStringLiteral("审批通过"), true},
                                 {QStringLiteral("作废日期"), QVariant()}});
    QCOMPARE(id, 1);
    // exec runs raw SQL rather than binding values as insert does.
    db.exec(QStringLiteral("INSERT INTO 报销单明细 (报销单ID, 科目代号, 金额) VALUES (1, '500201', 1250.5)"));

    auto conn = db.open();
    auto rs = conn->open(QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE 职能部门编号 = '0101'"));
    QVERIFY(!rs->eof());
    QCOMPARE(rs->text(QStringLiteral("职能部门名称")), QStringLiteral("锦绣花园项目部"));

    rs = conn->open(QStringLiteral("SELECT * FROM 报销单表 INNER JOIN 报销单明细 ON 报销单明细.报销单ID = 报销单表.报销单ID"));
    QVERIFY(!rs->eof());
    // Dates read back as text with a midnight time part, in yyyy-MM-dd hh:mm:ss form.
    QCOMPARE(rs->text(QStringLiteral("财务支付确认日期")), QStringLiteral("2026-03-05 00:00:00"));
    // A bool true is stored and read back as the number 1.
    QCOMPARE(rs->number(QStringLiteral("审批通过")), 1.0);
    QVERIFY(rs->isNull(QStringLiteral("作废日期")));
    QCOMPARE(rs->number(QStringLiteral("金额")), 1250.5);
    // The connection string ends with the fixture's file path, which ties the program's connection
    // to that file.
    QVERIFY(db.connectionString().endsWith(db.path()));
}

void SchemaTest::fixtureDefaultsBitColumnsToZero()
{
    FixtureDb db;
    // Only 报销单编号 is given; 出纳退回 and 审批通过 must read back as 0, not NULL, while 作废日期 has no default
    // and stays NULL.
    db.insert(QStringLiteral("报销单表"), {{QStringLiteral("报销单编号"), QStringLiteral("BX-2")}});
    auto rs = db.open()->open(QStringLiteral("SELECT 出纳退回, 审批通过, 作废日期 FROM 报销单表"));
    QCOMPARE(rs->value(QStringLiteral("出纳退回")).toInt(), 0);
    QCOMPARE(rs->value(QStringLiteral("审批通过")).toInt(), 0);
    QVERIFY(rs->isNull(QStringLiteral("作废日期")));
}

QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_demo_schema.moc"

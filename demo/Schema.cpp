/*
 * Defines the demo's tables once, as column and index lists, and renders them as SQLite or T-SQL
 * DDL. buildTables puts the definitions together with small column factories, names each index
 * after its table and columns, and then marks the columns that the realistic variant declares as
 * char, nchar or nvarchar(max). schemaTables keeps the result in a function-local static built on
 * first use. The SQLite path runs the statements through QSqlQuery, tables before indexes, either
 * in one call or in two. The T-SQL path returns the script as text, with GO batch separators.
 */
#include "demo/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace kestrova::demo {

namespace {

// Keys carry notNull = true, yet both DDL writers add no NOT NULL to them; the primary-key
// declaration stands alone.
ColumnDef key(const QString &name) { return {name, ColumnType::Key, 0, true}; }
ColumnDef integer(const QString &name) { return {name, ColumnType::Integer, 0, false}; }
ColumnDef smallint(const QString &name) { return {name, ColumnType::SmallInt, 0, false}; }
// Bit columns get DEFAULT 0 in both DDLs, and RowBuilder also writes 0 for a flag that a row
// leaves out.
ColumnDef bit(const QString &name) { return {name, ColumnType::Bit, 0, false}; }
// Money and Rate are both REAL in SQLite; in T-SQL they differ only in precision, decimal(18,4)
// against decimal(9,4).
ColumnDef money(const QString &name) { return {name, ColumnType::Money, 0, false}; }
ColumnDef rate(const QString &name) { return {name, ColumnType::Rate, 0, false}; }
// Dates are TEXT in SQLite and datetime in T-SQL, so RealisticSink's 19-character timestamps with
// added milliseconds fit both.
ColumnDef date(const QString &name) { return {name, ColumnType::Date, 0, false}; }
ColumnDef text(const QString &name, int length) { return {name, ColumnType::Text, length, false}; }
// Among text columns, only these are declared NOT NULL; they hold the identifying codes such as 工号
// and 计划编号.
ColumnDef requiredText(const QString &name, int length) { return {name, ColumnType::Text, length, true}; }

// For example, table 预算详细 with columns 计划编号 and 序 gives the index name IX_预算详细_计划编号_序.
IndexDef index(const QString &table, const QStringList &columns)
{
    return {QStringLiteral("IX_") + table + QLatin1Char('_') + columns.join(QLatin1Char('_')), columns};
}

// Indexes keep the order of indexColumns; both DDL writers emit them in that order, after every
// table.
TableDef table(const QString &name, QList<ColumnDef> columns, const QList<QStringList> &indexColumns = {})
{
    TableDef t{name, std::move(columns), {}};
    for (const QStringList &cols : indexColumns)
        t.indexes.append(index(name, cols));
    return t;
}

// Code and name widths used throughout: codes of departments, posts, accounts
// and documents are short texts; names and summaries longer ones.
constexpr int Code = 20;
// Document and plan numbers such as 计划编号 and 票据编号 are 30 wide, wider than the 20 of Code.
constexpr int DocNo = 30;
constexpr int Name = 100;
constexpr int Note = 200;

// The columns a grown company database declares otherwise than nvarchar(n).
// The fixed-width ones are those the statements join or compare, on one
// side of a join only, so that their blanks meet an unpadded value.
void markRealisticTexts(QList<TableDef> &tables)
{
    // One override: the table, the column and the declaration it gets in the realistic T-SQL
    // schema.
    struct Mark {
        const char *table;
        const char *column;
        RealisticText kind;
    };
    // The two Max entries are the columns that RealisticSink fills with texts past 4000 characters
    // (报销单表.事由 and 报销单明细.摘要).
    static const Mark marks[] = {
        {"预算详细", "数据来源", RealisticText::NChar},
        {"预算详细", "科目代码", RealisticText::Char},
        {"收款年月性质对应科目设置", "性质", RealisticText::NChar},
        {"收款年月性质对应科目设置", "对应科目代号", RealisticText::Char},
        {"报销单表", "部门代号", RealisticText::Char},
        {"报销单明细", "科目代号", RealisticText::Char},
        {"人事费用", "预算部门", RealisticText::Char},
        {"票据", "开票部门编号", RealisticText::Char},
        {"报销单表", "事由", RealisticText::Max},
        {"报销单明细", "摘要", RealisticText::Max},
    };
    // Each mark must hit at least one column; otherwise it throws std::logic_error, so a renamed
    // table or column cannot leave the realistic schema unchanged without notice.
    for (const Mark &m : marks) {
        bool found = false;
        for (TableDef &t : tables)
            if (t.name == QString::fromUtf8(m.table))
                for (ColumnDef &c : t.columns)
                    if (c.name == QString::fromUtf8(m.column)) {
                        // tsqlColumnType reads this kind only for the Realistic variant; the
                        // SQLite DDL ignores it.
                        c.realistic = m.kind;
                        found = true;
                    }
        if (!found)
            throw std::logic_error(std::string("no column ") + m.table + "." + m.column);
    }
}

// The order of tables here is the order of CREATE TABLE statements in both DDLs and of
// schemaTables(); no foreign keys are declared, so the order only sets how the script reads.
QList<TableDef> buildTables()
{
    using L = QStringList;
    QList<TableDef> t;

    // People, posts and departments.
    t << table(QStringLiteral("员工档案"),
               {requiredText(QStringLiteral("工号"), Code), text(QStringLiteral("姓名"), 50),
                text(QStringLiteral("性别"), 2), text(QStringLiteral("帐号密码"), 50),
                date(QStringLiteral("入职日期")), date(QStringLiteral("离职日期"))},
               {L{QStringLiteral("工号")}});
    t << table(QStringLiteral("职能部门类别"),
               {requiredText(QStringLiteral("部门类别代号"), Code), text(QStringLiteral("部门类别名称"), Name)},
               {L{QStringLiteral("部门类别代号")}});
    t << table(QStringLiteral("岗位类别"),
               {requiredText(QStringLiteral("岗位类别编号"), Code), text(QStringLiteral("岗位类别名称"), Name)},
               {L{QStringLiteral("岗位类别编号")}});
    t << table(QStringLiteral("职能部门new"),
               {requiredText(QStringLiteral("职能部门编号"), Code), requiredText(QStringLiteral("职能部门名称"), Name),
                text(QStringLiteral("职能部门类别代号"), Code), date(QStringLiteral("成立日期")),
                date(QStringLiteral("终止日期"))},
               {L{QStringLiteral("职能部门编号")}});
    t << table(QStringLiteral("上级部门new"),
               {key(QStringLiteral("ID")), text(QStringLiteral("职能部门编号"), Code),
                text(QStringLiteral("上级部门编号"), Code), date(QStringLiteral("起始日期")),
                date(QStringLiteral("终止日期"))},
               {L{QStringLiteral("职能部门编号")}});
    t << table(QStringLiteral("岗位信息new"),
               {requiredText(QStringLiteral("岗位代号"), Code), text(QStringLiteral("岗位名称"), Name),
                text(QStringLiteral("职能部门代号"), Code), text(QStringLiteral("岗位类别代号"), Code)},
               {L{QStringLiteral("岗位代号")}, L{QStringLiteral("职能部门代号")}});
    t << table(QStringLiteral("岗位员工new"),
               {key(QStringLiteral("ID")), text(QStringLiteral("员工代号"), Code), text(QStringLiteral("岗位代号"), Code),
                bit(QStringLiteral("主要岗位")), date(QStringLiteral("上岗日期")), date(QStringLiteral("离岗日期"))},
               {L{QStringLiteral("员工代号")}});
    t << table(QStringLiteral("专项审核权限表"),
               {key(QStringLiteral("ID")), text(QStringLiteral("类型"), 50), text(QStringLiteral("部门代号"), Code),
                text(QStringLiteral("岗位代号"), Code)},
               {L{QStringLiteral("部门代号"), QStringLiteral("岗位代号")}});

    // Budget account systems and plans.
    t << table(QStringLiteral("预算体系索引"),
               {key(QStringLiteral("ID")), text(QStringLiteral("体系编号"), Code), text(QStringLiteral("体系名称"), Name)},
               {L{QStringLiteral("体系编号")}});
    t << table(QStringLiteral("预算体系明细表"),
               {key(QStringLiteral("ID")), integer(QStringLiteral("体系ID")), smallint(QStringLiteral("序")),
                text(QStringLiteral("明细科目代号"), Code), text(QStringLiteral("科目名称"), Name),
                text(QStringLiteral("数据来源"), Code), text(QStringLiteral("公式"), Note)},
               {L{QStringLiteral("体系ID"), QStringLiteral("序")}});
    // Two indexes: one on the plan number alone, one on department and year together.
    t << table(QStringLiteral("预算计划"),
               {requiredText(QStringLiteral("计划编号"), DocNo), text(QStringLiteral("计划名称"), Name),
                text(QStringLiteral("部门代号"), Code), text(QStringLiteral("年度"), 4),
                text(QStringLiteral("预算体系编号"), Code), bit(QStringLiteral("审核通过")),
                date(QStringLiteral("编制日期")), date(QStringLiteral("审核日期"))},
               {L{QStringLiteral("计划编号")}, L{QStringLiteral("部门代号"), QStringLiteral("年度")}});
    // Seven fixed columns, then twelve monthly amounts appended below, so 预算详细 has 19 columns,
    // with the months in calendar order after the yearly total.
    QList<ColumnDef> detail{key(QStringLiteral("ID")), text(QStringLiteral("计划编号"), DocNo),
                            smallint(QStringLiteral("序")), text(QStringLiteral("科目代码"), Code),
                            text(QStringLiteral("数据来源"), Code), text(QStringLiteral("公式"), Note),
                            money(QStringLiteral("年度预算总额"))};
    // The loop appends in list order, which puts 一月 at position 7 and 十二月 at position 18.
    for (const char *month : {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月",
                              "十二月"})
        detail << money(QString::fromUtf8(month));
    t << table(QStringLiteral("预算详细"), detail, {L{QStringLiteral("计划编号"), QStringLiteral("序")}});
    t << table(QStringLiteral("预算调整审批单"),
               {key(QStringLiteral("ID")), text(QStringLiteral("调整单编号"), DocNo),
                text(QStringLiteral("预算计划编号"), DocNo), text(QStringLiteral("部门代号"), Code),
                text(QStringLiteral("调整原因"), Note), date(QStringLiteral("申请日期")), bit(QStringLiteral("是否通过")),
                date(QStringLiteral("审批日期"))},
               {L{QStringLiteral("预算计划编号")}});
    t << table(QStringLiteral("预算调整详细"),
               {key(QStringLiteral("ID")), integer(QStringLiteral("预算调整ID")), text(QStringLiteral("科目代码"), Code),
                text(QStringLiteral("月份"), 10), money(QStringLiteral("原预算金额")),
                money(QStringLiteral("拟调整预算额"))},
               {L{QStringLiteral("预算调整ID")}});

    // Reimbursement claims and allocations.
    t << table(QStringLiteral("报销单表"),
               {key(QStringLiteral("报销单ID")), text(QStringLiteral("报销单编号"), DocNo),
                text(QStringLiteral("部门代号"), Code), text(QStringLiteral("报销人"), Code),
                date(QStringLiteral("报销日期")), text(QStringLiteral("报销类型"), Code),
                text(QStringLiteral("报销单类型"), Code), bit(QStringLiteral("审批通过")), date(QStringLiteral("审批日期")),
                date(QStringLiteral("财务支付确认日期")), bit(QStringLiteral("出纳退回")), date(QStringLiteral("作废日期")),
                text(QStringLiteral("事由"), Note)},
               {L{QStringLiteral("部门代号")}, L{QStringLiteral("报销单编号")}});
    t << table(QStringLiteral("报销单明细"),
               {key(QStringLiteral("ID")), integer(QStringLiteral("报销单ID")), text(QStringLiteral("科目代号"), Code),
                money(QStringLiteral("金额")), text(QStringLiteral("摘要"), Note)},
               {L{QStringLiteral("报销单ID")}, L{QStringLiteral("科目代号")}});
    t << table(QStringLiteral("分摊单表"),
               {key(QStringLiteral("ID")), text(QStringLiteral("分摊单编号"), DocNo), integer(QStringLiteral("报销单id")),
                date(QStringLiteral("分摊日期")), text(QStringLiteral("分摊说明"), Note)},
               {L{QStringLiteral("分摊单编号")}, L{QStringLiteral("报销单id")}});
    t << table(QStringLiteral("分摊单明细表"),
               {key(QStringLiteral("ID")), text(QStringLiteral("分摊单编号"), DocNo),
                text(QStringLiteral("报销单编号"), DocNo), text(QStringLiteral("部门代号"), Code),
                money(QStringLiteral("金额"))},
               {L{QStringLiteral("分摊单编号")}, L{QStringLiteral("报销单编号")}});

    // Personnel cost and material requisitions.
    t << table(QStringLiteral("人事费用"),
               {key(QStringLiteral("ID")), text(QStringLiteral("预算部门"), Code), text(QStringLiteral("预算科目"), Code),
                date(QStringLiteral("日期")), money(QStringLiteral("金额")), text(QStringLiteral("项目"), Note),
                bit(QStringLiteral("预算"))},
               {L{QStringLiteral("预算部门")}});
    t << table(QStringLiteral("KC领用单"),
               {key(QStringLiteral("ID")), text(QStringLiteral("领用单编号"), DocNo), text(QStringLiteral("部门编号"), Code),
                text(QStringLiteral("科目代号"), Code), money(QStringLiteral("金额")), text(QStringLiteral("领用用途"), Note),
                date(QStringLiteral("领用日期")), date(QStringLiteral("提交日期")), bit(QStringLiteral("预算"))},
               {L{QStringLiteral("部门编号")}});

    // Invoices and rent collections.
    t << table(QStringLiteral("收款年月性质对应科目设置"),
               {key(QStringLiteral("ID")), text(QStringLiteral("对应科目代号"), Code), text(QStringLiteral("性质"), Code),
                text(QStringLiteral("收费项目代号"), Code)},
               {L{QStringLiteral("对应科目代号")}});
    t << table(QStringLiteral("票据"),
               {key(QStringLiteral("ID")), text(QStringLiteral("票据编号"), DocNo), text(QStringLiteral("入库单编号"), DocNo),
                text(QStringLiteral("开票部门编号"), Code), text(QStringLiteral("收款凭证编号"), DocNo),
                date(QStringLiteral("收款日期")), date(QStringLiteral("作废日期")), text(QStringLiteral("地址"), Note),
                text(QStringLiteral("付款人"), Name)},
               {L{QStringLiteral("开票部门编号")}, L{QStringLiteral("票据编号"), QStringLiteral("入库单编号")}});
    // 税率 is the only Rate column; RealisticSink reads it to recompute 税额 when it adds decimals to
    // 金额.
    t << table(QStringLiteral("票据开票数据"),
               {key(QStringLiteral("ID")), integer(QStringLiteral("票据id")), text(QStringLiteral("票据编号"), DocNo),
                text(QStringLiteral("入库单编号"), DocNo), text(QStringLiteral("项目"), Name),
                text(QStringLiteral("收费项目代号"), Code), text(QStringLiteral("科目代号"), Code),
                money(QStringLiteral("金额")), money(QStringLiteral("税额")), rate(QStringLiteral("税率")),
                text(QStringLiteral("应税科目"), Code), bit(QStringLiteral("非日常"))},
               {L{QStringLiteral("票据id")}, L{QStringLiteral("科目代号")}, L{QStringLiteral("收费项目代号")}});
    t << table(QStringLiteral("WYZJ"),
               {key(QStringLiteral("ID")), text(QStringLiteral("发票号码"), DocNo),
                text(QStringLiteral("票据入库单编号"), DocNo), text(QStringLiteral("ZJ_LX"), Code),
                text(QStringLiteral("ZJ_CNY"), 6), money(QStringLiteral("ZJ_JE")), date(QStringLiteral("ZJ_SKRQ")),
                date(QStringLiteral("ZJ_Jzrq")), date(QStringLiteral("ZJ_TZRQ")), text(QStringLiteral("ZJ_FH"), Name),
                text(QStringLiteral("ZJ_KH"), Name)},
               {L{QStringLiteral("发票号码"), QStringLiteral("票据入库单编号")}, L{QStringLiteral("ZJ_LX")}});

    // Income vouchers.
    t << table(QStringLiteral("收入凭证"),
               {key(QStringLiteral("ID")), text(QStringLiteral("凭证编号"), DocNo),
                text(QStringLiteral("收款部门编号"), Code), date(QStringLiteral("凭证日期")),
                date(QStringLiteral("交审日期")), date(QStringLiteral("审批日期")), bit(QStringLiteral("审批同意")),
                date(QStringLiteral("作废日期")), text(QStringLiteral("制单人"), Code)},
               {L{QStringLiteral("收款部门编号")}});
    t << table(QStringLiteral("收入凭证明细"),
               {key(QStringLiteral("ID")), integer(QStringLiteral("凭证ID")), text(QStringLiteral("科目代号"), Code),
                money(QStringLiteral("借方金额")), money(QStringLiteral("贷方金额")), text(QStringLiteral("摘要"), Note)},
               {L{QStringLiteral("凭证ID")}});
    // Runs after every table exists, because the marks span several tables; a throw here escapes
    // through schemaTables().
    markRealisticTexts(t);
    return t;
}

// Quotes a T-SQL identifier; the SQLite statements use double quotes instead.
QString bracketed(const QString &name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

} // namespace

// Names come in definition order, the same order RowValues follow.
QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const ColumnDef &c : columns)
        names << c.name;
    return names;
}

// Linear search that returns the first match or nullptr. For a table from schemaTables() the
// pointer stays valid for the program, since that list is static and never changed.
const ColumnDef *TableDef::column(const QString &columnName) const
{
    for (const ColumnDef &c : columns)
        if (c.name == columnName)
            return &c;
    return nullptr;
}

// The static is built once, and its initialisation is thread-safe by the language rules. If
// buildTables throws, the static stays unset and the next call tries again.
const QList<TableDef> &schemaTables()
{
    static const QList<TableDef> tables = buildTables();
    return tables;
}

// Linear search by exact name; the returned reference points into the static list and stays valid
// for the program.
const TableDef &schemaTable(const QString &tableName)
{
    for (const TableDef &t : schemaTables())
        if (t.name == tableName)
            return t;
    throw std::out_of_range("unknown table " + tableName.toStdString());
}

// SQLite types are affinities only: for example, 金额 becomes REAL, and 收款日期 stays TEXT holding
// strings like 2024-03-31 23:59:59.997.
QString sqliteColumnType(const ColumnDef &column)
{
    switch (column.type) {
    case ColumnType::Key:
        return QStringLiteral("INTEGER PRIMARY KEY");
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        return QStringLiteral("INTEGER");
    case ColumnType::Bit:
        // Flags default to 0 as they do in the company database.
        return QStringLiteral("INTEGER DEFAULT 0");
    case ColumnType::Money:
    case ColumnType::Rate:
        return QStringLiteral("REAL");
    case ColumnType::Date:
    case ColumnType::Text:
        return QStringLiteral("TEXT");
    }
    // Reached only for a value outside the enumerators.
    return QStringLiteral("TEXT");
}

// For example, 预算详细.科目代码 (width 20) is char(20) in the Realistic variant and nvarchar(20)
// otherwise; 报销单表.事由 (width 200) becomes nvarchar(max).
QString tsqlColumnType(const ColumnDef &column, SchemaVariant variant)
{
    if (variant == SchemaVariant::Realistic && column.type == ColumnType::Text) {
        switch (column.realistic) {
        case RealisticText::Char:
            return QStringLiteral("char(%1)").arg(column.length);
        case RealisticText::NChar:
            return QStringLiteral("nchar(%1)").arg(column.length);
        case RealisticText::Max:
            return QStringLiteral("nvarchar(max)");
        // NVarChar falls through to the plain mapping below, as do all non-Text columns.
        case RealisticText::NVarChar:
            break;
        }
    }
    switch (column.type) {
    case ColumnType::Key:
        return QStringLiteral("int IDENTITY(1,1) PRIMARY KEY");
    case ColumnType::Integer:
        return QStringLiteral("int");
    case ColumnType::SmallInt:
        return QStringLiteral("smallint");
    case ColumnType::Bit:
        return QStringLiteral("bit DEFAULT 0");
    case ColumnType::Money:
        // Four decimals hold the 3- and 4-decimal amounts that RealisticSink produces.
        return QStringLiteral("decimal(18,4)");
    case ColumnType::Rate:
        return QStringLiteral("decimal(9,4)");
    case ColumnType::Date:
        // datetime keeps milliseconds only in steps ending in 0, 3 or 7, which are the endings
        // RealisticSink writes.
        return QStringLiteral("datetime");
    case ColumnType::Text:
        // A length of 0 or less falls back to nvarchar(100).
        return QStringLiteral("nvarchar(%1)").arg(column.length > 0 ? column.length : 100);
    }
    return QStringLiteral("nvarchar(100)");
}

namespace {

QStringList sqliteIndexStatements();

// One CREATE TABLE per table, in schema order, without a trailing semicolon; sqliteDdl adds the
// separators and execAll runs each statement alone. For example, 工号 gives the line "工号" TEXT NOT
// NULL.
QStringList sqliteTableStatements()
{
    QStringList statements;
    for (const TableDef &t : schemaTables()) {
        QStringList cols;
        for (const ColumnDef &c : t.columns) {
            QString line = QStringLiteral("  \"%1\" %2").arg(c.name, sqliteColumnType(c));
            if (c.notNull && c.type != ColumnType::Key)
                line += QStringLiteral(" NOT NULL");
            cols << line;
        }
        statements << QStringLiteral("CREATE TABLE \"%1\" (\n%2\n)").arg(t.name, cols.join(QStringLiteral(",\n")));
    }
    return statements;
}

// All indexes follow all tables, because each CREATE INDEX needs its table to exist.
QStringList sqliteIndexStatements()
{
    QStringList statements;
    for (const TableDef &t : schemaTables())
        for (const IndexDef &ix : t.indexes) {
            QStringList cols;
            for (const QString &c : ix.columns)
                cols << QLatin1Char('"') + c + QLatin1Char('"');
            statements << QStringLiteral("CREATE INDEX \"%1\" ON \"%2\" (%3)").arg(ix.name, t.name, cols.join(QStringLiteral(", ")));
        }
    return statements;
}

// Tables first, then indexes; reversing them would make the first CREATE INDEX fail on a missing
// table.
QStringList sqliteStatements()
{
    return sqliteTableStatements() + sqliteIndexStatements();
}

} // namespace

// Joins with blank lines and ends with ";\n", so every statement in the text ends with a
// semicolon.
QString sqliteDdl()
{
    return sqliteStatements().join(QStringLiteral(";\n\n")) + QStringLiteral(";\n");
}

// Each CREATE TABLE is its own batch, followed by GO. The indexes then share one final batch,
// closed by the last GO. All objects go to the dbo schema.
QString tsqlDdl(SchemaVariant variant)
{
    QString out;
    for (const TableDef &t : schemaTables()) {
        QStringList cols;
        for (const ColumnDef &c : t.columns) {
            QString line = QStringLiteral("  %1 %2").arg(bracketed(c.name), tsqlColumnType(c, variant));
            // NOT NULL is left off the key for the same reason as in the SQLite DDL: IDENTITY
            // PRIMARY KEY stands alone.
            if (c.notNull && c.type != ColumnType::Key)
                line += QStringLiteral(" NOT NULL");
            cols << line;
        }
        out += QStringLiteral("CREATE TABLE [dbo].%1 (\n%2\n);\nGO\n\n").arg(bracketed(t.name), cols.join(QStringLiteral(",\n")));
    }
    for (const TableDef &t : schemaTables())
        for (const IndexDef &ix : t.indexes) {
            QStringList cols;
            for (const QString &c : ix.columns)
                cols << bracketed(c);
            out += QStringLiteral("CREATE INDEX %1 ON [dbo].%2 (%3);\n")
                       .arg(bracketed(ix.name), bracketed(t.name), cols.join(QStringLiteral(", ")));
        }
    out += QStringLiteral("GO\n");
    return out;
}

namespace {

// Each statement runs in a fresh QSqlQuery. The first failure throws std::runtime_error carrying
// the driver's message and the statement. No transaction is opened here, so statements run before
// the failure remain unless the caller rolls back.
void execAll(QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw std::runtime_error(("cannot create the demo schema: " + query.lastError().text() + QStringLiteral(" in: ")
                                      + statement).toStdString());
    }
}

} // namespace

// Creates both tables and indexes in one call.
void createSchema(QSqlDatabase &db)
{
    execAll(db, sqliteStatements());
}

// createTables and then createIndexes give the same schema as createSchema; calling them the other
// way round fails on the first index.
void createTables(QSqlDatabase &db)
{
    execAll(db, sqliteTableStatements());
}

void createIndexes(QSqlDatabase &db)
{
    execAll(db, sqliteIndexStatements());
}

} // namespace kestrova::demo

/*
 * Tests rewriteTsqlForSqlite, which turns T-SQL text into text SQLite accepts: dropping N before
 * literals, CONVERT with style 112, LEN, and + between strings become SQLite forms, while
 * literals, identifiers and comments are left alone. The table-driven case compares the exact
 * text. The other cases pass T-SQL straight to SqliteDatabase::open and check the results on small
 * files built with writeSqliteFile, showing the rewritten forms behave like T-SQL on stored dates
 * and blanks. The last case checks that nesting past maxSqlNesting throws a DbError naming the
 * limit instead of recursing further.
 */
#include "SqliteFixture.h"

#include "core/database/SqliteDatabase.h"
#include "core/database/TsqlRewriter.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

class TsqlRewriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rewrites_data();
    void rewrites();
    void issueExampleOnSqlite();
    void convertOnStoredDates_data();
    void convertOnStoredDates();
    void dateRangesOnStoredDates_data();
    void dateRangesOnStoredDates();
    void statementIdiomsOnSqlite();
    void deepNestingIsRefused_data();
    void deepNestingIsRefused();
};

// Each row pairs T-SQL with the exact expected SQLite text. Spacing outside the rewritten parts is
// kept character for character, so expectations must copy it.
void TsqlRewriterTest::rewrites_data()
{
    QTest::addColumn<QString>("tsql");
    QTest::addColumn<QString>("sqlite");

    // Unicode literals
    QTest::newRow("N literal") << u"x = N'财务部'"_qs << u"x = '财务部'"_qs;
    // A lower-case n prefix is dropped the same way.
    QTest::newRow("lower-case n literal") << u"x=n'a'"_qs << u"x='a'"_qs;
    // A doubled quote inside an N literal stays doubled; only the prefix goes.
    QTest::newRow("N literal with quote inside") << u"N'O''Brien'"_qs << u"'O''Brien'"_qs;
    QTest::newRow("N literal in parentheses")
        << u"WHERE     (部门代号 = N'D01') AND (类型 = N'Orvanta')"_qs
        << u"WHERE     (部门代号 = 'D01') AND (类型 = 'Orvanta')"_qs;

    // Texts that must not change
    QTest::newRow("N at the end of an identifier") << u"select 收入凭证N.ID from 收入凭证N"_qs
                                                   << u"select 收入凭证N.ID from 收入凭证N"_qs;
    // A bare N, or one followed by anything but a quote, is an identifier. N+1 also stays, since +
    // between non-text operands is left as addition.
    QTest::newRow("column named N") << u"select N, N+1 from t where N = 'x'"_qs
                                    << u"select N, N+1 from t where N = 'x'"_qs;
    // Nothing inside a quoted literal is rewritten, even text that looks like a prefix, a function
    // or a plus.
    QTest::newRow("N' inside a literal") << u"select 'AN''x' as a"_qs << u"select 'AN''x' as a"_qs;
    QTest::newRow("keywords inside a literal") << u"select 'LEN(a) CONVERT(char(6),d,112) N''z'' +' as a"_qs
                                               << u"select 'LEN(a) CONVERT(char(6),d,112) N''z'' +' as a"_qs;
    // Bracketed names are passed over whole, so [len](a) is not taken for LEN.
    QTest::newRow("bracketed identifiers") << u"select [N'x], [len](a), [a+b] from [t]"_qs
                                           << u"select [N'x], [len](a), [a+b] from [t]"_qs;
    // A double-quoted identifier is passed over like a bracketed one.
    QTest::newRow("quoted identifier") << u"select \"N'x\" + 1 from t"_qs << u"select \"N'x\" + 1 from t"_qs;
    // + between columns, numbers or aggregates stays addition. Only chains with a text operand
    // become ||.
    QTest::newRow("numeric plus") << u"select a+b, 1 + 2, SUM(x) + 3 from t"_qs
                                  << u"select a+b, 1 + 2, SUM(x) + 3 from t"_qs;
    // The suffix new on an identifier is not a keyword to rewrite.
    QTest::newRow("identifiers ending in new")
        << u"Select 职能部门new.职能部门编号 from 职能部门new left join 上级部门new on 职能部门new.职能部门编号=上级部门new.职能部门编号"_qs
        << u"Select 职能部门new.职能部门编号 from 职能部门new left join 上级部门new on 职能部门new.职能部门编号=上级部门new.职能部门编号"_qs;
    // A line comment runs to the newline and a block comment to its end, and neither is rewritten.
    QTest::newRow("comment") << u"select 1 -- N'x' + LEN(y)\n, 2 /* N'z' */"_qs
                             << u"select 1 -- N'x' + LEN(y)\n, 2 /* N'z' */"_qs;
    // Only style 112 is rewritten; style 120 and others stay as written.
    QTest::newRow("other styles of CONVERT") << u"CONVERT(nvarchar(10), d, 120)"_qs
                                             << u"CONVERT(nvarchar(10), d, 120)"_qs;
    // An unterminated literal is left as it is, with no error.
    QTest::newRow("unterminated literal") << u"select 'abc"_qs << u"select 'abc"_qs;

    // CONVERT(…, 112)
    QTest::newRow("convert nvarchar")
        << u"WHERE (CONVERT(nvarchar(6),报销单表.财务支付确认日期,112) = '202403')"_qs
        << u"WHERE (substr(replace(substr(报销单表.财务支付确认日期,1,10),'-',''),1,6) = '202403')"_qs;
    // Type names are matched without regard to case, and the blank before the comma is dropped
    // from the operand. The form cuts the first ten characters, removes dashes and keeps the
    // length. For example, '2024-03-05 10:00:00' becomes '2024-03-05', then '20240305', then
    // '202403' for length 6.
    QTest::newRow("convert Char with blanks")
        << u"AND Convert(Char(6),提交日期 ,112)= '202403'"_qs
        << u"AND substr(replace(substr(提交日期,1,10),'-',''),1,6)= '202403'"_qs;
    // Blanks around every token are allowed, and the operand is trimmed.
    QTest::newRow("convert with blanks everywhere")
        << u"CONVERT ( varchar ( 8 ) ,  WYZJ.ZJ_SKRQ , 112 )<'202401'"_qs
        << u"substr(replace(substr(WYZJ.ZJ_SKRQ,1,10),'-',''),1,8)<'202401'"_qs;
    // A type without a length takes 30, the length T-SQL gives CONVERT when none is stated.
    QTest::newRow("convert without length") << u"convert(nvarchar, d, 112)"_qs
                                            << u"substr(replace(substr(d,1,10),'-',''),1,30)"_qs;
    // The operand may hold its own parentheses and commas, and an N literal inside it is rewritten
    // too.
    QTest::newRow("convert of a nested expression")
        << u"CONVERT(char(6), COALESCE(a.d, N'2024-01-02'), 112)"_qs
        << u"substr(replace(substr(COALESCE(a.d, '2024-01-02'),1,10),'-',''),1,6)"_qs;

    // CONVERT(datetime, …, 112): bounds of date ranges
    QTest::newRow("datetime bound from a literal")
        << u"WHERE 票据.收款日期 >= CONVERT(datetime, '20260301', 112) AND 票据.收款日期 < CONVERT(datetime,'20260401',112)"_qs
        << u"WHERE 票据.收款日期 >= '2026-03-01' AND 票据.收款日期 < '2026-04-01'"_qs;
    // A yyyymmdd literal with date, datetime or smalldatetime is folded at rewrite time into
    // 'yyyy-mm-dd' text, whether or not it has an N prefix.
    QTest::newRow("date and smalldatetime") << u"CONVERT(date, '20261231', 112), Convert ( smalldatetime , N'20270101' , 112 )"_qs
                                            << u"'2026-12-31', '2027-01-01'"_qs;
    // A non-literal operand is sliced at run time, with the expression repeated three times and
    // its + already rewritten. For example, ym '202603' gives '20260301', then '2026-03-01'.
    QTest::newRow("datetime of an expression")
        << u"CONVERT(datetime, a.ym + '01', 112)"_qs
        << u"(substr(a.ym || '01',1,4)||'-'||substr(a.ym || '01',5,2)||'-'||substr(a.ym || '01',7,2))"_qs;
    // A literal that is not eight digits is not folded but sliced like any expression.
    QTest::newRow("datetime of a literal that is no yyyymmdd") << u"CONVERT(datetime, '2026-3-1', 112)"_qs
                                                               << u"(substr('2026-3-1',1,4)||'-'||substr('2026-3-1',5,2)||'-'||substr('2026-3-1',7,2))"_qs;
    // A datetime conversion with another style is left untouched.
    QTest::newRow("datetime with another style stays") << u"CONVERT(datetime, '20260301', 120)"_qs
                                                       << u"CONVERT(datetime, '20260301', 120)"_qs;

    // LEN
    QTest::newRow("len in order by")
        << u"order by len(职能部门new.职能部门编号),职能部门new.职能部门编号"_qs
        << u"order by length(rtrim(职能部门new.职能部门编号)),职能部门new.职能部门编号"_qs;
    // LEN becomes length(rtrim(...)) because T-SQL LEN ignores trailing blanks: 'ab  ' gives 2. A
    // blank between LEN and its parenthesis is allowed.
    QTest::newRow("LEN with blank") << u"LEN ('ab  ')"_qs << u"length(rtrim('ab  '))"_qs;

    // String concatenation
    QTest::newRow("address and payer")
        << u"票据.收款日期 as 交审日期,票据.地址+' '+票据.付款人 as 摘要, 票据.入库单编号"_qs
        << u"票据.收款日期 as 交审日期,票据.地址||' '||票据.付款人 as 摘要, 票据.入库单编号"_qs;
    // A chain of literals alone is rewritten in full.
    QTest::newRow("literals only") << u"'a'+' '+'b'"_qs << u"'a'||' '||'b'"_qs;
    // The chain ends at the comma. 'a + b + N'x'' holds a literal and becomes a || b || 'x', while
    // c + d after the comma has none and stays.
    QTest::newRow("chain with blanks") << u"a + b + N'x' , c + d"_qs << u"a || b || 'x' , c + d"_qs;
    // A function call can be a link in the chain; its parentheses do not end it.
    QTest::newRow("chain with a function call") << u"'['+rtrim(a)+']'"_qs << u"'['||rtrim(a)||']'"_qs;
    // A CONVERT result counts as text, so + after it becomes || with no literal present.
    QTest::newRow("convert result concatenated") << u"CONVERT(char(6), d, 112)+x"_qs
                                                 << u"substr(replace(substr(d,1,10),'-',''),1,6)||x"_qs;
    // The chain inside the parentheses ends at the closing one, so the outer + 1 stays addition.
    QTest::newRow("concatenation inside parentheses") << u"(a+'-'+b) + 1"_qs << u"(a||'-'||b) + 1"_qs;
    // Bracketed names can be operands of a rewritten chain.
    QTest::newRow("bracketed operands") << u"[地址]+' '+[付款人]"_qs << u"[地址]||' '||[付款人]"_qs;
}

void TsqlRewriterTest::rewrites()
{
    QFETCH(QString, tsql);
    QFETCH(QString, sqlite);
    // Compares the exact rewritten text, blanks included.
    QCOMPARE(rewriteTsqlForSqlite(tsql), sqlite);
}

void TsqlRewriterTest::issueExampleOnSqlite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.sqlite"));
    // The select reads no table; the file only has to exist as a database.
    QVERIFY(writeSqliteFile(path, {QStringLiteral("create table t(x)")}));
    SqliteDatabase db(path);
    auto rs = db.open(u"select N'甲' as x, CONVERT(nvarchar(6), '2024-03-05 10:00:00', 112) as ym, "
                      u"len('ab  ') as l, 'a'+' '+'b' as s"_qs);
    QVERIFY(!rs->eof());
    QCOMPARE(rs->text(QStringLiteral("x")), u"甲"_qs);
    // The alias is ym but is looked up as YM, so name lookup on the record set is expected to
    // ignore case.
    QCOMPARE(rs->text(QStringLiteral("YM")), u"202403"_qs);
    // Trailing blanks do not count: 'ab  ' gives 2.
    QCOMPARE(rs->number(QStringLiteral("l")), 2.0);
    QCOMPARE(rs->text(QStringLiteral("s")), u"a b"_qs);
}

void TsqlRewriterTest::convertOnStoredDates_data()
{
    QTest::addColumn<QString>("stored"); // empty: NULL
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected"); // "<null>": NULL
    QTest::newRow("date and time, 6") << u"2024-03-05 10:00:00"_qs << u"nvarchar(6)"_qs << u"202403"_qs;
    QTest::newRow("date only, 6") << u"2024-12-31"_qs << u"Char(6)"_qs << u"202412"_qs;
    QTest::newRow("date and time, 8") << u"2024-03-05 23:59:59"_qs << u"varchar(8)"_qs << u"20240305"_qs;
    // A length past the text keeps all eight digits and adds nothing.
    QTest::newRow("longer than the text") << u"2024-03-05"_qs << u"nvarchar(20)"_qs << u"20240305"_qs;
    // SQLite's substr and replace return NULL for NULL, so the rewritten CONVERT keeps it NULL.
    QTest::newRow("NULL stays NULL") << QString() << u"nvarchar(6)"_qs << u"<null>"_qs;
}

void TsqlRewriterTest::convertOnStoredDates()
{
    QFETCH(QString, stored);
    QFETCH(QString, type);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dates.sqlite"));
    // A null QString stores SQL NULL; anything else is stored as a quoted literal.
    const QString value = stored.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + stored + QLatin1Char('\'');
    QVERIFY(writeSqliteFile(path, {QStringLiteral("create table 单据(日期 datetime)"),
                                   QStringLiteral("insert into 单据 values (%1)").arg(value)}));
    SqliteDatabase db(path);
    auto rs = db.open(QStringLiteral("select CONVERT(%1, 日期, 112) as ym from 单据").arg(type));
    QVERIFY(!rs->eof());
    // The sentinel stands for NULL, which is checked with isNull instead of text.
    if (expected == QLatin1String("<null>"))
        QVERIFY(rs->isNull(QStringLiteral("ym")));
    else
        QCOMPARE(rs->text(QStringLiteral("ym")), expected);
}

void TsqlRewriterTest::dateRangesOnStoredDates_data()
{
    QTest::addColumn<QString>("stored"); // empty: NULL
    QTest::addColumn<bool>("inMarch");
    QTest::newRow("first moment of the month") << u"2026-03-01 00:00:00"_qs << true;
    QTest::newRow("date only, first day") << u"2026-03-01"_qs << true;
    QTest::newRow("last moment of the month") << u"2026-03-31 23:59:59"_qs << true;
    QTest::newRow("last day of the month before") << u"2026-02-28 23:59:59"_qs << false;
    QTest::newRow("first day of the next month") << u"2026-04-01 00:00:00"_qs << false;
    QTest::newRow("date only, next month") << u"2026-04-01"_qs << false;
    // A NULL date falls in neither the range nor the month text.
    QTest::newRow("NULL") << QString() << false;
}

// A range of CONVERT(datetime, …, 112) bounds takes exactly the dates whose
// yyyymm text is the month, whether stored with a time or without.
void TsqlRewriterTest::dateRangesOnStoredDates()
{
    QFETCH(QString, stored);
    QFETCH(bool, inMarch);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("range.sqlite"));
    const QString value = stored.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + stored + QLatin1Char('\'');
    QVERIFY(writeSqliteFile(path, {QStringLiteral("create table 单据(日期 datetime)"),
                                   QStringLiteral("insert into 单据 values (%1)").arg(value)}));
    SqliteDatabase db(path);
    // The bounds fold to '2026-03-01' and '2026-04-01' and compare as text. '2026-03-01 00:00:00'
    // is above the lower bound because it is longer with the same start. '2026-03-31 23:59:59' is
    // below the upper bound because 3 precedes 4.
    auto range = db.open(u"select count(*) as n from 单据 where 日期 >= CONVERT(datetime, '20260301', 112) "
                         u"and 日期 < CONVERT(datetime, '20260401', 112)"_qs);
    // The same month is found through the text form, so both forms must agree for every stored
    // value.
    auto text = db.open(u"select count(*) as n from 单据 where CONVERT(nvarchar(6), 日期, 112) = '202603'"_qs);
    QCOMPARE(range->number(QStringLiteral("n")), inMarch ? 1.0 : 0.0);
    // Each file holds one row, so every count is 1 or 0.
    QCOMPARE(text->number(QStringLiteral("n")), inMarch ? 1.0 : 0.0);
}

// The idioms the system's statements rely on, run on SQLite after rewriting.
void TsqlRewriterTest::statementIdiomsOnSqlite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("idioms.sqlite"));
    // The data is shaped for the checks below. Receipt 2 has a NULL payer, so its concatenated
    // summary is NULL. Receipt 4 has no voucher. Department '2 ' has a trailing blank, and
    // department '1' has an end date, which keeps it out.
    QVERIFY(writeSqliteFile(
        path,
        {u"create table 票据(ID integer primary key, 地址 text, 付款人 text, 收款日期 datetime, 开票部门编号 text, "
         u"收款凭证编号 text, 作废日期 datetime)"_qs,
         u"insert into 票据 values (1, '一号楼', '张三', '2024-03-05 10:00:00', 'D1', 'P1', NULL)"_qs,
         u"insert into 票据 values (2, '二号楼', NULL, '2024-01-20 00:00:00', 'D1', 'P2', NULL)"_qs,
         u"insert into 票据 values (3, '三号楼', '李四', '2023-12-31 00:00:00', 'D1', 'P3', NULL)"_qs,
         u"insert into 票据 values (4, '四号楼', '王五', '2024-02-01 00:00:00', 'D1', NULL, NULL)"_qs,
         u"create table 报销(部门代号 text, 金额 real, 日期 datetime)"_qs,
         u"insert into 报销 values ('D1', 10.5, '2024-03-01'), ('D1', 4.5, NULL), ('D2', 7, '2024-02-01')"_qs,
         u"create table 职能部门new(职能部门编号 text, 职能部门名称 text, 终止日期 datetime)"_qs,
         u"insert into 职能部门new values ('10', '十', NULL), ('2 ', '二', NULL), ('3', '三', NULL), "
         u"('1', '一', '2020-01-01')"_qs}));
    SqliteDatabase db(path);

    // Collects one column of every row in order, writing NULL as the sentinel so that NULLs can be
    // compared in a list.
    auto column = [&db](const QString &sql, const QString &name) {
        QStringList values;
        for (auto rs = db.open(sql); !rs->eof(); rs->moveNext())
            values.append(rs->isNull(name) ? QStringLiteral("<null>") : rs->text(name));
        return values;
    };

    // `+` on texts, Between on CONVERT texts, IS NOT NULL, `is null`, NULL in a concatenation
    QCOMPARE(column(u"SELECT 票据.地址+' '+票据.付款人 as 摘要 FROM 票据 Where (CONVERT(nvarchar(6), 票据.收款日期, 112) "
                    u"between '202401'  AND '202403'  ) AND (票据.开票部门编号 ='D1')  and 票据.收款凭证编号 IS NOT NULL  "
                    u"AND 票据.作废日期 is null order by 票据.ID"_qs,
                    u"摘要"_qs),
             QStringList({u"一号楼 张三"_qs, u"<null>"_qs}));
    // `Not x Is Null`
    QCOMPARE(column(u"select ID from 票据 where Not 票据.付款人 Is Null AND (票据.收款凭证编号 Is Null OR "
                    u"(Not 票据.收款凭证编号 Is Null AND 票据.ID=1)) order by ID"_qs,
                    u"id"_qs),
             QStringList({u"1"_qs, u"4"_qs}));
    // GROUP BY … HAVING on a grouped column, N'' literal
    QCOMPARE(column(u"SELECT 部门代号, SUM(金额) AS 支出额1 FROM 报销 GROUP BY 部门代号 HAVING 部门代号=N'D1'"_qs,
                    u"支出额1"_qs),
             QStringList({u"15"_qs}));
    // select * , x as y
    {
        // ID is compared with the text '2' and still matches, since SQLite converts it for an
        // integer column.
        auto rs = db.open(u"select * , 票据.ID as 票据id From 票据 where ID = '2'"_qs);
        QVERIFY(!rs->eof());
        // Both the alias and a column brought in by * are reachable by name in the same row.
        QCOMPARE(rs->text(u"票据id"_qs), u"2"_qs);
        QCOMPARE(rs->text(u"地址"_qs), u"二号楼"_qs);
    }
    // order by len(code), code: trailing blanks do not count
    QCOMPARE(column(u"Select 职能部门编号 from 职能部门new where 职能部门new.终止日期 Is Null "
                    u"order by len(职能部门new.职能部门编号),职能部门new.职能部门编号"_qs,
                    u"职能部门编号"_qs),
             QStringList({u"2 "_qs, u"3"_qs, u"10"_qs}));
    // A union of members ordered by an alias; NULL dates first
    QCOMPARE(column(u"Select * From (SELECT 金额 AS 月度明细, 日期 as 日期, '报销' as 说明 From 报销 WHERE 部门代号 = N'D1' "
                    u"Union All SELECT 1, 收款日期, '收入' from 票据 where ID = 3) A Order by A.日期,A.说明"_qs,
                    u"日期"_qs),
             QStringList({u"<null>"_qs, u"2023-12-31 00:00:00"_qs, u"2024-03-01"_qs}));
    // case when … is null, a left join on a subquery
    QCOMPARE(column(u"SELECT d.职能部门编号, (case When s.x Is Null then 0 else s.x end) as 执行1 FROM 职能部门new d "
                    u"Left Join (SELECT 部门代号, SUM(金额) as x FROM 报销 GROUP BY 部门代号) s On d.职能部门编号=s.部门代号 "
                    u"order by d.职能部门编号"_qs,
                    u"执行1"_qs),
             QStringList({u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs}));
}

// Parentheses nested past the limit end in a message, not in a stack
// overflow; up to the limit the statement is rewritten as usual.
void TsqlRewriterTest::deepNestingIsRefused_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("refused");
    // maxSqlNesting comes from the rewriter's header, so these rows follow any change to the
    // limit.
    QTest::newRow("at the limit") << maxSqlNesting << false;
    QTest::newRow("one past the limit") << maxSqlNesting + 1 << true;
    QTest::newRow("20000 levels") << 20000 << true;
    // A negative depth means opening parentheses only, never closed. These must be refused as
    // well, not left to run off the end.
    QTest::newRow("20000 unclosed levels") << -20000 << true;
}

void TsqlRewriterTest::deepNestingIsRefused()
{
    QFETCH(int, depth);
    QFETCH(bool, refused);
    const int levels = qAbs(depth);
    // For depth 2 this builds select 'a' + (('b')); a positive depth closes every level.
    const QString sql = u"select 'a' + "_qs + QString(levels, QLatin1Char('(')) + u"'b'"_qs
        + (depth > 0 ? QString(levels, QLatin1Char(')')) : QString());
    if (!refused) {
        // The prefix select 'a' + is 13 characters. Its + becomes ||, and everything after it,
        // parentheses included, must come back unchanged.
        QCOMPARE(rewriteTsqlForSqlite(sql), u"select 'a' || "_qs + sql.mid(13));
        return;
    }
    try {
        rewriteTsqlForSqlite(sql);
        QFAIL("rewritten");
    } catch (const DbError &e) {
        // The refusal message names the limit, so the user sees how deep a statement may nest.
        QVERIFY2(e.description().contains(QString::number(maxSqlNesting)), qPrintable(e.description()));
    }
}

QTEST_GUILESS_MAIN(TsqlRewriterTest)
#include "tst_tsql_rewriter.moc"

// The check every typed statement passes before it reaches the database: one
// statement, and one that only reads.

#include "core/database/ReadStatement.h"

#include <QtTest>

using namespace kestrova;

// Feeds readStatementProblem one statement per row: an empty result means accepted, and anything
// else is the reason for refusal.
class ReadStatementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows that must pass, many of them placing a refused word or a semicolon where it does not
    // start a statement.
    void accepted_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain select") << u"select 1"_qs;
        // A single trailing semicolon followed only by whitespace is allowed; the "two semicolons"
        // refusal row differs from this only by a second semicolon.
        QTest::newRow("upper case, trailing semicolon and blanks") << u"  SELECT * FROM 票据 ;  \n"_qs;
        // Comments ahead of the first word are skipped when deciding what kind of statement it is.
        QTest::newRow("comment first") << u"-- the month\n/* all */ select 1"_qs;
        QTest::newRow("common table") << u"WITH x AS (SELECT 1 AS a) SELECT a FROM x"_qs;
        // Words and semicolons inside a string literal do not count.
        QTest::newRow("refused words inside literals") << u"select 'delete; drop table x; insert into' as a"_qs;
        // Bracketed and double-quoted text is a name, not a keyword.
        QTest::newRow("refused words as quoted names") << u"select [update], \"into\" from [delete]"_qs;
        // The line comment here ends at the newline, and the block comment runs to its closing
        // mark.
        QTest::newRow("refused words in comments") << u"select 1 -- ; delete from t\n/* ; drop table t */"_qs;
        // The N prefix still opens an ordinary literal, so the semicolon inside does not split the
        // statement.
        QTest::newRow("N literal with a semicolon") << u"select N'a;b'"_qs;
        // Keywords are matched as whole words, so a name that merely contains one passes.
        QTest::newRow("names that merely contain a refused word")
            << u"select updated_at, deleted, intoxicated, settings from t"_qs;
        // A reporting query of the kind the program runs, with CONVERT style 112 and names that
        // are not ASCII.
        QTest::newRow("the system's own kind of statement")
            << u"SELECT 预算详细.科目代号, SUM(报销单明细.金额) AS 支出额1 FROM 预算详细 LEFT JOIN 报销单明细 ON "
               u"预算详细.科目代号 = 报销单明细.科目代号 WHERE (CONVERT(nvarchar(6), 报销单表.日期, 112) = '202403') "
               u"GROUP BY 预算详细.科目代号"_qs;
        // A keyword written as a function call is allowed.
        QTest::newRow("replace as a function") << u"select replace(a, '-', '') from t"_qs;
        // A parenthesis opened by IN, ANY, EXISTS, a unary minus or ORDER BY holds a nested query,
        // not a second statement.
        QTest::newRow("subqueries in every place")
            << u"select a, (select max(b) from u where u.k = t.k) as m, case when exists(select 1 from v) then 1 "
               u"else 0 end from t where a in (select a from w) and b = any (select b from w) "
               u"and -(select 1) < 0 order by (select null)"_qs;
        // Set operators join selects into one statement, unlike "select 1 select 2" in the refused
        // rows.
        QTest::newRow("union, except, intersect")
            << u"select 1 union select 2 union all select 3 except select 4 intersect (select 5) order by 1"_qs;
        // Derived tables and APPLY put selects inside FROM.
        QTest::newRow("derived table and apply")
            << u"select * from (select 1 a) x cross apply (select x.a b) y left join (select 2 c) z on 1 = 1"_qs;
        // The first WITH introduces common tables with column lists, a recursive member and a
        // bracketed name; OPTION is a trailing clause.
        QTest::newRow("two common tables with columns")
            << u"with a(n) as (select 1 union all select n + 1 from a where n < 3), [b] as (select n from a) "
               u"select * from b option (maxrecursion 10)"_qs;
        // WITH XMLNAMESPACES is a WITH that still leads to a SELECT.
        QTest::newRow("xml namespaces") << u"with xmlnamespaces ('urn:x' as x) select 1 as [x:a] for xml path"_qs;
        // WITH TIES, WITH (NOLOCK) and WITH ROLLUP are not common tables.
        QTest::newRow("group by with rollup, having, top with ties")
            << u"select top 5 with ties a, count(*) from t with (nolock) group by a with rollup having count(*) > 1 "
               u"order by 2 desc"_qs;
        // FETCH is allowed only here, after OFFSET; the "fetch not after offset" row refuses it
        // otherwise.
        QTest::newRow("offset fetch") << u"select a from t order by a offset 10 rows fetch next 5 rows only"_qs;
        // After TOP 1 the parenthesis belongs to the select list, whereas after a finished
        // expression, as in "select 1 (select 2)", it starts a refused second statement.
        QTest::newRow("top of a constant before a subquery") << u"select top 1 (select 2) as a"_qs;
        // All these number forms, including a trailing dot and hex, must end cleanly, unlike
        // "1raiserror", which is refused.
        QTest::newRow("numbers of every form") << u"select 1.5e3, .5, 0x1F, 1e-2, 2. as b"_qs;
        // NEXT on its own is a name; only NEXT VALUE FOR is refused.
        QTest::newRow("next as a name") << u"select [next], next_value from t"_qs;
        // Batch words are allowed once quoted as names.
        QTest::newRow("statement words written as names") << u"select [raiserror], \"print\", [throw] from t"_qs;
        // A subquery as a function argument sits inside the call's parentheses.
        QTest::newRow("subquery as a function's argument") << u"select coalesce((select 1), 0), [dbo].[f]((select 2))"_qs;
        // A line comment with no newline after it still ends the statement.
        QTest::newRow("line comment at the very end") << u"select 1 -- the end"_qs;
    }
    void accepted()
    {
        QFETCH(QString, sql);
        QCOMPARE(readStatementProblem(sql), QString());
    }

    // Each refused statement and what the refusal names: the word or mark,
    // and why.
    void refused_data()
    {
        // names is checked case-insensitively and why case-sensitively, both as substrings of the
        // problem text.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("why");
        // These phrases are matched as substrings, so readStatementProblem's wording must keep
        // containing them.
        const QString none = u"没有要执行的语句"_qs;
        const QString notQuery = u"只能执行查询语句"_qs;
        const QString afterSemicolon = u"“;”之后还有"_qs;
        const QString second = u"开始了另一条语句"_qs;
        const QString inside = u"查询语句中不能有"_qs;
        const QString withoutSelect = u"WITH 之后没有 SELECT"_qs;
        const QString unfinished = u"语句不完整"_qs;
        const QString parentheses = u"括号不配对"_qs;

        // An empty names value is contained in any string, so such rows check only the reason.
        QTest::newRow("empty") << QString() << QString() << none;
        QTest::newRow("only comments") << u"-- select 1\n/* select 2 */"_qs << QString() << none;
        // A lone semicolon counts as nothing to run, not as a second statement.
        QTest::newRow("only a semicolon") << u" ; "_qs << QString() << none;
        QTest::newRow("delete") << u"delete from 票据"_qs << u"delete"_qs << notQuery;
        QTest::newRow("vacuum into") << u"vacuum into '/tmp/x.db'"_qs << u"vacuum"_qs << notQuery;
        QTest::newRow("second statement") << u"select 1; delete from t"_qs << u"delete"_qs << afterSemicolon;
        // A second SELECT is refused too: the rule is one statement, not just reading.
        QTest::newRow("second select") << u"select 1; select 2"_qs << u"select"_qs << afterSemicolon;
        QTest::newRow("two semicolons") << u"select 1;;"_qs << u";"_qs << afterSemicolon;
        // With no semicolon, the second statement is reported with its own reason.
        QTest::newRow("batch without semicolon") << u"select 1 delete from t"_qs << u"delete"_qs << second;
        QTest::newRow("after a block comment") << u"select 1 /* x */; drop table t"_qs << u"drop"_qs
                                               << afterSemicolon;
        // A bare CR ends a line comment, so DROP is real text.
        QTest::newRow("line comment ended by CR") << u"select 1 -- x\rdrop table t"_qs << u"drop"_qs << second;
        QTest::newRow("block comment nested the SQL Server way")
            << u"select 1 /* /* */ ; drop table t; /* */"_qs << u";"_qs << afterSemicolon;
        // SELECT INTO writes a table, so the refusal names INTO as it was written; matching
        // ignores case.
        QTest::newRow("select into") << u"SELECT * INTO 副本 FROM 票据"_qs << u"INTO"_qs << inside;
        QTest::newRow("select into a temporary table") << u"select 1 as a into #t"_qs << u"into"_qs << inside;
        // A common table may only lead to a SELECT, so UPDATE after it is refused as a word inside
        // the query.
        QTest::newRow("common table feeding an update") << u"with x as (select 1 a) update t set a = 1"_qs
                                                         << u"update"_qs << inside;
        // When no SELECT follows the common tables, no word is named.
        QTest::newRow("common table without select") << u"with x as (values (1)) values (2)"_qs << QString()
                                                      << withoutSelect;
        QTest::newRow("common table before values")
            << u"with x as (select 1 as a) values (2)"_qs << QString() << withoutSelect;
        QTest::newRow("exec") << u"exec sp_who"_qs << u"exec"_qs << notQuery;
        // System and extended procedures are refused by name inside a query.
        QTest::newRow("system procedure inside select") << u"select * from openrowset('x','y','z')"_qs
                                                         << u"openrowset"_qs << inside;
        QTest::newRow("extended procedure") << u"select xp_cmdshell('dir')"_qs << u"xp_cmdshell"_qs << inside;
        QTest::newRow("attach") << u"attach database 'x' as y"_qs << u"attach"_qs << notQuery;
        QTest::newRow("pragma") << u"pragma journal_mode = wal"_qs << u"pragma"_qs << notQuery;
        QTest::newRow("load extension") << u"select load_extension('/tmp/x.so')"_qs << u"load_extension"_qs
                                        << inside;
        // FOR UPDATE is refused by naming UPDATE inside the query.
        QTest::newRow("locking read") << u"select * from t for update"_qs << u"update"_qs << inside;
        QTest::newRow("set") << u"set implicit_transactions on"_qs << u"set"_qs << notQuery;
        QTest::newRow("insert") << u"insert into t values (1)"_qs << u"insert"_qs << notQuery;
        // The statement must open with a keyword, so a leading parenthesis is named as the
        // problem.
        QTest::newRow("parenthesised select") << u"(select 1)"_qs << u"("_qs << notQuery;

        // SQL Server runs a batch of statements without any ";" between them.
        QTest::newRow("raiserror with log") << u"select 1 raiserror('x',16,1) with log"_qs << u"raiserror"_qs
                                            << second;
        // Each of the following rows puts a batch word after a complete query, and the reason
        // expected is that another statement begins.
        QTest::newRow("writetext") << u"select 1 writetext x.y @p 'z'"_qs << u"writetext"_qs << second;
        QTest::newRow("updatetext") << u"select a from t updatetext x.y @p null 0 'z'"_qs << u"updatetext"_qs
                                    << second;
        QTest::newRow("exec after a query") << u"select 1 exec sp_who"_qs << u"exec"_qs << second;
        QTest::newRow("execute of a string") << u"select a from t where b = 1 execute('drop table t')"_qs
                                             << u"execute"_qs << second;
        QTest::newRow("waitfor") << u"select 1 waitfor delay '00:00:01'"_qs << u"waitfor"_qs << second;
        QTest::newRow("print") << u"select 1 print 'x'"_qs << u"print"_qs << second;
        QTest::newRow("declare") << u"select 1 declare @x int"_qs << u"declare"_qs << second;
        QTest::newRow("if") << u"select 1 if 1 = 1 select 2"_qs << u"if"_qs << second;
        QTest::newRow("while") << u"select 1 while 1 = 0 break"_qs << u"while"_qs << second;
        QTest::newRow("throw") << u"select a from t order by a throw 50000, 'x', 1"_qs << u"throw"_qs << second;
        QTest::newRow("return") << u"select 1 return"_qs << u"return"_qs << second;
        QTest::newRow("goto") << u"select 1 goto l"_qs << u"goto"_qs << second;
        QTest::newRow("begin transaction") << u"select 1 begin tran"_qs << u"begin"_qs << second;
        QTest::newRow("commit") << u"select 1 commit"_qs << u"commit"_qs << second;
        QTest::newRow("save") << u"select 1 save tran s"_qs << u"save"_qs << second;
        QTest::newRow("truncate") << u"select 1 truncate table t"_qs << u"truncate"_qs << second;
        QTest::newRow("merge") << u"select 1 merge t using u on 1 = 1 when matched then delete;"_qs << u"merge"_qs
                               << second;
        QTest::newRow("use") << u"select 1 use master"_qs << u"use"_qs << second;
        QTest::newRow("dbcc") << u"select 1 dbcc checkdb"_qs << u"dbcc"_qs << second;
        QTest::newRow("kill") << u"select 1 kill 55"_qs << u"kill"_qs << second;
        QTest::newRow("grant") << u"select 1 grant select on t to public"_qs << u"grant"_qs << second;
        QTest::newRow("open cursor") << u"select 1 open c"_qs << u"open"_qs << second;
        QTest::newRow("fetch from a cursor") << u"select 1 fetch next from c"_qs << u"fetch"_qs << second;
        QTest::newRow("close cursor") << u"select 1 close c"_qs << u"close"_qs << second;
        QTest::newRow("deallocate") << u"select 1 deallocate c"_qs << u"deallocate"_qs << second;
        QTest::newRow("receive from a queue") << u"select 1 receive * from q"_qs << u"receive"_qs << second;
        // The name expected is CONVERSATION, not END, which also closes a CASE expression in
        // accepted statements.
        QTest::newRow("end conversation") << u"select a from t end conversation @h"_qs << u"conversation"_qs
                                          << second;
        QTest::newRow("enable trigger") << u"select 1 enable trigger x on t"_qs << u"enable"_qs << second;
        QTest::newRow("second select without semicolon") << u"select 1 select 2"_qs << u"select"_qs << second;
        QTest::newRow("second select after a query's clauses")
            << u"select a from t where a > 1 group by a having count(*) > 0 order by a select * from u"_qs
            << u"select"_qs << second;
        QTest::newRow("second select after a common table's query")
            << u"with x as (select 1 a) select a from x select 2"_qs << u"select"_qs << second;
        // A parenthesised select after a finished expression is a second statement.
        QTest::newRow("second statement in parentheses") << u"select 1 (select 2)"_qs << u"select"_qs << second;
        QTest::newRow("second statement after a literal") << u"select 'a' ((select 2))"_qs << u"select"_qs
                                                          << second;
        // The same applies after a closing parenthesis such as count(*).
        QTest::newRow("second statement after a closing parenthesis")
            << u"select count(*) (select 2)"_qs << u"select"_qs << second;
        // WITH after a finished query starts a new statement, not a clause.
        QTest::newRow("common table as a second statement")
            << u"select 1 with x as (select 2) select * from x"_qs << u"select"_qs << second;
        // A number running straight into letters ends there, so RAISERROR is read as the next
        // word.
        QTest::newRow("a number running into a word") << u"select 1raiserror('x',16,1)"_qs << u"raiserror"_qs
                                                      << second;
        QTest::newRow("next value for") << u"select next value for dbo.s"_qs << u"next value for"_qs << u"序列"_qs;
        // With extra blanks and a newline between the words, the problem need only contain VALUE.
        QTest::newRow("next value for in a subquery") << u"select (select NEXT  VALUE\nFOR s) as n"_qs
                                                      << u"value"_qs << u"序列"_qs;
        QTest::newRow("fetch not after offset") << u"select a from t order by a fetch next 1 rows only"_qs
                                                << u"fetch"_qs << second;
        // Inside a subquery, a batch word is refused as a word inside the query, not as a new
        // statement.
        QTest::newRow("raiserror inside a subquery") << u"select (select 1 raiserror('x',16,1))"_qs
                                                     << u"raiserror"_qs << inside;
        // An unfinished comment, literal or name is named by its opening mark and the text after
        // it.
        QTest::newRow("unterminated block comment") << u"select 1 /* raiserror('x',16,1) with log"_qs
                                                    << u"/*"_qs << unfinished;
        QTest::newRow("unterminated literal") << u"select 'abc"_qs << u"'abc"_qs << unfinished;
        QTest::newRow("unterminated name") << u"select [a"_qs << u"[a"_qs << unfinished;
        // A surplus closing parenthesis is reported before the EXEC that follows it.
        QTest::newRow("closing parenthesis too many") << u"select 1) exec sp_who"_qs << u")"_qs << parentheses;
        // A missing closing parenthesis names nothing, because no mark is there to show.
        QTest::newRow("closing parenthesis missing") << u"select (1"_qs << QString() << parentheses;
    }
    void refused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, names);
        QFETCH(QString, why);
        const QString problem = readStatementProblem(sql);
        // The SQL is printed on failure so the row that slipped through can be seen.
        QVERIFY2(!problem.isEmpty(), qPrintable(sql));
        QVERIFY2(problem.contains(names, Qt::CaseInsensitive), qPrintable(problem));
        QVERIFY2(problem.contains(why), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(ReadStatementTest)
#include "tst_read_statement.moc"

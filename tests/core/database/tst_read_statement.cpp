// The check every typed statement passes before it reaches the database: one
// statement, and one that only reads.

#include "core/database/ReadStatement.h"

#include <QtTest>

using namespace kestrova;

class ReadStatementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accepted_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain select") << u"select 1"_qs;
        QTest::newRow("upper case, trailing semicolon and blanks") << u"  SELECT * FROM 票据 ;  \n"_qs;
        QTest::newRow("comment first") << u"-- the month\n/* all */ select 1"_qs;
        QTest::newRow("common table") << u"WITH x AS (SELECT 1 AS a) SELECT a FROM x"_qs;
        QTest::newRow("refused words inside literals") << u"select 'delete; drop table x; insert into' as a"_qs;
        QTest::newRow("refused words as quoted names") << u"select [update], \"into\" from [delete]"_qs;
        QTest::newRow("refused words in comments") << u"select 1 -- ; delete from t\n/* ; drop table t */"_qs;
        QTest::newRow("N literal with a semicolon") << u"select N'a;b'"_qs;
        QTest::newRow("names that merely contain a refused word")
            << u"select updated_at, deleted, intoxicated, settings from t"_qs;
        QTest::newRow("the system's own kind of statement")
            << u"SELECT 预算详细.科目代号, SUM(报销单明细.金额) AS 支出额1 FROM 预算详细 LEFT JOIN 报销单明细 ON "
               u"预算详细.科目代号 = 报销单明细.科目代号 WHERE (CONVERT(nvarchar(6), 报销单表.日期, 112) = '202403') "
               u"GROUP BY 预算详细.科目代号"_qs;
        QTest::newRow("replace as a function") << u"select replace(a, '-', '') from t"_qs;
    }
    void accepted()
    {
        QFETCH(QString, sql);
        QCOMPARE(readStatementProblem(sql), QString());
    }

    void refused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("names");
        QTest::newRow("empty") << QString() << u"没有要执行的语句"_qs;
        QTest::newRow("only comments") << u"-- select 1\n/* select 2 */"_qs << u"没有要执行的语句"_qs;
        QTest::newRow("delete") << u"delete from 票据"_qs << u"delete"_qs;
        QTest::newRow("vacuum into") << u"vacuum into '/tmp/x.db'"_qs << u"vacuum"_qs;
        QTest::newRow("second statement") << u"select 1; delete from t"_qs << u"delete"_qs;
        QTest::newRow("second select") << u"select 1; select 2"_qs << u"select"_qs;
        QTest::newRow("two semicolons") << u"select 1;;"_qs << u";"_qs;
        QTest::newRow("batch without semicolon") << u"select 1 delete from t"_qs << u"delete"_qs;
        QTest::newRow("after a block comment") << u"select 1 /* x */; drop table t"_qs << u"drop"_qs;
        QTest::newRow("line comment ended by CR") << u"select 1 -- x\rdrop table t"_qs << u"drop"_qs;
        QTest::newRow("block comment nested the SQL Server way")
            << u"select 1 /* /* */ ; drop table t; /* */"_qs << u";"_qs;
        QTest::newRow("select into") << u"SELECT * INTO 副本 FROM 票据"_qs << u"INTO"_qs;
        QTest::newRow("select into a temporary table") << u"select 1 as a into #t"_qs << u"into"_qs;
        QTest::newRow("common table feeding an update") << u"with x as (select 1 a) update t set a = 1"_qs
                                                         << u"update"_qs;
        QTest::newRow("common table without select") << u"with x as (values (1)) values (2)"_qs << u"SELECT"_qs;
        QTest::newRow("exec") << u"exec sp_who"_qs << u"exec"_qs;
        QTest::newRow("system procedure inside select") << u"select * from openrowset('x','y','z')"_qs
                                                         << u"openrowset"_qs;
        QTest::newRow("extended procedure") << u"select xp_cmdshell('dir')"_qs << u"xp_cmdshell"_qs;
        QTest::newRow("attach") << u"attach database 'x' as y"_qs << u"attach"_qs;
        QTest::newRow("pragma") << u"pragma journal_mode = wal"_qs << u"pragma"_qs;
        QTest::newRow("load extension") << u"select load_extension('/tmp/x.so')"_qs << u"load_extension"_qs;
        QTest::newRow("locking read") << u"select * from t for update"_qs << u"update"_qs;
        QTest::newRow("set") << u"set implicit_transactions on"_qs << u"set"_qs;
        QTest::newRow("insert") << u"insert into t values (1)"_qs << u"insert"_qs;
        QTest::newRow("parenthesised select") << u"(select 1)"_qs << u"("_qs;
    }
    void refused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, names);
        const QString problem = readStatementProblem(sql);
        QVERIFY2(!problem.isEmpty(), qPrintable(sql));
        QVERIFY2(problem.contains(names, Qt::CaseInsensitive), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(ReadStatementTest)
#include "tst_read_statement.moc"

// kestrova-report through FreeTDS against the TDS test server, in every form
// a connection can be given, compared byte for byte with the same commands on
// the embedded demo database underneath.
#include "ReportTool.h"
#include "TdsServer.h"
#include "WorkbookProbe.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using testing::ToolRun;

// Each command runs twice: once against the TDS test server through one of four connection forms,
// and once against the server's SQLite file through --db. Stdout, stderr and the exit code must
// then match. Demo results are kept in m_demoRuns, so each distinct command runs against SQLite
// only once across all forms and slots.
class TdsCliTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sqlSameAsDemo_data();
    void sqlSameAsDemo();
    void reportsSameAsDemo_data();
    void reportsSameAsDemo();
    void detailsSameAsDemo_data();
    void detailsSameAsDemo();
    void batchSameAsDemo_data();
    void batchSameAsDemo();
    void statementLogMatchesTheWire();

private:
    void addForms();
    ToolRun demoRun(const QStringList &args);
    void makeDemoRuns(const QList<QStringList> &argLists);
    QList<QStringList> leafReports() const;
    QProcessEnvironment tdsEnvironment(const QString &form) const;
    QStringList tdsDbOption(const QString &form) const;
    ToolRun tdsRun(const QString &form, const QStringList &args) const;
    void compareRuns(const QString &form, const QList<QStringList> &argLists);

    // Started in initTestCase before anything else uses it. It supplies the connection strings,
    // the SQLite path and its own statement log, and its refused statements are checked in
    // cleanupTestCase.
    testing::TdsServer m_server;
    // Holds odbc.ini, the config tree, the workbooks and the SQL log. Workbook paths in it are
    // shared between slots.
    QTemporaryDir m_dir;
    // Department codes that no row names as a parent, filled in initTestCase. leafReports, and
    // through it the report and detail slots, depend on it.
    QStringList m_leaves;
    // Keyed by the tool arguments without the --db prefix, joined by NUL. This keeps {"a b"} and
    // {"a", "b"} apart. The cache holds failed runs as well as successful ones.
    QHash<QString, ToolRun> m_demoRuns;
};

void TdsCliTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The address and connection strings used below come from the running server, so it must start
    // first.
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));

    // The DSN form reads the user's odbc.ini; the settings form the settings file.
    QFile ini(m_dir.filePath(u"odbc.ini"_qs));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The section name KestrovaTds is the one the dsn form names in tdsDbOption. Only that form
    // sees this file, through ODBCINI.
    ini.write(m_server.odbcIniSection(u"KestrovaTds"_qs).toUtf8());
    ini.close();
    // The path below XDG_CONFIG_HOME is the one tdsEnvironment sets for the settings form. The
    // [DBConfig] keys carry the server address, user, password and database.
    QVERIFY(QDir().mkpath(m_dir.filePath(u"config/Kestrova2011"_qs)));
    QFile conf(m_dir.filePath(u"config/Kestrova2011/Kestrova2011.conf"_qs));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("[DBConfig]\nSvr=\"%1\"\nUID=%2\nPWD=%3\nDBname=%4\n")
                   .arg(m_server.address(), testing::TdsUser, testing::TdsPassword, testing::TdsDatabase)
                   .toUtf8());
    conf.close();

    // Departments that never appear as a parent. The query runs on the demo side only, so the list
    // does not depend on any TDS form.
    const ToolRun leaves = demoRun({u"sql"_qs, u"select a.职能部门编号 from 职能部门new a where not exists "
                                                u"(select 1 from 上级部门new b where b.上级部门编号 = a.职能部门编号) "
                                                u"order by 1"_qs});
    QCOMPARE(leaves.code, 0);
    // mid(1) drops the header line. SkipEmptyParts drops the empty piece after the final newline.
    m_leaves = leaves.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
    // A list of ten or fewer leaves would make the report and detail comparisons too thin to mean
    // much.
    QVERIFY(m_leaves.size() > 10);
}

// Runs after every slot, so it covers the statements sent by all four forms.
void TdsCliTest::cleanupTestCase()
{
    // The server fails every statement that is not a read: there must be none.
    QCOMPARE(m_server.refusedStatements(), QStringList());
}

void TdsCliTest::addForms()
{
    // tdsDbOption and tdsEnvironment branch on these exact strings. Any other value would get no
    // --db and an unchanged environment.
    QTest::addColumn<QString>("form");
    QTest::newRow("OLE DB string from the settings") << u"oledb"_qs;
    QTest::newRow("DRIVER=FreeTDS") << u"driver"_qs;
    QTest::newRow("DSN= with odbc.ini") << u"dsn"_qs;
    QTest::newRow("settings file, no --db") << u"settings"_qs;
}

// Runs a single demo command synchronously and remembers the result; later identical calls return
// the cached ToolRun.
ToolRun TdsCliTest::demoRun(const QStringList &args)
{
    // This key must match the one makeDemoRuns builds after stripping the two --db arguments.
    const QString key = args.join(QChar(0));
    auto it = m_demoRuns.constFind(key);
    if (it == m_demoRuns.constEnd())
        it = m_demoRuns.insert(key, testing::runReportTool(QStringList{u"--db"_qs, m_server.sqlitePath()} + args));
    return *it;
}

QProcessEnvironment TdsCliTest::tdsEnvironment(const QString &form) const
{
    // The oledb and driver forms inherit the environment unchanged. Only dsn and settings point
    // the tool at the files written in initTestCase.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (form == QLatin1String("dsn"))
        env.insert(u"ODBCINI"_qs, m_dir.filePath(u"odbc.ini"_qs));
    if (form == QLatin1String("settings"))
        env.insert(u"XDG_CONFIG_HOME"_qs, m_dir.filePath(u"config"_qs));
    return env;
}

QStringList TdsCliTest::tdsDbOption(const QString &form) const
{
    if (form == QLatin1String("oledb"))
        return {u"--db"_qs, m_server.oleDbConnectionString()};
    if (form == QLatin1String("driver"))
        return {u"--db"_qs, m_server.driverConnectionString()};
    if (form == QLatin1String("dsn"))
        return {u"--db"_qs, QStringLiteral("DSN=KestrovaTds;UID=%1;PWD=%2").arg(testing::TdsUser, testing::TdsPassword)};
    // With no --db, the tool has to take the connection from the settings file that
    // XDG_CONFIG_HOME leads to.
    return {}; // the settings file
}

ToolRun TdsCliTest::tdsRun(const QString &form, const QStringList &args) const
{
    // A single synchronous run, for the slots that compare one command at a time.
    return testing::runReportTool(tdsDbOption(form) + args, tdsEnvironment(form));
}

// Output, messages and exit code alike, of every run; the runs of each side
// go in parallel, and the demo's are made once for all forms.
void TdsCliTest::makeDemoRuns(const QList<QStringList> &argLists)
{
    // Full command lines, --db prefix included. If argLists names the same command twice, both
    // copies run, and the later insert replaces the earlier under the same key.
    QList<QStringList> missing;
    for (const QStringList &args : argLists)
        if (!m_demoRuns.contains(args.join(QChar(0))))
            missing.append(QStringList{u"--db"_qs, m_server.sqlitePath()} + args);
    // Results are matched to the command lines by index, as the loop below relies on.
    const QList<ToolRun> made = testing::runReportTools(missing);
    for (qsizetype i = 0; i < missing.size(); ++i)
        m_demoRuns.insert(missing.at(i).mid(2).join(QChar(0)), made.at(i));
}

void TdsCliTest::compareRuns(const QString &form, const QList<QStringList> &argLists)
{
    // The demo side is filled first, so demoRun below only reads the cache.
    makeDemoRuns(argLists);
    QList<QStringList> tdsArgs;
    for (const QStringList &args : argLists)
        tdsArgs.append(tdsDbOption(form) + args);
    // All TDS runs of one form share that form's environment.
    const QList<ToolRun> actual = testing::runReportTools(tdsArgs, tdsEnvironment(form));
    for (qsizetype i = 0; i < argLists.size(); ++i) {
        const ToolRun expected = demoRun(argLists.at(i));
        const QByteArray what = argLists.at(i).join(QLatin1Char(' ')).toUtf8();
        // Stderr is compared first, and both texts go into the message. Stdout and the exit code
        // report only the command, joined by spaces.
        QVERIFY2(actual.at(i).err == expected.err,
                 (what + "\nTDS: " + actual.at(i).err.toUtf8() + "\ndemo: " + expected.err.toUtf8()).constData());
        QVERIFY2(actual.at(i).out == expected.out, what.constData());
        QVERIFY2(actual.at(i).code == expected.code, what.constData());
    }
}

void TdsCliTest::sqlSameAsDemo_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("statement");
    const QList<QPair<const char *, QString>> statements{
        {"names, dates, NULLs", u"select * from 员工档案 order by 工号"_qs},
        {"amounts and flags", u"select * from 预算详细 where 计划编号 in (select 计划编号 from 预算计划 where 年度='2026') "
                              u"order by ID"_qs},
        {"bits", u"select 计划编号, 审核通过, 审核日期 from 预算计划 order by 计划编号"_qs},
        {"computed columns", u"select count(*) as 张数, sum(金额) as 合计, avg(金额) as 平均, N'甲'+'乙' as 字 "
                             u"from 报销单明细"_qs},
        {"yyyymm texts", u"select CONVERT(nvarchar(6), 分摊日期, 112) as 年月, count(*) as 张数 from 分摊单表 "
                         u"group by CONVERT(nvarchar(6), 分摊日期, 112) order by 1"_qs},
        {"no rows", u"select * from 票据 where 1 = 0"_qs},
        {"unknown table", u"select * from 不存在的表"_qs},
    };
    // These values must match those in addForms. Seven statements over four forms give 28 rows,
    // named like "dsn: bits".
    for (const char *form : {"oledb", "driver", "dsn", "settings"})
        for (const auto &[name, sql] : statements)
            QTest::addRow("%s: %s", form, name) << QString::fromLatin1(form) << sql;
}

void TdsCliTest::sqlSameAsDemo()
{
    QFETCH(QString, form);
    QFETCH(QString, statement);
    const ToolRun expected = demoRun({u"sql"_qs, statement});
    const ToolRun actual = tdsRun(form, {u"sql"_qs, statement});
    // Only the unknown-table row is expected to fail. The text checked below names that table, so
    // any other failing statement fails here.
    if (expected.code != 0) {
        // Each database names the failure in its own words; both name the table.
        QCOMPARE(actual.code, expected.code);
        QVERIFY2(actual.err.contains(u"Invalid object name '不存在的表'"_qs), qPrintable(actual.err));
        return;
    }
    QCOMPARE(actual.err, expected.err);
    QCOMPARE(actual.out, expected.out);
    QCOMPARE(actual.code, 0);
}

// Every leaf department, in January and in June.
QList<QStringList> TdsCliTest::leafReports() const
{
    QList<QStringList> runs;
    for (const QString &month : {u"01"_qs, u"06"_qs})
        for (const QString &dept : m_leaves)
            runs.append({u"report"_qs, u"--dept"_qs, dept, u"--year"_qs, u"2026"_qs, u"--month"_qs, month});
    return runs;
}

void TdsCliTest::reportsSameAsDemo_data()
{
    addForms();
}

void TdsCliTest::reportsSameAsDemo()
{
    QFETCH(QString, form);
    // The first form's row runs the demo reports; the other three forms reuse the cached results.
    compareRuns(form, leafReports());
}

void TdsCliTest::detailsSameAsDemo_data()
{
    addForms();
}

// The listings of the first ordinary account with a figure, per department and month.
void TdsCliTest::detailsSameAsDemo()
{
    QFETCH(QString, form);
    const QList<QStringList> reports = leafReports();
    // The demo reports are run, or taken from the cache, so their rows can be read for account
    // codes.
    makeDemoRuns(reports);
    QList<QStringList> listings;
    for (const QStringList &reportArgs : reports) {
        // mid(1) skips the header line of each report.
        for (const QString &line : demoRun(reportArgs).out.split(QLatin1Char('\n')).mid(1)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            // A row is used only if it has at least ten tab fields and an empty tenth field, and
            // field 4 or field 5 is neither empty nor "0.00". Field 2 then supplies the account
            // code.
            if (f.size() < 10 || !f.at(9).isEmpty()
                || ((f.at(4).isEmpty() || f.at(4) == u"0.00"_qs) && (f.at(5).isEmpty() || f.at(5) == u"0.00"_qs)))
                continue;
            // mid(1) drops "report" but keeps --dept, --year and --month, so each listing covers
            // the report's own period.
            const QStringList args = QStringList{u"detail"_qs} + reportArgs.mid(1) + QStringList{u"--account"_qs, f.at(2)};
            // Each chosen account gives two listings, the plain one and the --ytd one. The break
            // keeps only the first qualifying row per report.
            listings << args << args + QStringList{u"--ytd"_qs};
            break;
        }
    }
    // More than 20 listings means more than 10 reports had a qualifying row.
    QVERIFY(listings.size() > 20);
    compareRuns(form, listings);
}

void TdsCliTest::batchSameAsDemo_data()
{
    addForms();
}

void TdsCliTest::batchSameAsDemo()
{
    QFETCH(QString, form);
    const QString demoBook = m_dir.filePath(u"demo-batch.xlsx"_qs);
    // Each form writes its own workbook. The demo workbook path is shared, but demoRun caches its
    // run, so it is written once.
    const QString tdsBook = m_dir.filePath(u"tds-batch-"_qs + form + u".xlsx"_qs);
    const QStringList period{u"batch"_qs, u"--year"_qs, u"2026"_qs, u"--month"_qs, u"01"_qs, u"--xlsx"_qs};
    const ToolRun expected = demoRun(period + QStringList{demoBook});
    const ToolRun actual = tdsRun(form, period + QStringList{tdsBook});
    // The tool names the workbook it wrote.
    QCOMPARE(actual.code, expected.code);
    // The two runs write different paths, so each path is replaced by BOOK before the output is
    // compared.
    QCOMPARE(QString(actual.err).replace(tdsBook, u"BOOK"_qs), QString(expected.err).replace(demoBook, u"BOOK"_qs));
    QCOMPARE(QString(actual.out).replace(tdsBook, u"BOOK"_qs), QString(expected.out).replace(demoBook, u"BOOK"_qs));

    QString error;
    const QJsonObject fromDemo = probe::dump(demoBook, &error);
    QVERIFY2(!fromDemo.isEmpty(), qPrintable(error));
    const QJsonObject fromTds = probe::dump(tdsBook, &error);
    QVERIFY2(!fromTds.isEmpty(), qPrintable(error));
    // Only the sheets and data parts of the dumps are compared; other top-level keys, such as
    // parts, are left out.
    QCOMPARE(fromTds.value(u"sheets"_qs), fromDemo.value(u"sheets"_qs));
    QVERIFY(fromTds.value(u"data"_qs) == fromDemo.value(u"data"_qs));
}

// --log-sql writes one line per statement the server received, the statement
// written as the server's own log writes it (line breaks escaped alike).
void TdsCliTest::statementLogMatchesTheWire()
{
    const QString log = m_dir.filePath(u"sql.log"_qs);
    // Earlier slots sent statements to the same server. The count of statement lines taken before
    // this run lets mid(before) keep only this run's lines.
    const int before = int(m_server.logLines().filter(u"\tstatement\t"_qs).size());
    const ToolRun run = tdsRun(u"oledb"_qs, {u"--log-sql"_qs, log, u"report"_qs, u"--dept"_qs, u"010501"_qs,
                                             u"--year"_qs, u"2026"_qs, u"--month"_qs, u"01"_qs});
    QCOMPARE(run.code, 0);
    QStringList received;
    for (const QString &line : m_server.logLines().filter(u"\tstatement\t"_qs).mid(before))
        received << line.section(QLatin1Char('\t'), 3);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList logged;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        logged << line.section(u"  "_qs, 3);
    // The set-based run sends a handful of statements; every one must be logged.
    QVERIFY(received.size() >= 3);
    // A statement opened while another is read is logged when it is done.
    received.sort();
    logged.sort();
    // The sorted lists must be equal, so each received statement is logged exactly as many times
    // as it was sent.
    QCOMPARE(logged, received);
}

QTEST_GUILESS_MAIN(TdsCliTest)
#include "tst_tds_cli.moc"

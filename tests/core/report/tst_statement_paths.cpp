// The set-based read and the statements as written give the same report:
// on a small company that holds every filter case, and on every leaf
// department of the demo company for January, a middle month and December,
// at two seeds.
#include "core/database/Connection.h"
#include "core/database/CountingDatabase.h"
#include "core/report/DepartmentFigures.h"
#include "core/report/DeptTree.h"
#include "core/grid/ReportGridLayout.h"
#include "core/report/ReportTsv.h"
#include "core/report/StatisticsRun.h"
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "demo/DemoGenerator.h"
#include "IncomeCases.h"
#include "ReportCompany.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

void compareTexts(const QString &literal, const QString &setBased, const QByteArray &where)
{
    if (setBased == literal)
        return;
    const QStringList a = literal.split(QLatin1Char('\n'));
    const QStringList b = setBased.split(QLatin1Char('\n'));
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        QVERIFY2(a.at(i) == b.at(i), qPrintable(QStringLiteral("%1 line %2\nas written: %3\nset-based:  %4")
                                                    .arg(QString::fromUtf8(where))
                                                    .arg(i + 1)
                                                    .arg(a.at(i), b.at(i))));
    QCOMPARE(b.size(), a.size());
}

struct Report {
    int outcome = -1;
    QString tsv;
    QStringList messages;
};

Report report(Database &db, const QString &dept, const QString &month, StatementPath path)
{
    GridModel grid;
    RecordingMessenger messages;
    const RunResult result =
        runReportForDepartment(db, dept, QStringLiteral("2026"), month, grid, messages, RunOptions{path, nullptr});
    return {int(result.outcome), reportGridTsv(grid), messages.texts()};
}

// Returns the report of the statements as written.
Report compareBothPaths(Database &db, const QString &dept, const QString &month)
{
    const Report literal = report(db, dept, month, StatementPath::Literal);
    const Report setBased = report(db, dept, month, StatementPath::SetBased);
    const QByteArray where = (dept + QLatin1Char(' ') + month).toUtf8();
    [&] {
        QVERIFY2(setBased.outcome == literal.outcome, where.constData());
        QVERIFY2(setBased.messages == literal.messages, where.constData());
        compareTexts(literal.tsv, setBased.tsv, where);
    }();
    return literal;
}

QStringList months()
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    return out;
}

// Every filter case in one plan of 0101: the small company's claims
// (approval states, void, returned, loans, 分摊 claims, allocations) and
// kinds (NULL kind, collected on behalf, formulas), the income cases (every
// collection nature, the January rule, closed and adjusted rent rows, void
// and unvouchered invoices) and a few more: codes that differ only in
// letter case or by a trailing blank, a mapping without charge item, a rent
// row counted once per invoice item, a mapping row met twice.  (A budget
// detail whose account is not in the account system stops the report: see
// tst_report_run.)
void buildEveryFilterCase(ReportFixture &f)
{
    const auto d = &ReportFixture::day;
    const qint64 sys = buildSmallCompany(f);
    buildIncomeCases(f);
    const QString income = QStringLiteral("收入预算");
    int seq = 8;
    for (const char *code : {"4111", "4112", "4113", "4114", "4115", "4131", "4141", "4121", "4122", "4190", "4151",
                             "4161", "4171"})
        f.account(sys, Plan, seq++, QString::fromLatin1(code), QStringLiteral("收入") + QString::fromLatin1(code), income);
    f.account(sys, Plan, seq++, QStringLiteral("ab"), QStringLiteral("小写"), QStringLiteral("支出预算"));
    f.account(sys, Plan, seq++, QStringLiteral("AB"), QStringLiteral("大写"), QStringLiteral("代收代付"));
    f.account(sys, Plan, seq++, QStringLiteral("4199"), QStringLiteral("公式收入"), income, QStringLiteral("R8E+1"));

    auto inv = ReportFixture::makeInvoice(QStringLiteral("C1"), Dept, d(2026, 3, 9));
    const qint64 id = f.invoice(inv);
    f.invoiceLine(id, inv, QStringLiteral("ab"), 1);
    f.invoiceLine(id, inv, QStringLiteral("AB"), 2);
    f.invoiceLine(id, inv, QStringLiteral("5101 "), 4);
    // Charge item left empty on the line and the rent row, and a mapping
    // without charge item: the statement as written compares with ''.
    f.invoiceLine(id, inv, QStringLiteral("4151"), 8, QStringLiteral(""));
    f.rent(inv, QStringLiteral(""), QStringLiteral("202603"), 16, d(2026, 3, 9));
    f.db.insert(QStringLiteral("收款年月性质对应科目设置"), {{QStringLiteral("对应科目代号"), QStringLiteral("4151")},
                                                         {QStringLiteral("性质"), QStringLiteral("收当年")},
                                                         {QStringLiteral("收费项目代号"), QVariant()}});
    // Two items of one charge on one invoice: the rent row counts twice.
    f.invoiceLine(id, inv, QStringLiteral("4161"), 32, QStringLiteral("L5"), 0, QStringLiteral("物业费"));
    f.invoiceLine(id, inv, QStringLiteral("4161"), 64, QStringLiteral("L5"), 0, QStringLiteral("车位费"));
    f.rent(inv, QStringLiteral("L5"), QStringLiteral("202603"), 128, d(2026, 3, 9));
    f.rent(inv, QStringLiteral("L5"), QStringLiteral("202512"), 256, d(2026, 1, 9));
    f.mapping(QStringLiteral("4161"), QStringLiteral("收当年"), QStringLiteral("L5"));
    f.mapping(QStringLiteral("4171"), QStringLiteral("收历年"), QStringLiteral("L5"));
    f.mapping(QStringLiteral("4171"), QStringLiteral("收历年"), QStringLiteral("L5"));
    // Another department's rent of the same charge item.
    auto other = ReportFixture::makeInvoice(QStringLiteral("C2"), QStringLiteral("02"), d(2026, 3, 9));
    f.invoiceLine(f.invoice(other), other, QStringLiteral("4161"), 512, QStringLiteral("L5"));
    f.rent(other, QStringLiteral("L5"), QStringLiteral("202603"), 1024, d(2026, 3, 9));
}

} // namespace

class StatementPathsTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    std::unique_ptr<Database> conn;

private Q_SLOTS:
    void initTestCase()
    {
        buildEveryFilterCase(f);
        conn = f.db.open();
    }

    void everyFilterCase_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("month");
        for (const QString &month : months())
            QTest::newRow(qPrintable(QStringLiteral("0101 ") + month)) << Dept << month;
        // No plan, a plan under review, sub-departments: the same message.
        QTest::newRow("no plan") << "0103" << "03";
        QTest::newRow("plan under review") << "0102" << "03";
        QTest::newRow("sub-departments") << "01" << "03";
    }
    void everyFilterCase()
    {
        QFETCH(QString, dept);
        QFETCH(QString, month);
        compareBothPaths(*conn, dept, month);
    }

    // The cases the set-based read must not lose: worked out by hand for March.
    void figuresOfTheExtraCases_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("monthly");
        QTest::addColumn<QString>("yearToDate");
        QTest::newRow("mapping without charge item meets the empty charge item") << 18 << "16.00" << "16.00";
        QTest::newRow("rent row once per invoice item") << 19 << "256.00" << "256.00";
        QTest::newRow("a mapping row met twice counts twice") << 20 << "0.00" << "1024.00";
        QTest::newRow("lower-case code: its own line only") << 21 << "-1.00" << "-1.00";
        QTest::newRow("upper-case code, collected on behalf") << 22 << "2.00" << "2.00";
    }
    void figuresOfTheExtraCases()
    {
        QFETCH(int, row);
        QFETCH(QString, monthly);
        QFETCH(QString, yearToDate);
        GridModel grid;
        RecordingMessenger messages;
        runReportForDepartment(*conn, Dept, QStringLiteral("2026"), QStringLiteral("03"), grid, messages);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(grid.TextMatrix(row, 4), monthly);
        QCOMPARE(grid.TextMatrix(row, 5), yearToDate);
    }

    // Two budget details on one grid row: which one the report shows is the
    // database's order, so the statements as written decide.  The account
    // system lists the code twice, so every detail still lands on a row of
    // its own account (otherwise the run stops, see tst_report_run).
    void sharedSequenceUsesTheStatements()
    {
        ReportFixture g;
        const qint64 sys = buildSmallCompany(g);
        g.systemAccount(sys, 8, QStringLiteral("7001"), QStringLiteral("其他"));
        g.systemAccount(sys, 9, QStringLiteral("7001"), QStringLiteral("其他"));
        g.budgetDetail(Plan, 8, QStringLiteral("7001"), QStringLiteral("支出预算"), QVariant(), 0);
        g.budgetDetail(Plan, 8, QStringLiteral("7001"), QStringLiteral("收入预算"), QVariant(), 0);
        auto db = g.db.open();
        compareBothPaths(*db, Dept, QStringLiteral("03"));
        CountingDatabase counting(*db);
        report(counting, Dept, QStringLiteral("03"), StatementPath::SetBased);
        const int setBased = counting.count();
        counting.reset();
        report(counting, Dept, QStringLiteral("03"), StatementPath::Literal);
        QCOMPARE(setBased, counting.count() + 1); // the set-based read, then the statements
    }

    // The window's setting: only "literal" chooses the statements as written.
    void settingText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("literal");
        QTest::newRow("literal") << "literal" << true;
        QTest::newRow("any letter case, blanks around") << " Literal " << true;
        QTest::newRow("absent") << "" << false;
        QTest::newRow("another word") << "set-based" << false;
        QTest::newRow("a longer word") << "literally" << false;
    }
    void settingText()
    {
        QFETCH(QString, text);
        QFETCH(bool, literal);
        QCOMPARE(statementPathFromText(text) == StatementPath::Literal, literal);
    }

    void demoCompany_data()
    {
        QTest::addColumn<int>("seed");
        QTest::newRow("seed 1") << 1;
        QTest::newRow("seed 2") << 2;
    }
    void demoCompany()
    {
        QFETCH(int, seed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
        demo::createDemoDatabase(path, 1, quint32(seed), 2026);
        auto db = openDatabase(sqliteConnectionString(path));
        const QVector<DeptNode> nodes = 部门树加载(readDepartmentList(*db, true, QString()), true);
        QList<DeptNode> leaves;
        for (const DeptNode &node : nodes)
            if (!node.hasChildren)
                leaves.append(node);
        QVERIFY(leaves.size() > 10);
        for (const QString &month : {QStringLiteral("01"), QStringLiteral("06"), QStringLiteral("12")}) {
            QHash<QString, QString> literal;
            for (const DeptNode &node : leaves) {
                literal.insert(node.code, compareBothPaths(*db, node.code, month).tsv);
                if (QTest::currentTestFailed())
                    return;
            }
            // The month-end batch: one read for every department, then each
            // report from it without sending a statement itself.
            QStringList codes;
            for (const DeptNode &node : leaves)
                codes.append(node.code);
            const ReportPeriod period{QStringLiteral("2026"), month};
            const SharedFigures shared = readSharedFigures(*db, codes, period);
            for (const DeptNode &node : leaves) {
                CountingDatabase counting(*db);
                GridModel grid;
                报表表格初始化(grid);
                RecordingMessenger messages;
                StatisticsObserver silent;
                const RunResult result = runStatistics(counting, grid, messages, ReportTarget{node.code, node.name, false},
                                                       period, silent, RunOptions{StatementPath::SetBased, &shared});
                compareTexts(literal.value(node.code), reportGridTsv(grid), "shared " + node.code.toUtf8());
                if (QTest::currentTestFailed())
                    return;
                if (result.outcome == RunOutcome::Completed)
                    QCOMPARE(counting.count(), 0); // plan, accounts and budgets were read ahead too
            }
        }
    }
};

QTEST_GUILESS_MAIN(StatementPathsTest)
#include "tst_statement_paths.moc"

// kestrova-report detail: the report run for the account's row, then the
// listing, printed as tab-separated lines.
#include "ReportFixture.h"

#include "ReportTool.h"
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// exitCode starts at -1 so that an Outcome the tool never filled in cannot pass as a successful
// run; lines holds standard output cut into lines and err holds the error text unchanged.
struct Outcome {
    int exitCode = -1;
    QStringList lines;
    QString err;
};

// Drops one trailing newline before splitting, so "a\nb\n" becomes ["a", "b"] with no empty last
// element, and empty output becomes an empty list rather than [""], which errors() relies on when
// it checks that nothing was printed.
Outcome runTool(const QStringList &args)
{
    const ToolRun run = runReportTool(args);
    Outcome o;
    o.exitCode = run.code;
    QString out = run.out;
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    o.lines = out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
    o.err = run.err;
    return o;
}

// The column header is compared verbatim as the first line of every listing, including the padding
// spaces inside each tab-separated caption.
const QString kHeader = QStringLiteral("序  \t单据类别  \t单据编号    \t科目代号    \t科目名称  \t日期  \t摘要  \t执行数明细  \t备注  ");

} // namespace

class DetailCommandTest : public QObject {
    Q_OBJECT
    ReportFixture m_f;

    // Arguments for a detail run on department D01 in 2026 with the fixture's database. Only the
    // account and the month vary, and errors_data uses the month to feed an invalid value.
    QStringList base(const QString &account, const QString &month = QStringLiteral("03"))
    {
        return {QStringLiteral("--db"), m_f.db.path(), QStringLiteral("detail"), QStringLiteral("--dept"),
                QStringLiteral("D01"), QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--month"),
                month, QStringLiteral("--account"), account};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every case starts the external tool, so a missing or non-executable binary fails the
        // whole class here, before any data is seeded.
        QVERIFY(QFileInfo(qEnvironmentVariable("KESTROVA_REPORT_BIN")).isExecutable());
        m_f.department(QStringLiteral("D01"), QStringLiteral("一部"));
        const qint64 system = m_f.plan(QStringLiteral("P1"), QStringLiteral("D01"), QStringLiteral("2026"));
        m_f.account(system, QStringLiteral("P1"), 1, QStringLiteral("6601"), QStringLiteral("办公费"),
                    QStringLiteral("支出预算"));
        m_f.account(system, QStringLiteral("P1"), 2, QStringLiteral("4001"), QStringLiteral("物业收入"),
                    QStringLiteral("收入预算"));
        // One Claim is reused for both documents: BX-1 (100, paid 10 March) and then BX-2 (20,
        // paid 10 February). Only BX-1 falls in month 03, while both count toward the year to
        // date.
        ReportFixture::Claim c;
        c.dept = QStringLiteral("D01");
        c.account = QStringLiteral("6601");
        c.amount = 100;
        c.paid = ReportFixture::day(2026, 3, 10);
        c.number = QStringLiteral("BX-1");
        m_f.claim(c);
        c.amount = 20;
        c.paid = ReportFixture::day(2026, 2, 10);
        c.number = QStringLiteral("BX-2");
        m_f.claim(c);
        // A personnel amount of 5 on 20 March on the same account gives the listing its second
        // row.
        m_f.personnel(QStringLiteral("D01"), QStringLiteral("6601"), 5, ReportFixture::day(2026, 3, 20));
    }

    void monthlyListing()
    {
        const Outcome o = runTool(base(QStringLiteral("6601")));
        QCOMPARE(o.exitCode, 0);
        // The monthly total is BX-1 plus the personnel amount, 100 + 5 = 105. The February claim
        // is left out, and each document number is printed with a leading space.
        QCOMPARE(o.lines, (QStringList{
                              kHeader,
                              "1\t报销单据\t BX-1\t6601\t办公费\t2026-03-10\t\t100.00\t报销",
                              "2\t人事预算\t D01\t6601\t办公费\t2026-03-20\t\t5.00\t人事",
                              "\t月度执行数\t\t\t\t\t\t105.00\t",
                              "月度执行数计算公式： 报销费用 + 人事费用 + 收入凭证借方 + 物资领用 - 收入",
                          }));
    }

    void yearToDateListing()
    {
        // With --ytd the February claim joins the listing, giving six lines: the header, three
        // rows with BX-2 first by date, the total 20 + 100 + 5 = 125, and the formula line.
        const Outcome o = runTool(base(QStringLiteral("6601")) << QStringLiteral("--ytd"));
        QCOMPARE(o.exitCode, 0);
        QCOMPARE(o.lines.size(), 6);
        QCOMPARE(o.lines.at(1), QStringLiteral("1\t报销单据\t BX-2\t6601\t办公费\t2026-02-10\t\t20.00\t报销"));
        QCOMPARE(o.lines.at(4), QStringLiteral("\t执行数\t\t\t\t\t\t125.00\t"));
        QCOMPARE(o.lines.at(5),
                 QStringLiteral("执行数计算公式： 报销费用 +分摊费用+ 人事费用 + 收入凭证借方 + 物资领用 - 收入"));
    }

    void noDocumentsPrintsHeaderAndDesignedLine()
    {
        // Account 4001 is in the report but has no documents, so the output is the header followed
        // by the bare formula caption, with no rows and no total.
        const Outcome o = runTool(base(QStringLiteral("4001")));
        QCOMPARE(o.exitCode, 0);
        QCOMPARE(o.lines, (QStringList{kHeader, QStringLiteral("月度执行数计算公式")}));
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Exit code 1 marks a lookup failure (an account or department the report lacks), and 2
        // marks a usage error: no --account, or month 13.
        QTest::newRow("account not in the report") << base(QStringLiteral("9999")) << 1;
        QTest::newRow("missing account")
            << QStringList{"detail", "--dept", "D01", "--year", "2026", "--month", "03"} << 2;
        QTest::newRow("bad month") << base(QStringLiteral("6601"), QStringLiteral("13")) << 2;
        QTest::newRow("unknown department")
            << QStringList{"--db", m_f.db.path(), "detail", "--dept", "X9", "--year", "2026", "--month", "03",
                           "--account", "6601"}
            << 1;
    }
    // Every failing case must leave standard output empty and put some message on the error
    // stream.
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        const Outcome o = runTool(args);
        QCOMPARE(o.exitCode, exitCode);
        QVERIFY(o.lines.isEmpty());
        QVERIFY(!o.err.trimmed().isEmpty());
    }
};

QTEST_GUILESS_MAIN(DetailCommandTest)
#include "tst_detail_command.moc"

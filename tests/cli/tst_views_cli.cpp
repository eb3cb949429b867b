// kestrova-report pace|compare|trend on a small company: the TSV columns, the
// worksheets read back with openpyxl, and the trend chart drawn by LibreOffice.
#include "PdfProbe.h"
#include "ReportFixture.h"
#include "ReportTool.h"
#include "WorkbookProbe.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// The only department in the fixture. period() and the batch sheet name "0101 锦绣花园" are built from
// it.
const QString Dept = QStringLiteral("0101");

// Every claim is dated the 5th of its month and charged to Dept.
void claimIn(ReportFixture &f, const QString &account, double amount, int y, int m)
{
    f.paidClaim(Dept, account, amount, ReportFixture::day(y, m, 5));
}

// 5101 spends ahead of the calendar (600 of 1200 by March), 4101 earns behind
// it (1200 of 12000); last year only 5101 existed.
void buildCompany(ReportFixture &f)
{
    // A null QVariant passed for the kind or formula argument that an account does not use.
    const QVariant none;
    f.department(Dept, QStringLiteral("锦绣花园"));
    const qint64 now = f.plan(QStringLiteral("P2026"), Dept, QStringLiteral("2026"));
    // P2026 has three accounts: 5101 budgeted at 1200, 4101 at 12000, and 8001 with formula
    // R2E-R1E and budget 0. The TSV tests expect a header plus three rows.
    f.account(now, QStringLiteral("P2026"), 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), none, 1200);
    f.account(now, QStringLiteral("P2026"), 2, QStringLiteral("4101"), QStringLiteral("物业费"), QStringLiteral("收入预算"), none, 12000);
    f.account(now, QStringLiteral("P2026"), 3, QStringLiteral("8001"), QStringLiteral("结余"), none, QStringLiteral("R2E-R1E"), 0);
    const qint64 before = f.plan(QStringLiteral("P2025"), Dept, QStringLiteral("2025"));
    f.account(before, QStringLiteral("P2025"), 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), none, 1000);
    // For 5101, 100 + 200 + 300 = 600 by March 2026, against 50 in March 2025. This gives
    // compare's 300 against 50, a change of 250, or 500.00%, and a cumulative 600 against 50, a
    // change of 550, or 1100.00%.
    claimIn(f, QStringLiteral("5101"), 100, 2026, 1);
    claimIn(f, QStringLiteral("5101"), 200, 2026, 2);
    claimIn(f, QStringLiteral("5101"), 300, 2026, 3);
    claimIn(f, QStringLiteral("5101"), 50, 2025, 3);
    // Each invoice is stored first, and its line is attached with the id f.invoice returns. For
    // 4101 that is 500 in January and 700 in March, 1200 in all.
    auto jan = ReportFixture::makeInvoice(QStringLiteral("F1"), Dept, ReportFixture::day(2026, 1, 9));
    f.invoiceLine(f.invoice(jan), jan, QStringLiteral("4101"), 500);
    auto mar = ReportFixture::makeInvoice(QStringLiteral("F3"), Dept, ReportFixture::day(2026, 3, 9));
    f.invoiceLine(f.invoice(mar), mar, QStringLiteral("4101"), 700);
}

// Pixels close to a colour.
int pixelsNear(const QImage &image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 24 && qAbs(c.green() - colour.green()) < 24
                && qAbs(c.blue() - colour.blue()) < 24)
                ++n;
        }
    return n;
}

} // namespace

// One fixture database, built in initTestCase, serves every slot. Each slot writes its files under
// dir.
class ViewsCliTest : public QObject {
    Q_OBJECT

private:
    ReportFixture f;
    QTemporaryDir dir;

    ToolRun tool(const QStringList &args)
    {
        // Every command gets the fixture's SQLite path through --db in front of its own arguments.
        return runReportTool(QStringList{QStringLiteral("--db"), f.db.path()} + args);
    }
    QStringList period() const
    {
        // Department 0101 in March 2026. The six arguments are appended to the short rows in
        // badArguments.
        return {QStringLiteral("--dept"), Dept, QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--month"),
                QStringLiteral("03")};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        buildCompany(f);
    }

    void tsv_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("firstRow");
        // 600 of 1200 is 50.00%. The 25.00% pace is 3 of 12 months. The other accounts come after
        // this first row.
        QTest::newRow("pace") << "pace" << QStringList{}
                              << "序\t科目代号\t科目名称\t本年累计执行数\t本年预算计划数\t预算余额\t执行比例\t序时进度\t进度提示\t备注"
                              << "1\t5101\t办公费\t600.00\t1200.00\t600.00\t50.00%\t25.00%\t超序时进度\t支出预算";
        QTest::newRow("compare") << "compare" << QStringList{}
                                 << "序\t科目代号\t科目名称\t本月执行数\t上年同月执行数\t同比增减额\t同比增减%\t本年累计执行数\t上年同期累计数\t累计增减额\t累计增减%\t备注"
                                 << "1\t5101\t办公费\t300.00\t50.00\t250.00\t500.00%\t600.00\t50.00\t550.00\t1100.00%\t支出预算";
        QTest::newRow("trend") << "trend" << QStringList{}
                               << "序\t科目代号\t科目名称\t一月\t二月\t三月\t本年累计执行数\t本年预算计划数\t备注"
                               << "1\t5101\t办公费\t100.00\t200.00\t300.00\t600.00\t1200.00\t支出预算";
        // The statements as written give the same figures, last year's included.
        QTest::newRow("compare, statements as written")
            << "compare" << QStringList{"--literal"}
            << "序\t科目代号\t科目名称\t本月执行数\t上年同月执行数\t同比增减额\t同比增减%\t本年累计执行数\t上年同期累计数\t累计增减额\t累计增减%\t备注"
            << "1\t5101\t办公费\t300.00\t50.00\t250.00\t500.00%\t600.00\t50.00\t550.00\t1100.00%\t支出预算";
        // Without --to-december the month columns stop at the requested March. With it, April to
        // December follow as 0.00.
        QTest::newRow("trend to December") << "trend" << QStringList{"--to-december"}
                                           << "序\t科目代号\t科目名称\t一月\t二月\t三月\t四月\t五月\t六月\t七月\t八月\t九月\t十月\t十一月\t十二月\t本年累计执行数\t本年预算计划数\t备注"
                                           << "1\t5101\t办公费\t100.00\t200.00\t300.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t600.00\t1200.00\t支出预算";
    }
    void tsv()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, extra);
        QFETCH(QString, header);
        QFETCH(QString, firstRow);
        const ToolRun run = tool(QStringList{view} + period() + extra);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One header line plus one row for each of the three accounts in P2026.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), header);
        QCOMPARE(lines.at(1), firstRow);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        // The first two rows have three arguments, so period() is appended to them. The no-month
        // row has exactly five and stays without --month. The batch row has nine.
        QTest::newRow("png without an account") << QStringList{"trend", "--png", "x.png"};
        QTest::newRow("chart is the trend's") << QStringList{"pace", "--chart", "5101"};
        QTest::newRow("no month") << QStringList{"compare", "--dept", "0101", "--year", "2026"};
        QTest::newRow("batch of no view") << QStringList{"batch", "--year", "2026", "--month", "03", "--xlsx", "b.xlsx", "--view", "report"};
    }
    void badArguments()
    {
        QFETCH(QStringList, args);
        // The threshold of 5 is what keeps the no-month row without period()'s --month.
        if (args.size() < 5)
            args += period();
        // A wrong command line writes nothing.
        const ToolRun run = tool(args);
        // Usage errors exit with 2, unlike the unknown chart account below, which exits with 1.
        QCOMPARE(run.code, 2);
        QVERIFY(run.out.isEmpty());
    }

    void unknownChartAccountWritesNothing()
    {
        const QString path = dir.filePath(QStringLiteral("none.xlsx"));
        const ToolRun run = tool(QStringList{QStringLiteral("trend")} + period()
                                 + QStringList{QStringLiteral("--xlsx"), path, QStringLiteral("--chart"), QStringLiteral("9999")});
        // The error must name the account, and the workbook must not exist, so the account is
        // checked before anything is written.
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.contains(QStringLiteral("9999")));
        QVERIFY(!QFile::exists(path));
    }

    // The three views in one workbook, read back by openpyxl.
    void workbook()
    {
        const QString path = dir.filePath(QStringLiteral("views.xlsx"));
        // All three runs write into the same path; each adds its own sheet, in run order.
        for (const QString &view : {QStringLiteral("pace"), QStringLiteral("compare"), QStringLiteral("trend")}) {
            QStringList args = QStringList{view} + period() + QStringList{QStringLiteral("--xlsx"), path};
            if (view == QLatin1String("trend"))
                args += QStringList{QStringLiteral("--chart"), QStringLiteral("4101")};
            const ToolRun run = tool(args);
            QVERIFY2(run.code == 0, qPrintable(run.err));
        }
        QString error;
        const QJsonObject dump = probe::dump(path, &error);
        QVERIFY2(!dump.isEmpty(), qPrintable(error));
        QCOMPARE(probe::strings(dump[QStringLiteral("sheets")]),
                 (QStringList{QStringLiteral("执行进度"), QStringLiteral("同比"), QStringLiteral("月度趋势")}));

        const QString pace = QStringLiteral("执行进度");
        QCOMPARE(probe::cellValue(dump, pace, QStringLiteral("A1")).toString(), QStringLiteral("部门：锦绣花园"));
        // Row 5 holds 5101 (600 of 1200, ahead of 25%) and row 6 holds 4101 (1200 of 12000, behind
        // it). The fills are checked on G5 and I6, and H5 must have none.
        QCOMPARE(probe::cellValue(dump, pace, QStringLiteral("I5")).toString(), QStringLiteral("超序时进度"));
        QCOMPARE(probe::cellOf(dump, pace, QStringLiteral("G5"))[QStringLiteral("fill")].toString(), QStringLiteral("FFFFC7CE"));
        QCOMPARE(probe::cellValue(dump, pace, QStringLiteral("I6")).toString(), QStringLiteral("低于序时进度"));
        QCOMPARE(probe::cellOf(dump, pace, QStringLiteral("I6"))[QStringLiteral("fill")].toString(), QStringLiteral("FFFFEB9C"));
        QVERIFY(probe::cellOf(dump, pace, QStringLiteral("H5"))[QStringLiteral("fill")].isNull());
        // The cell holds the fraction 0.5, where the TSV shows 50.00%.
        QCOMPARE(probe::cellValue(dump, pace, QStringLiteral("G5")).toDouble(), 0.5);

        const QString compare = QStringLiteral("同比");
        QCOMPARE(probe::cellValue(dump, compare, QStringLiteral("E5")).toDouble(), 50.0);
        QVERIFY(probe::cellValue(dump, compare, QStringLiteral("E6")).isNull()); // 4101 was not in last year's plan

        const QString trend = QStringLiteral("月度趋势");
        // The trend sheet has exactly one chart, for the account given with --chart.
        const QJsonArray charts = dump[QStringLiteral("data")][trend][QStringLiteral("charts")].toArray();
        QCOMPARE(charts.size(), 1);
        const QJsonObject chart = charts.at(0).toObject();
        QCOMPARE(chart[QStringLiteral("title")].toString(), QStringLiteral("4101 物业费 月度执行情况"));
        const QJsonArray series = chart[QStringLiteral("series")].toArray();
        // Four series. Only the first two are checked for their kind, bar then line.
        QCOMPARE(series.size(), 4);
        QCOMPARE(series.at(0)[QStringLiteral("kind")].toString(), QStringLiteral("BarChart"));
        QCOMPARE(series.at(1)[QStringLiteral("kind")].toString(), QStringLiteral("LineChart"));
        // Grid rows 4..7, a blank row, then the account's figures from row 9.
        QCOMPARE(series.at(0)[QStringLiteral("values")].toString(), QStringLiteral("'月度趋势'!$B$10:$D$10"));
        QCOMPARE(series.at(0)[QStringLiteral("categories")].toString(), QStringLiteral("'月度趋势'!$B$9:$D$9"));
        QCOMPARE(probe::cellValue(dump, trend, QStringLiteral("A10")).toString(), QStringLiteral("月度执行数"));
        QCOMPARE(probe::cellValue(dump, trend, QStringLiteral("B10")).toDouble(), 500.0);
        QCOMPARE(probe::cellValue(dump, trend, QStringLiteral("D10")).toDouble(), 700.0);
        // 500 + 700 = 1200 by March.
        QCOMPARE(probe::cellValue(dump, trend, QStringLiteral("D11")).toDouble(), 1200.0); // cumulative
        QCOMPARE(probe::cellValue(dump, trend, QStringLiteral("B12")).toDouble(), 12000.0); // budget
        // 12000 × 2 / 12 = 2000 for February.
        QCOMPARE(probe::cellValue(dump, trend, QStringLiteral("C13")).toDouble(), 2000.0); // calendar pace, February
    }

    // The batch writes the view for each department; writing it again into
    // the same file replaces each sheet's chart instead of piling up parts.
    void batchWritesTheViewAgain()
    {
        const QString path = dir.filePath(QStringLiteral("batch.xlsx"));
        for (const QString &month : {QStringLiteral("03"), QStringLiteral("04")}) {
            // March, then April, into the same file. The April run's grid reaches 四月 in column G.
            const ToolRun run = tool({QStringLiteral("batch"), QStringLiteral("--year"), QStringLiteral("2026"),
                                      QStringLiteral("--month"), month, QStringLiteral("--xlsx"), path,
                                      QStringLiteral("--view"), QStringLiteral("trend")});
            QVERIFY2(run.code == 0, qPrintable(run.err));
        }
        QString error;
        const QJsonObject dump = probe::dump(path, &error);
        QVERIFY2(!dump.isEmpty(), qPrintable(error));
        const QString sheet = QStringLiteral("0101 锦绣花园");
        // A contents sheet plus the department's sheet; the second run adds no sheets.
        QCOMPARE(probe::strings(dump[QStringLiteral("sheets")]), (QStringList{QStringLiteral("目录"), sheet}));
        QCOMPARE(probe::cellValue(dump, sheet, QStringLiteral("G4")).toString(), QStringLiteral("四月"));
        QCOMPARE(dump[QStringLiteral("data")][sheet][QStringLiteral("charts")].toArray().size(), 1);
        const QStringList parts = dump[QStringLiteral("parts")].toObject().keys();
        QCOMPARE(parts.filter(QStringLiteral("xl/charts/")).size(), 1);
        // Exactly one chart part and two drawing parts remain after the second write.
        QCOMPARE(parts.filter(QStringLiteral("xl/drawings/")).size(), 2); // the drawing and its relationships
    }

    // --pdf prints the view as its worksheet shows it: the marker column and
    // the marks' fills are on the page; with --xlsx both are written.
    void pdfOfTheView()
    {
        // The page checks need poppler-utils; without them the slot is skipped rather than failed.
        if (!pdfprobe::toolsPresent())
            QSKIP("poppler-utils are missing");
        const QString pdf = dir.filePath(QStringLiteral("pace.pdf"));
        const QString xlsx = dir.filePath(QStringLiteral("pace-and-pdf.xlsx"));
        const ToolRun run = tool(QStringList{QStringLiteral("pace")} + period()
                                 + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--xlsx"), xlsx});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(QFileInfo(xlsx).isFile());
        QCOMPARE(pdfprobe::info(pdf).pages, 1);
        const QString text = pdfprobe::text(pdf);
        for (const QString &expected : {QStringLiteral("部门：锦绣花园"), QStringLiteral("序时进度"),
                                        QStringLiteral("超序时进度"), QStringLiteral("低于序时进度")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing from:\n") + text));
        // renderPages writes pace-page-1.png from the prefix and returns the page count.
        QCOMPARE(pdfprobe::renderPages(pdf, dir.filePath(QStringLiteral("pace-page"))), 1);
        const QImage page(dir.filePath(QStringLiteral("pace-page-1.png")));
        QVERIFY(!page.isNull());
        // The same colours as the workbook fills FFFFC7CE and FFFFEB9C, without the leading alpha
        // byte. More than 20 pixels within tolerance count as printed.
        QVERIFY2(pixelsNear(page, QColor(0xFF, 0xC7, 0xCE)) > 20, "the ahead-of-calendar fill is not printed");
        QVERIFY2(pixelsNear(page, QColor(0xFF, 0xEB, 0x9C)) > 20, "the behind-calendar fill is not printed");
    }

    // The batch of a view computes like the single command: with the
    // statements as written or read ahead for every department, the same cells.
    void batchOfAViewAgreesWithTheStatementsAsWritten()
    {
        QJsonObject dumps[2];
        const QString paths[2] = {dir.filePath(QStringLiteral("batch-set.xlsx")), dir.filePath(QStringLiteral("batch-literal.xlsx"))};
        for (int i = 0; i < 2; ++i) {
            QStringList args{QStringLiteral("batch"), QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--month"),
                             QStringLiteral("03"), QStringLiteral("--xlsx"), paths[i], QStringLiteral("--view"),
                             QStringLiteral("compare")};
            // The second batch repeats the first with --literal.
            if (i == 1)
                args << QStringLiteral("--literal");
            const ToolRun run = tool(args);
            QVERIFY2(run.code == 0, qPrintable(run.err));
            QString error;
            dumps[i] = probe::dump(paths[i], &error);
            QVERIFY2(!dumps[i].isEmpty(), qPrintable(error));
        }
        const QString sheet = QStringLiteral("0101 锦绣花园");
        // Last year's March for 5101 is 50, as in the single compare. This shows the batch carries
        // real figures before the whole cell maps are compared.
        QCOMPARE(probe::cellValue(dumps[0], sheet, QStringLiteral("E5")).toDouble(), 50.0);
        QCOMPARE(dumps[0][QStringLiteral("data")][sheet][QStringLiteral("cells")],
                 dumps[1][QStringLiteral("data")][sheet][QStringLiteral("cells")]);
    }

    // LibreOffice opens the trend workbook and draws the chart: the blue of
    // the monthly bars and the orange of the cumulative line are on the page.
    void libreOfficeDrawsTheChart()
    {
        const QString path = dir.filePath(QStringLiteral("chart.xlsx"));
        const ToolRun run = tool(QStringList{QStringLiteral("trend")} + period()
                                 + QStringList{QStringLiteral("--xlsx"), path, QStringLiteral("--chart"), QStringLiteral("5101")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QString log;
        // Returns the path of the rendered page, or an empty string with LibreOffice's output in
        // log.
        const QString png = probe::libreOfficePng(path, dir.path(), &log);
        QVERIFY2(!png.isEmpty(), qPrintable(log));
        const QImage page(png);
        QVERIFY(!page.isNull());
        // To look at the page: KESTROVA_KEEP_PICTURES=<folder>.
        if (const QString keep = qEnvironmentVariable("KESTROVA_KEEP_PICTURES"); !keep.isEmpty())
            QFile::copy(png, keep + QStringLiteral("/trend-chart-libreoffice.png"));
        // The thresholds are pixel counts within pixelsNear's tolerance: more than 200 for the
        // bars and more than 50 for the thinner line.
        QVERIFY2(pixelsNear(page, QColor(0x44, 0x72, 0xC4)) > 200, "no bars drawn");
        QVERIFY2(pixelsNear(page, QColor(0xED, 0x7D, 0x31)) > 50, "no cumulative line drawn");
    }
};

QTEST_MAIN(ViewsCliTest)
#include "tst_views_cli.moc"

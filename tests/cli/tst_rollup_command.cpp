// kestrova-report rollup and the roll-up sheets of the batch, on the small
// company of the roll-up tests.
#include "ReportTool.h"
#include "RollupCompany.h"
#include "PdfProbe.h"
#include "WorkbookProbe.h"

#include "core/grid/GridModel.h"
#include "core/report/ReportTsv.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupRun.h"
#include "core/workbook/BatchExport.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
using namespace kestrova::testing::rollup;

namespace {

// Builds in process the output the rollup command should print for dept over the fixture's Year
// and Month: leaf reports are computed by StatisticsLeafReports, summed into a grid by runRollup,
// and then rendered as TSV.
QString rollupTsv(Database &db, const QString &dept)
{
    StatisticsLeafReports reports(db, ReportPeriod{Year, Month});
    GridModel grid;
    runRollup(db, dept, RollupAccess{true, QString()}, reports, grid);
    return reportGridTsv(grid);
}

} // namespace

class RollupCommandTest : public QObject {
    Q_OBJECT

private:
    // Built once in initTestCase. The tool opens the file itself through f.db.path(), while conn
    // serves the in-process comparisons.
    ReportFixture f;
    std::unique_ptr<Database> conn;
    QTemporaryDir dir;

    // `more` is added after the period, for example {"--xlsx", file}.
    ToolRun rollup(const QString &dept, const QStringList &more = {})
    {
        return runReportTool(QStringList{QStringLiteral("--db"), f.db.path(), QStringLiteral("rollup"),
                                         QStringLiteral("--dept"), dept, QStringLiteral("--year"), Year,
                                         QStringLiteral("--month"), Month}
                             + more);
    }

private Q_SLOTS:
    void initTestCase()
    {
        buildRollupCompany(f);
        // The company must be built before the file is opened.
        conn = f.db.open();
    }

    void printsTheRollupAndTheDepartmentsLeftOut()
    {
        const ToolRun run = rollup(Company);
        // Status 3 means the roll-up was written but some departments were left out; 0 means every
        // one was summed.
        QCOMPARE(run.code, 3); // written, with departments left out
        QCOMPARE(run.out, rollupTsv(*conn, Company));
        // Seven lines on stdout. The two departments left out appear only on stderr, one line
        // each, in the order shown.
        QCOMPARE(run.out.count(QLatin1Char('\n')), 7);
        QCOMPARE(run.err, QStringLiteral("未计入汇总：010202 梧桐苑（没有已审批的预算计划）\n"
                                         "未计入汇总：0103 新城（预算计划尚未审批）\n"));
    }

    // Every department below summed: status 0, nothing on stderr.
    void everyDepartmentSummed()
    {
        // Every leaf below SubRegion has an approved plan, so none is reported.
        const ToolRun run = rollup(SubRegion);
        QCOMPARE(run.code, 0);
        QCOMPARE(run.err, QString());
        QVERIFY(!run.out.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");
        const QStringList period{QStringLiteral("--year"), Year, QStringLiteral("--month"), Month};
        // Refusals about the data end with status 1; argument errors such as a missing --dept or
        // month 13 end with 2.
        QTest::newRow("unknown department") << (QStringList{"--dept", "77"} + period) << 1
                                            << QStringLiteral("部门【77】不在当前的部门列表中。");
        QTest::newRow("nothing to sum") << (QStringList{"--dept", NoPlanLeaf} + period) << 1
                                        << QStringLiteral("部门【梧桐苑】没有可以汇总的部门报表。");
        QTest::newRow("no department") << period << 2 << QStringLiteral("rollup 需要 --dept CODE");
        QTest::newRow("bad month") << QStringList{"--dept", Company, "--year", Year, "--month", "13"} << 2
                                   << QStringLiteral("--month 必须是 01 到 12");
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, err);
        // Args come straight after "rollup", so the "no department" row really omits --dept.
        const ToolRun run = runReportTool(QStringList{QStringLiteral("--db"), f.db.path(), QStringLiteral("rollup")} + args);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    void printoutWithoutDisplay()
    {
        // The PDF is read back with the poppler tools; without them the test is skipped, not
        // failed.
        if (!pdfprobe::toolsPresent())
            QSKIP("poppler-utils is not installed");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no display and no platform set, the run shows that the PDF is made without a
        // display server.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        const QString pdf = dir.filePath(QStringLiteral("rollup.pdf"));
        const ToolRun run = runReportTool({QStringLiteral("--db"), f.db.path(), QStringLiteral("rollup"), QStringLiteral("--dept"),
                                           Company, QStringLiteral("--year"), Year, QStringLiteral("--month"), Month,
                                           QStringLiteral("--pdf"), pdf},
                                          env);
        // Company still leaves two departments out, so 3 is expected even though the PDF is
        // written. With --pdf, stdout stays empty.
        QVERIFY2(run.code == 3, qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(pdfprobe::info(pdf).pages >= 1);
        const QString text = pdfprobe::text(pdf);
        QVERIFY2(text.contains(QStringLiteral("部门：总公司（汇总3个部门）")), qPrintable(text));
        // The rows shown: the collected-on-behalf account and the formula row.
        QVERIFY2(text.contains(QStringLiteral("82.90")) && text.contains(QStringLiteral("75.95")), qPrintable(text));
    }

    void workbookSheetAndBatch()
    {
        const QString file = dir.filePath(QStringLiteral("rollup.xlsx"));
        // Region leaves 010202 out, so status 3 here too.
        const ToolRun run = rollup(Region, {QStringLiteral("--xlsx"), file});
        QVERIFY2(run.code == 3, qPrintable(run.err));
        const QJsonObject single = probe::dump(file);
        const QString sheet = QStringLiteral("月度Orvanta汇总");
        QCOMPARE(probe::cellValue(single, sheet, QStringLiteral("A1")).toString(),
                 QStringLiteral("部门：华东区域（汇总2个部门）"));
        // Rows A1 and A2 hold the department title and the period, for example 统计年月:202603.
        QCOMPARE(probe::cellValue(single, sheet, QStringLiteral("A2")).toString(), QStringLiteral("统计年月:202603"));

        // The batch: roll-ups of the company and of each region first, then
        // the leaves; each roll-up sheet holds what the single export holds
        // and then the line of the departments left out.
        const QString batchFile = dir.filePath(QStringLiteral("batch.xlsx"));
        BatchRequest request{Year, Month, batchFile, {}, QDate(2026, 4, 1)};
        // The progress callback is ignored; only the returned outcome and the file are checked.
        const BatchOutcome outcome = runBatchExport(*conn, request, [](const QString &) {});
        // The three roll-ups come first, from company down to sub-region, then the three leaves
        // that were summed. The two skipped leaves get no sheet.
        QCOMPARE(outcome.sheets, (QStringList{"01 总公司 汇总", "0102 华东区域 汇总", "010203 南区 汇总", "0101 锦绣花园",
                                              "010201 滨江", "01020301 翠湖"}));
        QCOMPARE(outcome.rollupSheets, 3);
        QCOMPARE(outcome.skipped.size(), 2);
        const QJsonObject batch = probe::dump(batchFile);
        // The cells are taken as JSON objects keyed by cell reference, so whole sheets can be
        // compared at once.
        QJsonObject batchCells = batch[QStringLiteral("data")][QStringLiteral("0102 华东区域 汇总")][QStringLiteral("cells")].toObject();
        QJsonObject singleCells = single[QStringLiteral("data")][sheet][QStringLiteral("cells")].toObject();
        // gapsRow = 11: the column header sits on row 4, the six accounts on rows 5 to 10, and the
        // left-out line on row 11.
        const int gapsRow = 4 + 7; // header row, six accounts, then the line
        QCOMPARE(probe::cellValue(batch, QStringLiteral("0102 华东区域 汇总"), QStringLiteral("A%1").arg(gapsRow)).toString(),
                 QStringLiteral("未计入汇总：010202 梧桐苑（没有已审批的预算计划）"));
        // keys() returns a copy, so removing entries inside the loop is allowed. ref.mid(1) drops
        // the column letter: "B12" gives 12, which is removed.
        for (QJsonObject *cells : {&batchCells, &singleCells})
            for (const QString &ref : cells->keys())
                if (ref == QLatin1String("A3") || ref.mid(1).toInt() >= gapsRow)
                    cells->remove(ref);
        // With A3 and the rows from gapsRow on removed, the batch's roll-up sheet must match the
        // single export cell for cell.
        QCOMPARE(batchCells, singleCells);
    }
};

QTEST_GUILESS_MAIN(RollupCommandTest)
#include "tst_rollup_command.moc"

// Headless export on the demo company: report and detail with --xlsx, and
// the batch of departments into one workbook.

#include "PdfProbe.h"
#include "ReportTool.h"
#include "RollupChecks.h"
#include "SqliteFixture.h"
#include "WorkbookProbe.h"

#include "cli/XlsxOutput.h"
#include "core/report/StatisticsRun.h"
#include "demo/DemoGenerator.h"
#include "core/workbook/BatchExport.h"
#include "print/TablePrintout.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/WorkbookLock.h"
#include "core/database/Connection.h"
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"
#include "core/report/ReportTsv.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupRun.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

namespace {

using Run = testing::ToolRun;

// Thin alias so that command-line cases read alike; every case in this class runs the same tool
// binary as a separate process.
Run runCli(const QStringList &args)
{
    return testing::runReportTool(args);
}

using probe::cellValue;
using probe::strings;

} // namespace

// The cases share one demo database built once. m_written collects every workbook a case produces
// so that libreOfficeOpensThem, declared last and therefore run last by QtTest, can open them all.
class ExportCliTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_db;
    // In-process connection to the same database the tool reads, used to compute the expected
    // grids directly.
    std::unique_ptr<Database> m_conn;
    QStringList m_written;

    // The connection string is built from m_db, so it is only valid after initTestCase has set the
    // path.
    QString connection() const { return QStringLiteral("Provider=SQLite;Data Source=") + m_db; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = m_dir.filePath(QStringLiteral("demo.db"));
        // The demo database is for 2024, which is why every case below asks for periods in that
        // year.
        demo::createDemoDatabase(m_db, 1, 1, 2024);
        m_conn = openDatabase(connection());
        QVERIFY(m_conn);
    }

    void batchWritesEveryLeafDepartment()
    {
        const QString file = m_dir.filePath(QStringLiteral("batch.xlsx"));
        // The empty department list asks for the whole batch. The date 2 April 2024 is the print
        // date that later shows up in cell A3 as 2024年04月02日.
        BatchRequest request{QStringLiteral("2024"), QStringLiteral("03"), file, {}, QDate(2024, 4, 2)};
        QStringList progress;
        // The callback gets one line for each sheet written and one for each department skipped,
        // which the size check on the next line relies on.
        const BatchOutcome outcome = runBatchExport(*m_conn, request, [&progress](const QString &line) { progress.append(line); });
        m_written.append(file);
        QVERIFY(outcome.sheets.size() > 10);
        QCOMPARE(progress.size(), outcome.sheets.size() + outcome.skipped.size());
        // The demo keeps one department without a plan and one whose plan is
        // not approved yet.
        QStringList reasons;
        for (const BatchSkip &s : outcome.skipped)
            reasons.append(s.reason);
        QVERIFY2(reasons.contains(QStringLiteral("没有已审批的预算计划")), qPrintable(reasons.join(QLatin1Char(','))));
        QVERIFY2(reasons.contains(QStringLiteral("预算计划尚未审批")), qPrintable(reasons.join(QLatin1Char(','))));

        // The dump is a JSON view of the workbook: "sheets" lists the sheet names in order, "data"
        // maps each sheet to its cells, and "parts" maps the archive's member files.
        const QJsonObject dump = probe::dump(file);
        QCOMPARE(strings(dump[QStringLiteral("sheets")]), QStringList{QStringLiteral("目录")} + outcome.sheets);
        // The contents: every sheet written with its department, then every
        // department left out with the reason.
        const QString contents = QStringLiteral("目录");
        // Contents sheet layout: A4 holds the column caption, and sheet i sits at row 5 + i with
        // its name in A and its department code in B. The first row's D column marks the company
        // roll-up.
        QCOMPARE(cellValue(dump, contents, QStringLiteral("A4")).toString(), QStringLiteral("工作表"));
        for (int i = 0; i < outcome.sheets.size(); ++i) {
            QCOMPARE(cellValue(dump, contents, QStringLiteral("A%1").arg(5 + i)).toString(), outcome.sheets.at(i));
            QCOMPARE(cellValue(dump, contents, QStringLiteral("B%1").arg(5 + i)).toString(), outcome.written.at(i).deptCode);
        }
        QVERIFY2(cellValue(dump, contents, QStringLiteral("D5")).toString().startsWith(QStringLiteral("汇总 ")),
                 qPrintable(cellValue(dump, contents, QStringLiteral("D5")).toString()));
        // Skipped departments follow straight after the written sheets. With 20 sheets, the first
        // skipped department lands on row 25, its code in B and its reason in D.
        const int firstLeftOut = 5 + int(outcome.sheets.size());
        for (int i = 0; i < outcome.skipped.size(); ++i) {
            QCOMPARE(cellValue(dump, contents, QStringLiteral("B%1").arg(firstLeftOut + i)).toString(), outcome.skipped.at(i).deptCode);
            QCOMPARE(cellValue(dump, contents, QStringLiteral("D%1").arg(firstLeftOut + i)).toString(), outcome.skipped.at(i).reason);
        }
        // complete() is false because at least one department was skipped.
        QVERIFY(!outcome.complete());
        // The company's and the four regions' roll-ups come first.
        QCOMPARE(outcome.rollupSheets, 5);
        const QString company = outcome.sheets.first();
        QCOMPARE(company, QStringLiteral("01 凯思卓物业服务集团有限公司 汇总"));
        QVERIFY2(cellValue(dump, company, QStringLiteral("A1")).toString().startsWith(
                     QStringLiteral("部门：凯思卓物业服务集团有限公司（汇总")),
                 qPrintable(cellValue(dump, company, QStringLiteral("A1")).toString()));
        QVERIFY(outcome.sheets.at(1).startsWith(QLatin1String("0105 ")));
        // Roll-up sheets come first, so index rollupSheets is the first leaf department. Sheet
        // names are "code name", and section(' ', 1) keeps everything after the first space, even
        // a name that itself contains spaces.
        const QString first = outcome.sheets.at(outcome.rollupSheets);
        const QString name = first.section(QLatin1Char(' '), 1);
        QCOMPARE(cellValue(dump, first, QStringLiteral("A1")).toString(), QStringLiteral("部门：") + name);
        // A2 carries the period as yyyymm, so 2024 and 03 become 202403.
        QCOMPARE(cellValue(dump, first, QStringLiteral("A2")).toString(), QStringLiteral("统计年月:202403"));
        QCOMPARE(cellValue(dump, first, QStringLiteral("A3")).toString(), QStringLiteral("打印日期：2024年04月02日"));
        QCOMPARE(cellValue(dump, first, QStringLiteral("H4")).toString(), QStringLiteral("备注"));

        // Each sheet holds what a single export of that department writes.
        const QString code = first.section(QLatin1Char(' '), 0, 0);
        GridModel grid;
        RecordingMessenger messenger;
        // Computes the same department in process and writes it as a one-sheet workbook with an
        // empty sheet name. The writer then uses its default sheet name, which is the one read
        // back below.
        const RunResult run = runReportForDepartment(*m_conn, code, QStringLiteral("2024"), QStringLiteral("03"), grid, messenger);
        QCOMPARE(int(run.outcome), int(RunOutcome::Completed));
        const QString single = m_dir.filePath(QStringLiteral("single.xlsx"));
        // The writer reports failures to this stream, and it returns 0 on success.
        QTextStream err(stderr);
        QCOMPARE(cli::writeReportGridForCli({single, QString()}, run.deptName, QStringLiteral("2024"), QStringLiteral("03"), grid, err), 0);
        m_written.append(single);
        QJsonObject singleCells = probe::dump(single)[QStringLiteral("data")][QStringLiteral("月度Orvanta")][QStringLiteral("cells")].toObject();
        QJsonObject batchCells = dump[QStringLiteral("data")][first][QStringLiteral("cells")].toObject();
        singleCells.remove(QStringLiteral("A3")); // the print date differs
        batchCells.remove(QStringLiteral("A3"));
        QCOMPARE(batchCells, singleCells);
    }

    void batchOfNamedDepartmentsRewritesItsSheets()
    {
        const QString file = m_dir.filePath(QStringLiteral("named.xlsx"));
        // The codes mix two leaves, the regional roll-up 0105 and an unknown code. Sheets follow
        // the request order rather than the department tree, and only 9999 is skipped.
        const QStringList codes{QStringLiteral("010502"), QStringLiteral("0105"), QStringLiteral("9999"), QStringLiteral("010501")};
        BatchRequest request{QStringLiteral("2024"), QStringLiteral("03"), file, codes, QDate(2024, 4, 2)};
        const BatchOutcome outcome = runBatchExport(*m_conn, request, [](const QString &) {});
        QCOMPARE(outcome.sheets.size(), 3);
        QVERIFY(outcome.sheets.at(0).startsWith(QLatin1String("010502 ")));
        QCOMPARE(outcome.sheets.at(1), QStringLiteral("0105 华东区域公司 汇总"));
        QVERIFY(outcome.sheets.at(2).startsWith(QLatin1String("010501 ")));
        QCOMPARE(outcome.skipped.size(), 1);
        QCOMPARE(outcome.skipped.at(0).deptCode, QStringLiteral("9999"));
        const QJsonObject before = probe::dump(file);

        // The next month for one of them: its sheet is rewritten, the other kept byte for byte.
        request.month = QStringLiteral("04");
        request.deptCodes = {QStringLiteral("010501")};
        QCOMPARE(runBatchExport(*m_conn, request, [](const QString &) {}).sheets, QStringList{outcome.sheets.at(2)});
        const QJsonObject after = probe::dump(file);
        m_written.append(file);
        QCOMPARE(strings(after[QStringLiteral("sheets")]), QStringList{QStringLiteral("目录")} + outcome.sheets);
        // The first worksheet part is compared as raw XML, so any rewrite of that sheet, even an
        // unchanged one, would show up as a difference.
        QCOMPARE(after[QStringLiteral("parts")][QStringLiteral("xl/worksheets/sheet1.xml")],
                 before[QStringLiteral("parts")][QStringLiteral("xl/worksheets/sheet1.xml")]);
        QCOMPARE(cellValue(after, outcome.sheets.at(2), QStringLiteral("A2")).toString(), QStringLiteral("统计年月:202404"));
    }

    void batchRefusesAnUnwritablePathFirst()
    {
        // The parent folder "nowhere" does not exist. The batch must throw ExportError before it
        // computes anything, which the zero progress count checks.
        BatchRequest request{QStringLiteral("2024"), QStringLiteral("03"), m_dir.filePath(QStringLiteral("nowhere/b.xlsx")), {}, QDate(2024, 4, 2)};
        int lines = 0;
        QVERIFY_THROWS_EXCEPTION(ExportError, runBatchExport(*m_conn, request, [&lines](const QString &) { ++lines; }));
        QCOMPARE(lines, 0);
    }

    void commandLine()
    {
        QVERIFY(QFileInfo(qEnvironmentVariable("KESTROVA_REPORT_BIN")).isExecutable());
        const QString db = m_db;
        const QString file = m_dir.filePath(QStringLiteral("cli.xlsx"));

        // The month is given unpadded as "3" and is accepted. With --xlsx the report goes only to
        // the file, so standard output stays empty.
        Run run = runCli({QStringLiteral("--db"), db, QStringLiteral("report"), QStringLiteral("--dept"), QStringLiteral("010501"),
                          QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--month"), QStringLiteral("3"),
                          QStringLiteral("--xlsx"), file});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(run.out.isEmpty());

        // An account of that report with a monthly amount, for the detail listing.
        GridModel grid;
        RecordingMessenger messenger;
        runReportForDepartment(*m_conn, QStringLiteral("010501"), QStringLiteral("2024"), QStringLiteral("03"), grid, messenger);
        QString account;
        // Takes the first data row whose column 10 is empty and whose column 4 holds a non-zero
        // amount, and uses its code from column 2. It starts at row 1 because row 0 is the grid
        // header.
        for (int r = 1; r < grid.Rows() && account.isEmpty(); ++r)
            if (grid.TextMatrix(r, 10).isEmpty() && !grid.TextMatrix(r, 4).isEmpty() && grid.TextMatrix(r, 4) != QLatin1String("0.00"))
                account = grid.TextMatrix(r, 2);
        QVERIFY(!account.isEmpty());
        // The detail is written into the same workbook as the report. The sheet check below
        // expects both sheets side by side, so the detail run adds its sheet instead of replacing
        // the file.
        run = runCli({QStringLiteral("--db"), db, QStringLiteral("detail"), QStringLiteral("--dept"), QStringLiteral("010501"),
                      QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--month"), QStringLiteral("03"),
                      QStringLiteral("--account"), account, QStringLiteral("--xlsx"), file});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        m_written.append(file);

        const QJsonObject dump = probe::dump(file);
        QCOMPARE(strings(dump[QStringLiteral("sheets")]), (QStringList{QStringLiteral("月度Orvanta"), QStringLiteral("月度Orvanta明细")}));
        const QString detail = QStringLiteral("月度Orvanta明细");
        // The heading names the account and the listing with its months.
        QString name;
        // The last row whose code matches supplies the account name, trimmed because the grid pads
        // it.
        for (int r = 1; r < grid.Rows(); ++r)
            if (grid.TextMatrix(r, 2) == account)
                name = grid.TextMatrix(r, 3).trimmed();
        QCOMPARE(cellValue(dump, detail, QStringLiteral("A1")).toString(),
                 QStringLiteral("部门：锦绣花园项目部　科目：%1 %2　执行数月度明细 2024年03月").arg(account, name));
        QCOMPARE(cellValue(dump, detail, QStringLiteral("A2")).toString(), QStringLiteral("统计年月:202403"));
        QCOMPARE(cellValue(dump, detail, QStringLiteral("A4")).toString(), QStringLiteral("序  "));
        QCOMPARE(cellValue(dump, detail, QStringLiteral("I4")).toString(), QStringLiteral("备注  "));
        // A max_row above 5 means at least one listing row sits under the column header on row 4.
        QVERIFY(dump[QStringLiteral("data")][detail][QStringLiteral("max_row")].toInt() > 5);

        // Batch: progress per department and the summary on stderr.
        const QString batch = m_dir.filePath(QStringLiteral("cli-batch.xlsx"));
        // A batch with one real and one unknown department still writes the file, and exit code 3
        // signals the partial result.
        run = runCli({QStringLiteral("--db"), db, QStringLiteral("batch"), QStringLiteral("--year"), QStringLiteral("2024"),
                      QStringLiteral("--month"), QStringLiteral("03"), QStringLiteral("--xlsx"), batch,
                      QStringLiteral("--dept"), QStringLiteral("010501"), QStringLiteral("9999")});
        QVERIFY2(run.code == 3, qPrintable(run.err)); // written, with a department left out
        QVERIFY2(run.err.contains(QStringLiteral("写入 1 个工作表")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("9999: 不在当前的部门列表中")), qPrintable(run.err));

        // Failures: a bad sheet name and a missing folder, nothing written.
        run = runCli({QStringLiteral("--db"), db, QStringLiteral("report"), QStringLiteral("--dept"), QStringLiteral("010501"),
                      QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--month"), QStringLiteral("03"),
                      QStringLiteral("--xlsx"), file, QStringLiteral("--sheet"), QStringLiteral("a:b")});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("输出到Execl失败: 工作表名称")), qPrintable(run.err));
        // A target folder that does not exist is refused with code 1 before anything is written.
        run = runCli({QStringLiteral("--db"), db, QStringLiteral("batch"), QStringLiteral("--year"), QStringLiteral("2024"),
                      QStringLiteral("--month"), QStringLiteral("03"), QStringLiteral("--xlsx"), m_dir.filePath(QStringLiteral("no/x.xlsx"))});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("输出到Execl失败: 文件夹不存在")), qPrintable(run.err));
    }

    // A department name is the database's text: whatever control characters
    // it holds are printed escaped, never sent to the terminal, and the
    // workbook written from it still opens.
    void batchPrintsNamesEscaped()
    {
        // The edit goes into a copy so that the shared demo database keeps its names for the other
        // cases.
        const QString db = m_dir.filePath(QStringLiteral("escapes.db"));
        QVERIFY(QFile::copy(m_db, db));
        // The new name embeds ESC and BEL, a title-setting sequence, a clear-screen sequence and
        // char(8238), the right-to-left override U+202E, around ordinary text.
        QVERIFY(writeSqliteFile(db, {QStringLiteral("update 职能部门new set 职能部门名称 = '锦绣' || char(27) || ']0;x' || "
                                                    "char(7) || char(27) || '[2J花园' || char(8238) where 职能部门编号 = '010501'")}));
        const QString batch = m_dir.filePath(QStringLiteral("escapes.xlsx"));
        const Run run = runCli({QStringLiteral("--db"), db, QStringLiteral("batch"), QStringLiteral("--year"), QStringLiteral("2024"),
                                QStringLiteral("--month"), QStringLiteral("03"), QStringLiteral("--xlsx"), batch,
                                QStringLiteral("--dept"), QStringLiteral("010501"), QStringLiteral("9999")});
        QVERIFY2(run.code == 3, qPrintable(run.err));
        for (const QChar c : run.err)
            QVERIFY2(c.unicode() >= 0x20 || c == QLatin1Char('\n'), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QChar(0x202E)), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("锦绣\\x1b]0;x\\x07\\x1b[2J花园\\u202e")), qPrintable(run.err));
        m_written.append(batch);
        const QJsonObject dump = probe::dump(batch);
        // The workbook holds the contents sheet plus the one real department, and the unknown 9999
        // adds no sheet.
        QCOMPARE(strings(dump[QStringLiteral("sheets")]).size(), 2); // and the contents
    }

    // The exit status tells a scheduler whether everything was written, some
    // departments were left out, or nothing was written.
    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("args"); // BOOK: a new workbook
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("written");
        const QStringList period{QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--month"), QStringLiteral("03")};
        // The BOOK placeholder is replaced in exitStatus by a file named after the row's tag, so
        // no two rows share a workbook.
        const QStringList batch = QStringList{QStringLiteral("batch")} + period + QStringList{QStringLiteral("--xlsx"), QStringLiteral("BOOK")};
        QTest::newRow("batch, everything written") << batch + QStringList{QStringLiteral("--dept"), QStringLiteral("010501")} << 0
                                                   << QStringLiteral("写入 1 个工作表") << true;
        QTest::newRow("batch, a department left out")
            << batch + QStringList{QStringLiteral("--dept"), QStringLiteral("010501"), QStringLiteral("9999")} << 3
            << QStringLiteral("9999: 不在当前的部门列表中") << true;
        // Asking for the company code writes its roll-up but still exits 3, because some
        // departments could not be counted in it.
        QTest::newRow("batch, departments left out of the company's roll-up")
            << batch + QStringList{QStringLiteral("--dept"), QStringLiteral("01")} << 3 << QStringLiteral("未计入“01 ") << true;
        // With only an unknown department there is nothing to write, so the exit code is 1 and no
        // file is created.
        QTest::newRow("batch, nothing to write") << batch + QStringList{QStringLiteral("--dept"), QStringLiteral("9999")} << 1
                                                 << QStringLiteral("文件未写入") << false;
        // The rollup row has no --xlsx and therefore no BOOK, so it expects no file while still
        // reporting the departments left out.
        QTest::newRow("rollup with departments left out")
            << QStringList{QStringLiteral("rollup"), QStringLiteral("--dept"), QStringLiteral("01")} + period << 3
            << QStringLiteral("未计入汇总：") << false;
        QTest::newRow("report") << QStringList{QStringLiteral("report"), QStringLiteral("--dept"), QStringLiteral("010501")} + period
                                << 0 << QString() << false;
    }
    void exitStatus()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, says);
        QFETCH(bool, written);
        const QString book = m_dir.filePath(QStringLiteral("status-%1.xlsx").arg(QTest::currentDataTag()));
        args.replaceInStrings(QStringLiteral("BOOK"), book);
        // Every row gets the shared demo database prepended, so the rows themselves only name the
        // command and its options.
        const Run run = runCli(QStringList{QStringLiteral("--db"), m_db} + args);
        QVERIFY2(run.code == code, qPrintable(QString::number(run.code) + u' ' + run.err));
        QVERIFY2(run.err.contains(says), qPrintable(run.err));
        // Checks both directions: a file must exist when the row says written, and must not exist
        // otherwise.
        QCOMPARE(QFileInfo::exists(book), written);
        if (written)
            m_written.append(book);
    }

    // Two batches into one workbook at once: each waits for the other, and
    // the workbook ends with the sheets of both.
    void concurrentBatchesKeepEachOthersSheets()
    {
        // Both argument lists name the same workbook and differ only in the department.
        const QString book = m_dir.filePath(QStringLiteral("concurrent.xlsx"));
        QList<QStringList> runs;
        for (const QString &dept : {QStringLiteral("010501"), QStringLiteral("010502")})
            runs.append({QStringLiteral("--db"), m_db, QStringLiteral("batch"), QStringLiteral("--year"), QStringLiteral("2024"),
                         QStringLiteral("--month"), QStringLiteral("03"), QStringLiteral("--xlsx"), book, QStringLiteral("--dept"), dept});
        const QList<Run> done = testing::runReportTools(runs);
        for (const Run &run : done)
            QVERIFY2(run.code == 0, qPrintable(run.err));
        m_written.append(book);
        const QStringList sheets = strings(probe::dump(book)[QStringLiteral("sheets")]);
        // Three sheets, the contents plus one sheet per run, show that neither run dropped the
        // other's sheet.
        QCOMPARE(sheets.size(), 3);
        QCOMPARE(sheets.first(), QStringLiteral("目录"));
        QVERIFY2(sheets.filter(QRegularExpression(QStringLiteral("^01050[12] "))).size() == 2, qPrintable(sheets.join(u',')));
    }

    // While another run holds the workbook, a batch that may not wait is
    // refused before computing, and the workbook stays as it was.
    void batchIsRefusedWhileAnotherRunHoldsTheWorkbook()
    {
        const QString book = m_dir.filePath(QStringLiteral("held.xlsx"));
        BatchRequest request{QStringLiteral("2024"), QStringLiteral("03"), book, {QStringLiteral("010501")}, QDate(2024, 4, 2)};
        // The first batch creates the workbook with 010501, and its bytes are kept for comparison
        // at the end.
        runBatchExport(*m_conn, request, [](const QString &) {});
        QFile file(book);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        // The lock object holds the workbook until the end of this function, which covers the
        // second batch.
        const WorkbookRunLock held(book, 0);
        request.deptCodes = {QStringLiteral("010502")};
        // With lockWaitMs at 0 the second batch may not wait. Its ExportError must name the
        // workbook path, and the file's bytes must be unchanged.
        request.lockWaitMs = 0;
        QString message;
        try {
            runBatchExport(*m_conn, request, [](const QString &) {});
        } catch (const ExportError &e) {
            message = e.description();
        }
        QVERIFY2(message.contains(book), qPrintable(message));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // A full disk is named as such, and the workbook that was there stays.
    void fullDiskIsNamed()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            QSKIP("unshare is not installed");
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        // A private mount namespace with a small filesystem, filled to the brim.
        const QString script = QStringLiteral(
            "dir=$1 tool=$2 db=$3\n"
            "mount -t tmpfs -o size=64k tmpfs \"$dir\" || exit 77\n"
            "report() { \"$tool\" --db \"$db\" report --dept 010501 --year 2024 --month 03 --xlsx \"$dir/r.xlsx\" \"$@\"; }\n"
            "report >/dev/null 2>&1 || exit 78\n"
            "before=$(cksum < \"$dir/r.xlsx\")\n"
            "dd if=/dev/zero of=\"$dir/filler\" bs=4k >/dev/null 2>&1\n"
            "report --sheet 第二\n"
            "code=$?\n"
            "[ \"$before\" = \"$(cksum < \"$dir/r.xlsx\")\" ] && echo kept >&2\n"
            "exit $code\n");
        QProcess p;
        // --user --map-root-user gives root inside a new user namespace, so the mount works
        // without privileges. After "sh -c script", the word "sh" becomes $0, and the mount point,
        // tool and database become $1 to $3.
        p.start(unshare, {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                          QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), mountPoint.path(),
                          testing::reportToolPath(), m_db});
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Exit 77 or an error from unshare itself means the machine offers no such namespace, so
        // the case is skipped rather than failed.
        if (p.exitCode() == 77 || err.contains(QStringLiteral("unshare:")))
            QSKIP(qPrintable(QStringLiteral("no private mount namespace here: ") + err));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("磁盘已满，无法保存文件")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("kept")), qPrintable(err));
    }

    // --pdf writes the printout without a display: every account the window
    // shows, with its amounts as printed, Chinese intact.
    void pdfWithoutDisplay()
    {
        if (!pdfprobe::toolsPresent())
            QSKIP("poppler-utils is not installed");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing the display variables makes the tool produce the PDF with no display server
        // available.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        const QString pdf = m_dir.filePath(QStringLiteral("report.pdf"));
        const QStringList period{QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--month"), QStringLiteral("12")};
        Run run = testing::runReportTool(QStringList{QStringLiteral("--db"), m_db, QStringLiteral("report"), QStringLiteral("--dept"),
                                                     QStringLiteral("010501")} + period + QStringList{QStringLiteral("--pdf"), pdf},
                                         env);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        const pdfprobe::Info info = pdfprobe::info(pdf);
        QVERIFY(info.pages >= 1);
        // The page must be landscape, and every page must render, checked by the rendered count
        // matching the page count.
        QVERIFY(info.pageSize.width() > info.pageSize.height());
        QCOMPARE(pdfprobe::renderPages(pdf, m_dir.filePath(QStringLiteral("report-page"))), info.pages);

        GridModel grid;
        RecordingMessenger messenger;
        runReportForDepartment(*m_conn, QStringLiteral("010501"), QStringLiteral("2024"), QStringLiteral("12"), grid, messenger);
        const QString text = pdfprobe::text(pdf);
        int shown = 0;
        QString account;
        for (int r = 1; r < grid.Rows(); ++r) {
            // Rows with height 0 are hidden in the window and so are not printed. The other rows'
            // columns 2 to 6 must appear in the PDF text in their printed form.
            if (grid.RowHeight(r) == 0)
                continue;
            ++shown;
            for (int c : {2, 3, 4, 5, 6})
                QVERIFY2(text.contains(printedCellText(grid.TextMatrix(r, c).trimmed())),
                         qPrintable(grid.TextMatrix(r, c) + QLatin1Char('\n') + text));
        }
        QVERIFY(shown > 10);
        QVERIFY(text.contains(QStringLiteral("部门：锦绣花园项目部")));

        // The listing of an ordinary account for the year to date names itself.
        for (int r = 1; r < grid.Rows() && account.isEmpty(); ++r)
            if (grid.TextMatrix(r, 10).isEmpty() && grid.TextMatrix(r, 5) != QLatin1String("0.00") && !grid.TextMatrix(r, 5).isEmpty())
                account = grid.TextMatrix(r, 2);
        const QString detailPdf = m_dir.filePath(QStringLiteral("detail.pdf"));
        run = testing::runReportTool(QStringList{QStringLiteral("--db"), m_db, QStringLiteral("detail"), QStringLiteral("--dept"),
                                                 QStringLiteral("010501"), QStringLiteral("--account"), account, QStringLiteral("--ytd")}
                                         + period + QStringList{QStringLiteral("--pdf"), detailPdf},
                                     env);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QString detail = pdfprobe::text(detailPdf);
        QVERIFY2(detail.contains(QStringLiteral("科目：") + account), qPrintable(detail));
        // The year-to-date heading spans January to the requested month, here 01 to 12.
        QVERIFY2(detail.contains(QStringLiteral("执行数年度累计明细 2024年01月至12月")), qPrintable(detail));

        // --pdf as the last argument has no value, which is a usage error with exit code 2.
        run = runCli({QStringLiteral("--db"), m_db, QStringLiteral("report"), QStringLiteral("--dept"), QStringLiteral("010501"),
                      QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--month"), QStringLiteral("12"),
                      QStringLiteral("--pdf")});
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("选项 --pdf 需要一个值")), qPrintable(run.err));
    }

    // The year-end report of a project printed from the spreadsheet as it
    // is: landscape, every column on each page, a few pages at most.
    void libreOfficePrintsTheReportOnFewPages()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() || !pdfprobe::toolsPresent())
            QSKIP("LibreOffice or poppler-utils is not installed");
        const QString file = m_dir.filePath(QStringLiteral("december.xlsx"));
        const Run run = runCli({QStringLiteral("--db"), m_db, QStringLiteral("report"), QStringLiteral("--dept"),
                                QStringLiteral("010501"), QStringLiteral("--year"), QStringLiteral("2024"),
                                QStringLiteral("--month"), QStringLiteral("12"), QStringLiteral("--xlsx"), file});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QTemporaryDir out;
        const QString pdf = pdfprobe::libreOfficePdf(file, out.path());
        QVERIFY(!pdf.isEmpty());
        const pdfprobe::Info info = pdfprobe::info(pdf);
        // The spreadsheet's own print setup must fit the report on one to three landscape pages.
        QVERIFY2(info.pages >= 1 && info.pages <= 3, qPrintable(QString::number(info.pages)));
        QVERIFY(info.pageSize.width() > info.pageSize.height());
        // No column split: each page repeats the heading and holds the first
        // and the last column.
        for (int page = 1; page <= info.pages; ++page) {
            const QString text = pdfprobe::text(pdf, page);
            for (const QString &caption : {QStringLiteral("部门：锦绣花园项目部"), QStringLiteral("科目名称"), QStringLiteral("备注"),
                                           QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(info.pages)})
                QVERIFY2(text.contains(caption), qPrintable(caption + QLatin1Char('\n') + text));
        }
        // A formula row that adds up thousands reads with separators.
        QVERIFY(QRegularExpression(QStringLiteral("\\d,\\d{3}\\.\\d\\d")).match(pdfprobe::text(pdf)).hasMatch());
    }

    void rollupAlikeOnEverySurface()
    {
        // The company's roll-up as the terminal, the workbook and the paper
        // show it: the same figures, each formula row its formula over the
        // roll-up's rows, and the same lines under the figures.
        const QString year = QStringLiteral("2024");
        const QString month = QStringLiteral("06");
        StatisticsLeafReports reports(*m_conn, ReportPeriod{year, month});
        GridModel grid;
        const RollupResult result = runRollup(*m_conn, QStringLiteral("01"), RollupAccess{true, QString()}, reports, grid);
        QCOMPARE(int(result.outcome), int(RollupOutcome::Completed));
        // An empty string means every formula row of the roll-up equals its formula over the
        // summed rows.
        const QString problem = testing::formulaRowDisagrees(grid, result.summary.summed);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QStringList notes = rollupNoteLines(result.summary);
        QVERIFY(!notes.isEmpty());

        const QStringList common{QStringLiteral("--db"), m_db, QStringLiteral("rollup"), QStringLiteral("--dept"),
                                 QStringLiteral("01"), QStringLiteral("--year"), year, QStringLiteral("--month"), month};
        const Run tsv = runCli(common);
        // The tab-separated output on the terminal must equal the in-process grid's TSV character
        // for character.
        QCOMPARE(tsv.code, 3); // written, with the demo's two departments left out
        QCOMPARE(tsv.out, reportGridTsv(grid));

        const QString xlsx = m_dir.filePath(QStringLiteral("rollup-company.xlsx"));
        const Run written = runCli(common + QStringList{QStringLiteral("--xlsx"), xlsx});
        QVERIFY2(written.code == 3, qPrintable(written.err));
        m_written.append(xlsx);
        const QJsonObject dump = probe::dump(xlsx);
        const QString sheet = QStringLiteral("月度Orvanta汇总");
        // Numeric cells are formatted with the grid's two-decimal pattern so they compare as text
        // with the grid, and text cells are taken as they are.
        const auto cell = [&](QChar column, int row) {
            const QJsonValue v = cellValue(dump, sheet, column + QString::number(row));
            return v.isDouble() ? formatNumber(v.toDouble(), NumberPattern::ZeroDot00) : v.toString();
        };
        for (int row = 1; row < grid.Rows(); ++row) {
            const int at = 4 + row; // three heading lines, the column header
            QCOMPARE(cell(u'B', at), grid.TextMatrix(row, ReportColumn::AccountCode));
            for (const auto &[column, gridColumn] : {std::pair{u'D', ReportColumn::Monthly},
                                                     std::pair{u'E', ReportColumn::YearToDate},
                                                     std::pair{u'F', ReportColumn::Budget}}) {
                const QString want = grid.TextMatrix(row, gridColumn);
                // Only the leading number on each side is compared, so text that follows the
                // figure in either the cell or the grid does not count.
                QVERIFY2(leadingNumber(cell(column, at)) == leadingNumber(want),
                         qPrintable(QStringLiteral("%1%2: %3, the roll-up shows %4").arg(column).arg(at).arg(cell(column, at), want)));
            }
            QCOMPARE(cell(u'H', at), grid.TextMatrix(row, ReportColumn::Remark));
        }
        // The notes start right after the last grid row. With Rows() = 30, grid row 29 sits on
        // sheet row 33 and the first note on row 34.
        for (int i = 0; i < notes.size(); ++i)
            QCOMPARE(cell(u'A', 4 + grid.Rows() + i), notes.at(i));

        // Without poppler-utils the PDF part is skipped silently, and the terminal and workbook
        // checks still count.
        if (!pdfprobe::toolsPresent())
            return;
        const QString pdf = m_dir.filePath(QStringLiteral("rollup-company.pdf"));
        const Run printed = runCli(common + QStringList{QStringLiteral("--pdf"), pdf});
        QVERIFY2(printed.code == 3, qPrintable(printed.err));
        QString text = pdfprobe::text(pdf);
        // The extracted text is stripped of newlines and spaces, and the notes are stripped of
        // spaces too, so line wrapping and layout spacing in the PDF cannot break the match.
        text.remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
        QVERIFY2(text.contains(rollupGapsLead()), qPrintable(text));
        for (int row = 1; row < grid.Rows(); ++row)
            if (grid.RowHeight(row) > 0)
                QVERIFY2(text.contains(printedCellText(grid.TextMatrix(row, ReportColumn::YearToDate))),
                         qPrintable(grid.TextMatrix(row, ReportColumn::AccountCode)));
        // Each line under the figures whole, not cut to the first column's width.
        for (QString note : notes)
            QVERIFY2(text.contains(note.remove(QLatin1Char(' '))), qPrintable(note));
    }

    // Runs last so that m_written already lists every workbook the cases above wrote. Any file
    // LibreOffice cannot open is reported together with its log.
    void libreOfficeOpensThem()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("LibreOffice is not installed");
        QTemporaryDir out;
        QString log;
        const QStringList rejected = probe::libreOfficeRejects(m_written, out.path(), &log);
        QVERIFY2(rejected.isEmpty(), qPrintable(rejected.join(QLatin1Char(' ')) + QLatin1Char('\n') + log));
    }
};

QTEST_GUILESS_MAIN(ExportCliTest)
#include "tst_export_cli.moc"

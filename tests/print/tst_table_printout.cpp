// The printout of a grid table: pages, texts, and the PDF read back with
// poppler (pdfinfo, pdftotext, pdftoppm).

#include "GridFixtures.h"
#include "PdfProbe.h"

#include "core/grid/GridModel.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "print/PdfOutput.h"
#include "print/TablePrintout.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

namespace {

// Fixed print date, so the printed date line can be matched exactly.
const QDate Today(2024, 7, 9);

ExportTable tableOf(const GridModel &grid, const QString &title = QStringLiteral("部门：物业一部"))
{
    // Uses the grid's captioned columns, the given title, the period line and the fixed date; the
    // title also becomes the PDF title checked below.
    return buildExportTable(grid, captionedColumns(grid), title, QStringLiteral("统计年月:202407"), Today);
}

// A report grid of `rows` accounts; every third one hidden as folded away.
void fillLongReport(GridModel &grid, int rows)
{
    fixtures::fillReportGrid(grid);
    grid.setRows(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        // Each row: empty first cell, sequence r, code K plus r padded to four digits (K0007), a
        // name, amount r*1000 plus .25, the rest empty.
        fixtures::setRow(grid, r, {QString(), QString::number(r), QStringLiteral("K%1").arg(r, 4, 10, QLatin1Char('0')),
                                   QStringLiteral("科目第%1号").arg(r), QStringLiteral("%1.25").arg(r * 1000), QString(),
                                   QString(), QString(), QString(), QString(), QString()});
        // Height 0 folds each third row away; with 150 rows, K0150 is folded and K0149 is the last
        // shown.
        grid.setRowHeight(r, r % 3 == 0 ? 0 : 300);
    }
}

} // namespace

class TablePrintoutTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Every PDF file of the tests goes into this one temporary directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Amounts gain thousands separators and a leading zero; percentages, codes, dates, grouped
    // numbers and a document number with a leading space print as they are.
    void cellTexts_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("printed");
        QTest::newRow("amount") << "13036788.68" << "13,036,788.68";
        QTest::newRow("negative") << "-1234.50" << "-1,234.50";
        QTest::newRow("small") << ".50" << "0.50";
        QTest::newRow("zero") << "0.00" << "0.00";
        QTest::newRow("ratio") << "133.08%" << "133.08%";
        QTest::newRow("code") << "0101" << "0101";
        QTest::newRow("already grouped stays") << "1,234.50" << "1,234.50";
        QTest::newRow("date") << "2024-03-05" << "2024-03-05";
        QTest::newRow("document number") << " 12345" << " 12345";
    }

    void cellTexts()
    {
        QFETCH(QString, grid);
        QFETCH(QString, printed);
        QCOMPARE(printedCellText(grid), printed);
    }

    void pagesHoldTheShownRowsOnce_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("pageHeight"); // points
        // With no data rows pagesFor still returns a page, and a 10-point page still places each
        // row, so no row is lost.
        QTest::newRow("none") << 0 << 500.0;
        QTest::newRow("one page") << 20 << 500.0;
        QTest::newRow("many pages") << 300 << 500.0;
        QTest::newRow("page too short for a row") << 5 << 10.0;
    }

    void pagesHoldTheShownRowsOnce()
    {
        QFETCH(int, rows);
        QFETCH(double, pageHeight);
        GridModel grid;
        fillLongReport(grid, rows);
        const TablePrintout printout(tableOf(grid));
        // Scale 1.0; each page lists the grid row numbers it prints.
        const QVector<QVector<int>> pages = printout.pagesFor(pageHeight, 1.0);
        QVERIFY(!pages.isEmpty());
        QVector<int> printed;
        for (const QVector<int> &page : pages) {
            // No page holds more rows than the first.
            QVERIFY(page.size() <= pages.first().size());
            printed += page;
        }
        QVector<int> shown;
        for (int r = 1; r <= rows; ++r)
            if (r % 3 != 0)
                shown.append(r);
        // Joined in order the pages give each shown row once, folded rows left out: for 5 rows
        // that is 1, 2, 4, 5.
        QCOMPARE(printed, shown);
    }

    void pdfHoldsTheShownReport()
    {
        // Skipped rather than failed where the poppler tools are absent.
        if (!pdfprobe::toolsPresent())
            QSKIP("poppler-utils is not installed");
        GridModel grid;
        fixtures::fillFoldedReportGrid(grid);
        const QString file = m_dir.filePath(QStringLiteral("report.pdf"));
        // writeTablePdf returns the number of pages written.
        QCOMPARE(writeTablePdf(tableOf(grid), file), 1);

        const pdfprobe::Info info = pdfprobe::info(file);
        QCOMPARE(info.pages, 1);
        QCOMPARE(qRound(info.pageSize.width()), 842); // A4 landscape
        QCOMPARE(qRound(info.pageSize.height()), 595);
        QCOMPARE(info.title, QStringLiteral("部门：物业一部"));
        const QString text = pdfprobe::text(file);
        for (const QString &line : {QStringLiteral("部门：物业一部"), QStringLiteral("统计年月:202407"),
                                    QStringLiteral("打印日期：2024年07月09日"), QStringLiteral("第 1 页，共 1 页"),
                                    QStringLiteral("科目名称"), QStringLiteral("本年预算计划数")})
            QVERIFY2(text.contains(line), qPrintable(line + QLatin1Char('\n') + text));
        // Rows 6 and 7 are folded away on screen, so on paper too; the rest
        // shows with code, name and grouped amounts.
        for (int r = 1; r < grid.Rows(); ++r) {
            const bool shown = r != 6 && r != 7;
            QCOMPARE(text.contains(QStringLiteral("科目%1").arg(r)), shown);
            // Codes run from 6001 up; amounts r*10000+0.5 appear in English grouping, e.g.
            // 10,000.50 for row 1.
            QCOMPARE(text.contains(QStringLiteral("%1").arg(6000 + r)), shown);
            if (shown)
                QVERIFY2(text.contains(QLocale(QLocale::English).toString(r * 10000 + 0.5, 'f', 2)), qPrintable(text));
        }
    }

    void longTablesRepeatTheHeadingOnEveryPage()
    {
        if (!pdfprobe::toolsPresent())
            QSKIP("poppler-utils is not installed");
        GridModel grid;
        fillLongReport(grid, 150);
        const QString file = m_dir.filePath(QStringLiteral("long.pdf"));
        const int pages = writeTablePdf(tableOf(grid), file);
        QVERIFY(pages > 1);
        QCOMPARE(pdfprobe::info(file).pages, pages);
        // The count of pages rendered must match the count written.
        QCOMPARE(pdfprobe::renderPages(file, m_dir.filePath(QStringLiteral("long"))), pages);
        QString all;
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfprobe::text(file, page);
            // Each page repeats the title and the 科目代号 column heading and numbers itself against
            // the total.
            for (const QString &line : {QStringLiteral("部门：物业一部"), QStringLiteral("科目代号"),
                                        QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages)})
                QVERIFY2(text.contains(line), qPrintable(line + QLatin1Char('\n') + text));
            all += text;
        }
        QVERIFY(all.contains(QStringLiteral("K0001")));
        QVERIFY(all.contains(QStringLiteral("K0149")));
        QVERIFY(!all.contains(QStringLiteral("K0150"))); // folded away
    }

    void failureLeavesTheFileAsItWas()
    {
        GridModel grid;
        fixtures::fillReportGrid(grid);
        // A missing directory throws ExportError, and no directory is created on the way.
        QVERIFY_THROWS_EXCEPTION(ExportError, writeTablePdf(tableOf(grid), m_dir.filePath(QStringLiteral("no/such/x.pdf"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("no"))));

        const QString kept = m_dir.filePath(QStringLiteral("kept.pdf"));
        QFile old(kept);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The existing file is made read-only so the write fails; its old content must survive the
        // failure.
        old.setPermissions(QFileDevice::ReadOwner);
        QVERIFY_THROWS_EXCEPTION(ExportError, writeTablePdf(tableOf(grid), kept));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }
};

QTEST_MAIN(TablePrintoutTest)
#include "tst_table_printout.moc"

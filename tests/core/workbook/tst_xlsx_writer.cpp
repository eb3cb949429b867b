// The workbook writer, read back with openpyxl and LibreOffice.

#include "GridFixtures.h"
#include "WorkbookProbe.h"

#include "core/workbook/CellText.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/GridExport.h"
#include "core/workbook/SheetName.h"
#include "core/workbook/XlsxWorkbook.h"
#include "core/grid/GridModel.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

namespace {

// A fixed date keeps the printed date stable: it comes back as "打印日期：2024年07月09日" both in cell A3
// and in the left footer, whatever day the tests run.
const QDate Today(2024, 7, 9);

// Builds a tick vector with every column exported except those listed. For example, allBut(11, {0,
// 9, 10}) ticks grid columns 1..8, which become the 8 sheet columns A..H. An index outside
// 0..cols-1 in the list would write past the vector.
QVector<bool> allBut(int cols, std::initializer_list<int> unticked)
{
    QVector<bool> ticks(cols, true);
    for (int c : unticked)
        ticks[c] = false;
    return ticks;
}

using probe::cellOf;
using probe::strings;

} // namespace

// Writes workbooks through exportGridToWorkbook or XlsxWorkbook and reads them back through
// probe::dump. Each slot checks one side of the written package. Qt Test runs the slots in
// declaration order, so m_written fills up across them and the final slot hands every collected
// file to LibreOffice.
class XlsxWriterTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder is shared by every slot and removed when the test object is destroyed.
    // Files written here must therefore have names unique across slots, or one slot would edit
    // another's workbook.
    QTemporaryDir m_dir;
    QStringList m_written; // every workbook written, for LibreOffice at the end

    // Resolves a file name inside the shared temporary folder.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Fills a GridExportRequest and runs the export. It returns the ExportError description on
    // failure and an empty string on success, so callers compare the result with QString() to
    // assert success. Only successful files are recorded for LibreOffice, and each path is
    // recorded once even when it is written several times.
    QString exportInto(const QString &file, const GridModel &grid, const QVector<bool> &ticks,
                       const QString &sheet, const QString &title = QStringLiteral("部门：物业一部"))
    {
        GridExportRequest request;
        request.grid = &grid;
        request.ticked = ticks;
        request.caption = title;
        request.sheetName = sheet;
        request.period = QStringLiteral("统计年月:202407");
        request.path = file;
        request.today = Today;
        // The failure cases need the message text, so the exception is turned into a return value
        // instead of failing the slot here.
        try {
            exportGridToWorkbook(request);
        } catch (const ExportError &e) {
            return e.description();
        }
        // Several slots write the same file more than once. The contains check keeps LibreOffice
        // from converting that file twice.
        if (!m_written.contains(file))
            m_written.append(file);
        return {};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each row pairs a cell text with the kind classifyCellText must give it and, for numeric
    // kinds, the stored number. Texts that only resemble numbers must stay Text with number 0.
    void cellTyping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("number");
        // The enum values are passed as ints so the rows fit a plain QTest column.
        const int T = int(CellValue::Kind::Text), A = int(CellValue::Kind::Amount),
                  P = int(CellValue::Kind::Percent), D = int(CellValue::Kind::Date);
        QTest::newRow("amount") << "1234.50" << A << 1234.5;
        // From these rows, an amount has exactly two decimals with no blanks, no grouping and no
        // leading zero before other digits. "12.5", "1,234.00", " 12.00" and "0101.00" all stay
        // text.
        QTest::newRow("negative") << "-3.00" << A << -3.0;
        QTest::newRow("hash form") << ".50" << A << 0.5;
        QTest::newRow("negative hash form") << "-.25" << A << -0.25;
        QTest::newRow("zero") << "0.00" << A << 0.0;
        // Percent text is divided by 100 for storage, so "25.00%" becomes 0.25 and "12.34%"
        // becomes 0.1234, to be shown with a percent format.
        QTest::newRow("percent") << "25.00%" << P << 0.25;
        QTest::newRow("percent fraction") << "12.34%" << P << 0.1234;
        // Dates become spreadsheet serial numbers. After February 1900 the count runs from
        // 1899-12-30: 2024-01-01 is 45292, and adding 31 + 29 + 4 days gives 45356 for 2024-03-05.
        QTest::newRow("date") << "2024-03-05" << D << 45356.0;
        // The 1900 date system counts a 29 February 1900 that never existed as serial 60. So
        // 1900-01-01 is 1, and 1900-03-01 jumps to 61 instead of 60.
        QTest::newRow("date before the phantom leap day") << "1900-01-01" << D << 1.0;
        QTest::newRow("date after the phantom leap day") << "1900-03-01" << D << 61.0;
        // Leading zeros and integers without decimals stay text. Account codes such as "0101"
        // would lose their zero as numbers, and row numbers would pick up an amount format.
        QTest::newRow("code with leading zero") << "0101" << T << 0.0;
        QTest::newRow("code like an amount") << "0101.00" << T << 0.0;
        QTest::newRow("plain integer") << "5101" << T << 0.0;
        QTest::newRow("row number") << "1" << T << 0.0;
        QTest::newRow("document number with blank") << " 12345" << T << 0.0;
        QTest::newRow("amount with blank") << " 12.00" << T << 0.0;
        QTest::newRow("grouped") << "1,234.00" << T << 0.0;
        QTest::newRow("one decimal") << "12.5" << T << 0.0;
        // A well-formed date string for a day that does not exist, or a day before 1900, has no
        // serial and stays text.
        QTest::newRow("no such day") << "2024-02-30" << T << 0.0;
        QTest::newRow("before 1900") << "1899-12-31" << T << 0.0;
        // This row and the next mark the boundary: 16 significant digits stays text, 15 becomes an
        // amount. Spreadsheets keep only 15 significant digits, so the longer value could not come
        // back exactly.
        QTest::newRow("too many digits") << "12345678901234.00" << T << 0.0;
        QTest::newRow("fifteen digits") << "1234567890123.45" << A << 1234567890123.45;
        QTest::newRow("text") << "代收代付" << T << 0.0;
        QTest::newRow("empty") << "" << T << 0.0;
    }
    void cellTyping()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(double, number);
        const CellValue value = classifyCellText(text);
        QCOMPARE(int(value.kind), kind);
        QCOMPARE(value.number, number);
    }

    // Each row gives a proposed sheet name and whether sheetNameProblem accepts it. An empty
    // problem string means the name is acceptable.
    void sheetNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("report") << "月度Orvanta" << true;
        // 31 characters is the longest accepted name; one more is refused.
        QTest::newRow("31 characters") << QString(31, QLatin1Char('x')) << true;
        QTest::newRow("32 characters") << QString(32, QLatin1Char('x')) << false;
        QTest::newRow("empty") << "" << false;
        for (const char *bad : {"a[b", "a]b", "a:b", "a*b", "a?b", "a/b", "a\\b"})
            QTest::newRow(bad) << QString::fromLatin1(bad) << false;
        // An apostrophe is refused only at either end of the name; inside the name it is allowed.
        QTest::newRow("leading apostrophe") << "'a" << false;
        QTest::newRow("trailing apostrophe") << "a'" << false;
        QTest::newRow("inner apostrophe") << "a'b" << true;
        // The reserved name is refused even in lower case.
        QTest::newRow("reserved") << "history" << false;
    }
    void sheetNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, acceptable);
        QCOMPARE(sheetNameProblem(name).isEmpty(), acceptable);
    }

    // makeSheetName turns any text into an acceptable name. If that name is already taken,
    // ignoring case, it appends " (2)". "sales" collides with "SALES" only because the comparison
    // ignores case.
    void madeSheetNamesAreValidAndUnique()
    {
        const QStringList taken{QStringLiteral("0101 管理部"), QStringLiteral("SALES")};
        QCOMPARE(makeSheetName(QStringLiteral("0102 财务部"), taken), QStringLiteral("0102 财务部"));
        QCOMPARE(makeSheetName(QStringLiteral("0101 管理部"), taken), QStringLiteral("0101 管理部 (2)"));
        QCOMPARE(makeSheetName(QStringLiteral("sales"), taken), QStringLiteral("sales (2)"));
        // Each forbidden character is replaced by an underscore rather than dropped.
        QCOMPARE(makeSheetName(QStringLiteral("a/b:c"), taken), QStringLiteral("a_b_c"));
        // 40 x's are cut to 31, which collides with the taken name. The base is then shortened to
        // 27 x's so that "xxx… (2)" still fits in 31 characters.
        const QString longName = makeSheetName(QString(40, QLatin1Char('x')), {QString(31, QLatin1Char('x'))});
        QVERIFY(sheetNameProblem(longName).isEmpty());
        QCOMPARE(longName.size(), 31);
        QVERIFY(longName.endsWith(QLatin1String(" (2)")));
        // A name with apostrophes at both ends must still come out acceptable.
        QVERIFY(sheetNameProblem(makeSheetName(QStringLiteral("'x'"), {})).isEmpty());
    }

    // Checks the two header rows and the merge ranges that buildExportTable derives from a two-row
    // grid header. A merged-away cell is an empty string in rows.
    void headerMerge()
    {
        GridModel grid;
        fixtures::fillTwoRowHeaderGrid(grid);
        // All 5 columns are ticked. The empty caption and period leave only the grid header in the
        // table rows tested here.
        const ExportTable table = buildExportTable(grid, QVector<bool>(5, true), {}, {}, Today);
        // A and B join across; C joins down; D (caption over an empty second
        // caption) stays two cells.
        QCOMPARE(table.rows.at(0), (QStringList{QStringLiteral("金额"), QString(), QStringLiteral("备注"),
                                                QStringLiteral("代号"), QStringLiteral("比例")}));
        QCOMPARE(table.rows.at(1), (QStringList{QStringLiteral("本月"), QStringLiteral("累计"), QString(), QString(),
                                                QStringLiteral("%")}));
        // The ranges are sheet coordinates (first row, first column, last row, last column), with
        // the header starting at sheet row 4. {4,1,4,2} is A4:B4 and {4,3,5,3} is C4:C5.
        QCOMPARE(table.headerMerges, (QVector<CellRange>{{4, 1, 4, 2}, {4, 3, 5, 3}}));

        // A run that ends over an empty second caption merges down as well:
        // the two merges join into one block instead of overlapping.
        grid.setTextMatrix(1, 1, QString());
        // After the second-row caption is emptied, the across merge grows to {4,1,5,2}, the block
        // A4:B5. C's down merge is unchanged.
        const ExportTable joined = buildExportTable(grid, QVector<bool>(5, true), {}, {}, Today);
        QCOMPARE(joined.headerMerges, (QVector<CellRange>{{4, 1, 5, 2}, {4, 3, 5, 3}}));
    }

    // Exports the report grid into a new file and checks the full layout. It covers the three
    // merged heading rows, the header row, the data rows, column widths, fonts, borders and number
    // formats, as openpyxl reads them through the probe.
    void newWorkbookHasTheLayout()
    {
        GridModel grid;
        fixtures::fillReportGrid(grid);
        const QString file = path(QStringLiteral("new.xlsx"));
        // 8 of 11 grid columns are exported, so the sheet spans A..H. It has 3 heading rows,
        // header row 4 and data rows 5..7, hence max_row 7 and max_column 8.
        QCOMPARE(exportInto(file, grid, allBut(11, {0, 9, 10}), QStringLiteral("月度Orvanta")), QString());

        QString error;
        const QJsonObject dump = probe::dump(file, &error);
        QVERIFY2(!dump.isEmpty(), qPrintable(error));
        QCOMPARE(strings(dump[QStringLiteral("sheets")]), QStringList{QStringLiteral("月度Orvanta")});
        const QString s = QStringLiteral("月度Orvanta");
        const QJsonObject sheet = dump[QStringLiteral("data")][s].toObject();
        QCOMPARE(strings(sheet[QStringLiteral("merges")]),
                 (QStringList{QStringLiteral("A1:H1"), QStringLiteral("A2:H2"), QStringLiteral("A3:H3")}));
        QCOMPARE(sheet[QStringLiteral("max_row")].toInt(), 7);
        QCOMPARE(sheet[QStringLiteral("max_column")].toInt(), 8);

        // Heading rows.
        struct Heading { const char *ref; QString value; double size; const char *horizontal; };
        // Row 1 holds the caption, row 2 the period and row 3 the print date built from Today.
        // Each heading is merged across A..H.
        const Heading headings[] = {{"A1", QStringLiteral("部门：物业一部"), 14, "center"},
                                    {"A2", QStringLiteral("统计年月:202407"), 10, "center"},
                                    {"A3", QStringLiteral("打印日期：2024年07月09日"), 10, "right"}};
        for (const Heading &h : headings) {
            const QJsonObject c = cellOf(dump, s, QLatin1String(h.ref));
            QCOMPARE(c[QStringLiteral("value")].toString(), h.value);
            QCOMPARE(c[QStringLiteral("size")].toDouble(), h.size);
            QCOMPARE(c[QStringLiteral("horizontal")].toString(), QLatin1String(h.horizontal));
            QCOMPARE(c[QStringLiteral("vertical")].toString(), QStringLiteral("distributed"));
            // Heading rows have no border; the first edge in the probe's border array is null.
            QVERIFY(c[QStringLiteral("border")].toArray().at(0).isNull());
        }

        // Header row 4: the 8 captioned columns, centred, bordered, 10.5.
        const QStringList captions{QStringLiteral("序"), QStringLiteral("科目代号"), QStringLiteral("科目名称"),
                                   QStringLiteral("月度执行数"), QStringLiteral("本年累计执行数"), QStringLiteral("本年预算计划数"),
                                   QStringLiteral("预算占比 %"), QStringLiteral("备注")};
        // The expected widths match the captions column by column, A to H.
        const double widths[] = {5, 25, 40, 18, 18, 18, 12, 40};
        for (int c = 0; c < 8; ++c) {
            const QString letter = QString(QLatin1Char(char('A' + c)));
            const QJsonObject h = cellOf(dump, s, letter + QLatin1Char('4'));
            QCOMPARE(h[QStringLiteral("value")].toString(), captions.at(c));
            QCOMPARE(h[QStringLiteral("horizontal")].toString(), QStringLiteral("center"));
            QCOMPARE(h[QStringLiteral("vertical")].toString(), QStringLiteral("distributed"));
            QCOMPARE(h[QStringLiteral("size")].toDouble(), 10.5);
            QCOMPARE(sheet[QStringLiteral("widths")][letter][QStringLiteral("width")].toDouble(), widths[c]);
            // Every cell of the block, rows 4 to 7, has a thin border on each edge.
            for (int r = 4; r <= 7; ++r) {
                const QJsonObject b = cellOf(dump, s, letter + QString::number(r));
                for (const QJsonValue &edge : b[QStringLiteral("border")].toArray())
                    QCOMPARE(edge.toString(), QStringLiteral("thin"));
                QCOMPARE(b[QStringLiteral("size")].toDouble(), 10.5);
            }
        }
        // No width is written for a column past the block, so unexported grid columns leave no
        // trace.
        QVERIFY(!sheet[QStringLiteral("widths")].toObject().contains(QStringLiteral("I")));

        // Data rows, the hidden one (row 6) included; values typed.
        struct Expect { const char *ref; QVariant value; const char *type; const char *format; };
        // "s" cells are strings and "n" cells are numbers. Codes and row numbers stay strings with
        // the General format, while amounts and percents carry their number formats. Row 6 is
        // hidden in the grid but is still exported.
        const Expect cells[] = {
            {"A5", QStringLiteral("1"), "s", "General"},
            {"B5", QStringLiteral("0101"), "s", "General"},
            {"C5", QStringLiteral("管理费用"), "s", "General"},
            {"D5", 1234.5, "n", "#,##0.00"},
            {"E5", -3.0, "n", "#,##0.00"},
            {"G5", 0.25, "n", "0.00%"},
            {"H5", QStringLiteral("代收代付"), "s", "General"},
            {"B6", QStringLiteral("5101"), "s", "General"},
            {"C6", QStringLiteral("隐藏的科目"), "s", "General"},
            {"E6", 12.0, "n", "#,##0.00"},
            {"D7", 0.5, "n", "#,##0.00"},
            {"G7", 12.3456, "n", "0.00%"},
            {"H7", QStringLiteral("公式=R1E+R2E"), "s", "General"},
        };
        for (const Expect &e : cells) {
            const QJsonObject c = cellOf(dump, s, QLatin1String(e.ref));
            QCOMPARE(c[QStringLiteral("type")].toString(), QLatin1String(e.type));
            QCOMPARE(c[QStringLiteral("format")].toString(), QLatin1String(e.format));
            // Numeric expectations are held as double QVariants and compared as numbers; the rest
            // are compared as strings.
            if (e.value.typeId() == QMetaType::Double)
                QCOMPARE(c[QStringLiteral("value")].toDouble(), e.value.toDouble());
            else
                QCOMPARE(c[QStringLiteral("value")].toString(), e.value.toString());
            QVERIFY(c[QStringLiteral("horizontal")].isNull()); // data rows keep general alignment
        }
        // Rows 1-4 carry their formats as whole rows too.
        QCOMPARE(sheet[QStringLiteral("rows")][QStringLiteral("1")][QStringLiteral("size")].toDouble(), 14.0);
        QCOMPARE(sheet[QStringLiteral("rows")][QStringLiteral("3")][QStringLiteral("horizontal")].toString(), QStringLiteral("right"));
        QCOMPARE(sheet[QStringLiteral("rows")][QStringLiteral("4")][QStringLiteral("horizontal")].toString(), QStringLiteral("center"));
    }

    // The detail grid has 9 columns, one header row and a date column. Its header texts keep
    // trailing blanks, and its document numbers keep their leading blank.
    void detailTextsStayText()
    {
        GridModel grid;
        fixtures::fillDetailGrid(grid);
        const QString file = path(QStringLiteral("detail.xlsx"));
        QCOMPARE(exportInto(file, grid, QVector<bool>(9, true), QStringLiteral("月度Orvanta明细")), QString());
        const QJsonObject dump = probe::dump(file);
        const QString s = QStringLiteral("月度Orvanta明细");
        QCOMPARE(cellOf(dump, s, QStringLiteral("A4"))[QStringLiteral("value")].toString(), QStringLiteral("序  "));
        QCOMPARE(cellOf(dump, s, QStringLiteral("I4"))[QStringLiteral("value")].toString(), QStringLiteral("备注  "));
        // " 12345" stays the text it was, leading blank included, as the cellTyping row "document
        // number with blank" requires.
        QCOMPARE(cellOf(dump, s, QStringLiteral("C5"))[QStringLiteral("value")].toString(), QStringLiteral(" 12345"));
        QCOMPARE(cellOf(dump, s, QStringLiteral("D5"))[QStringLiteral("value")].toString(), QStringLiteral("0101"));
        QCOMPARE(cellOf(dump, s, QStringLiteral("F5"))[QStringLiteral("value")].toString(), QStringLiteral("2024-03-05"));
        // Date cells come back as date type "d" with a yyyy-mm-dd format, so the stored serial
        // reads as the original day.
        QCOMPARE(cellOf(dump, s, QStringLiteral("F5"))[QStringLiteral("type")].toString(), QStringLiteral("d"));
        QCOMPARE(cellOf(dump, s, QStringLiteral("F5"))[QStringLiteral("format")].toString(), QStringLiteral("yyyy-mm-dd"));
        // The ampersand and angle brackets survive the XML escaping unchanged.
        QCOMPARE(cellOf(dump, s, QStringLiteral("G5"))[QStringLiteral("value")].toString(), QStringLiteral("差旅 & 住宿 <北京>"));
        QCOMPARE(cellOf(dump, s, QStringLiteral("H6"))[QStringLiteral("value")].toDouble(), -1234.5);
        QCOMPARE(cellOf(dump, s, QStringLiteral("I5"))[QStringLiteral("value")].toString(), QStringLiteral("  "));
        // With a single header row, only the three heading rows are merged.
        QCOMPARE(strings(dump[QStringLiteral("data")][s][QStringLiteral("merges")]).size(), 3);
    }

    // Six texts that are hard to store are placed in data row 5: a formula-like string, a CR-LF
    // break, control characters, blanks at both ends, an emoji and a lone surrogate. The row's
    // place follows from one fixed grid row becoming sheet row 4.
    void awkwardTextsStayAsTheyAre()
    {
        GridModel grid;
        grid.setRows(2);
        grid.setCols(6);
        grid.setFixedRows(1);
        // "\x01" and "\x1f" are control characters XML cannot carry. QChar(0xD800) is an unpaired
        // high surrogate, which cannot be written as UTF-8.
        const QStringList texts{QStringLiteral("=SUM(A1:A9)"), QStringLiteral("a\r\nb"), QStringLiteral("x\x01y\x1fz"),
                                QStringLiteral("  两端空格  "), QString::fromUtf8("\xF0\x9F\x98\x80 ok"),
                                QStringLiteral("lone") + QChar(0xD800)};
        fixtures::setRow(grid, 0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                   QStringLiteral("e"), QStringLiteral("f")});
        fixtures::setRow(grid, 1, texts);
        const QString file = path(QStringLiteral("awkward.xlsx"));
        QCOMPARE(exportInto(file, grid, QVector<bool>(6, true), QStringLiteral("Awkward")), QString());
        const QJsonObject dump = probe::dump(file);
        const QString s = QStringLiteral("Awkward");
        // A text that looks like a formula stays text; characters XML cannot
        // carry are dropped; blanks and line breaks are kept.
        QCOMPARE(cellOf(dump, s, QStringLiteral("A5"))[QStringLiteral("value")].toString(), texts.at(0));
        QCOMPARE(cellOf(dump, s, QStringLiteral("A5"))[QStringLiteral("type")].toString(), QStringLiteral("s"));
        QCOMPARE(cellOf(dump, s, QStringLiteral("B5"))[QStringLiteral("value")].toString(), texts.at(1));
        // Only the unusable characters are removed; the rest of the text stays in place.
        QCOMPARE(cellOf(dump, s, QStringLiteral("C5"))[QStringLiteral("value")].toString(), QStringLiteral("xyz"));
        QCOMPARE(cellOf(dump, s, QStringLiteral("D5"))[QStringLiteral("value")].toString(), texts.at(3));
        // A valid surrogate pair, the emoji, is kept whole.
        QCOMPARE(cellOf(dump, s, QStringLiteral("E5"))[QStringLiteral("value")].toString(), texts.at(4));
        QCOMPARE(cellOf(dump, s, QStringLiteral("F5"))[QStringLiteral("value")].toString(), QStringLiteral("lone"));
    }

    // Grid columns 1 and 4 are left out of 9. The remaining 0,2,3,5,6,7,8 pack into A..G, so grid
    // column 2 lands in B, 5 in D and 8 in G.
    void untickedColumnShiftsTheOthers()
    {
        GridModel grid;
        fixtures::fillDetailGrid(grid);
        const QString file = path(QStringLiteral("shift.xlsx"));
        QCOMPARE(exportInto(file, grid, allBut(9, {1, 4}), QStringLiteral("明细")), QString());
        const QJsonObject dump = probe::dump(file);
        const QString s = QStringLiteral("明细");
        QCOMPARE(cellOf(dump, s, QStringLiteral("B4"))[QStringLiteral("value")].toString(), QStringLiteral("单据编号    "));
        QCOMPARE(cellOf(dump, s, QStringLiteral("D4"))[QStringLiteral("value")].toString(), QStringLiteral("日期  "));
        QCOMPARE(cellOf(dump, s, QStringLiteral("G4"))[QStringLiteral("value")].toString(), QStringLiteral("备注  "));
        // Nothing is written in the column after the last exported one.
        QVERIFY(!dump[QStringLiteral("data")][s][QStringLiteral("cells")].toObject().contains(QStringLiteral("H4")));
        // The heading merges shrink with the block, to A..G.
        QCOMPARE(strings(dump[QStringLiteral("data")][s][QStringLiteral("merges")]).first(), QStringLiteral("A1:G1"));
    }

    // Exports the two-row header grid. The header then takes rows 4 and 5, the merges from
    // headerMerge appear as A4:B4 and C4:C5, and data starts in row 6.
    void twoRowHeaderIsMerged()
    {
        GridModel grid;
        fixtures::fillTwoRowHeaderGrid(grid);
        const QString file = path(QStringLiteral("tworows.xlsx"));
        QCOMPARE(exportInto(file, grid, QVector<bool>(5, true), QStringLiteral("两行表头")), QString());
        const QJsonObject dump = probe::dump(file);
        const QString s = QStringLiteral("两行表头");
        QCOMPARE(strings(dump[QStringLiteral("data")][s][QStringLiteral("merges")]),
                 (QStringList{QStringLiteral("A1:E1"), QStringLiteral("A2:E2"), QStringLiteral("A3:E3"),
                              QStringLiteral("A4:B4"), QStringLiteral("C4:C5")}));
        // The second header row stays text and keeps its borders; data follows in row 6.
        QCOMPARE(cellOf(dump, s, QStringLiteral("B5"))[QStringLiteral("value")].toString(), QStringLiteral("累计"));
        QCOMPARE(cellOf(dump, s, QStringLiteral("E5"))[QStringLiteral("border")].toArray().at(3).toString(), QStringLiteral("thin"));
        // "01" has a leading zero and so stays text even in the data rows.
        QCOMPARE(cellOf(dump, s, QStringLiteral("D6"))[QStringLiteral("value")].toString(), QStringLiteral("01"));
        QCOMPARE(cellOf(dump, s, QStringLiteral("E7"))[QStringLiteral("value")].toDouble(), 0.06);
    }

    // Each row names a grid, the columns to export, the expected frozen-pane cell and the expected
    // print title rows.
    void printSetup_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QVector<bool>>("ticks");
        QTest::addColumn<QString>("freeze"); // first cell right of and below the frozen panes
        QTest::addColumn<QString>("titleRows");
        // Freezing at D5 keeps A..C and rows 1..4 in view. When the grid column that lands in C is
        // unticked, only the rows stay frozen, at A5.
        QTest::newRow("report") << "report" << allBut(11, {0, 9, 10}) << "D5" << "$1:$4";
        QTest::newRow("report, names unticked") << "report" << allBut(11, {0, 3, 9, 10}) << "A5" << "$1:$4";
        QTest::newRow("detail") << "detail" << QVector<bool>(9, true) << "F5" << "$1:$4";
        // Two header rows move both the title rows and the frozen pane down by one.
        QTest::newRow("two header rows") << "two rows" << QVector<bool>(5, true) << "A6" << "$1:$5";
    }

    void printSetup()
    {
        QFETCH(QString, grid);
        QFETCH(QVector<bool>, ticks);
        QFETCH(QString, freeze);
        QFETCH(QString, titleRows);
        GridModel model;
        if (grid == QLatin1String("report"))
            fixtures::fillReportGrid(model);
        else if (grid == QLatin1String("detail"))
            fixtures::fillDetailGrid(model);
        else
            fixtures::fillTwoRowHeaderGrid(model);
        // The data tag is part of the name, so each row writes its own workbook and all four reach
        // LibreOffice.
        const QString file = path(QStringLiteral("print-%1.xlsx").arg(QTest::currentDataTag()));
        // A name with an apostrophe checks the quoting in the print-titles defined name.
        QCOMPARE(exportInto(file, model, ticks, QStringLiteral("Sheet's")), QString());
        QString error;
        const QJsonObject dump = probe::dump(file, &error);
        QVERIFY2(!dump.isEmpty(), qPrintable(error));
        const QJsonObject sheet = dump[QStringLiteral("data")][QStringLiteral("Sheet's")].toObject();
        const QJsonObject print = sheet[QStringLiteral("print")].toObject();
        QCOMPARE(print[QStringLiteral("orientation")].toString(), QStringLiteral("landscape"));
        QCOMPARE(print[QStringLiteral("paper")].toInt(), 9); // A4
        QVERIFY(print[QStringLiteral("fit_to_page")].toBool());
        // A fit width of 1 and a fit height of 0 print every column on one page wide, with as many
        // pages down as needed.
        QCOMPARE(print[QStringLiteral("fit_width")].toInt(), 1);
        QCOMPARE(print[QStringLiteral("fit_height")].toInt(), 0);
        QVERIFY(print[QStringLiteral("centred")].toBool());
        QCOMPARE(print[QStringLiteral("title_rows")].toString(), titleRows);
        QCOMPARE(print[QStringLiteral("footer_left")].toString(), QStringLiteral("打印日期：2024年07月09日"));
        // &P and &N are the spreadsheet footer codes for the page number and the page count.
        QCOMPARE(print[QStringLiteral("footer_centre")].toString(), QStringLiteral("第 &P 页，共 &N 页"));
        QCOMPARE(sheet[QStringLiteral("freeze")].toString(), freeze);
        // The apostrophe of the sheet's name is doubled inside the quotes.
        QCOMPARE(dump[QStringLiteral("print_titles")].toArray(),
                 (QJsonArray{QJsonArray{0, QStringLiteral("'Sheet''s'!") + titleRows}}));
        // Header cells read bold; the plain data rows do not.
        QVERIFY(cellOf(dump, QStringLiteral("Sheet's"), QStringLiteral("A4"))[QStringLiteral("bold")].toBool());
        // 4 + FixedRows is the first data row: header rows start at 4 and there is one sheet row
        // per fixed grid row.
        QVERIFY(!cellOf(dump, QStringLiteral("Sheet's"), QStringLiteral("B") + QString::number(4 + model.FixedRows()))
                     [QStringLiteral("bold")].toBool());
    }

    // The folded report grid must come out as row outline levels. Summary rows sit above their
    // details, and a folded group is collapsed with its detail rows hidden.
    void outlineKeepsTheFolding()
    {
        GridModel grid;
        fixtures::fillFoldedReportGrid(grid);
        const QString file = path(QStringLiteral("outline.xlsx"));
        QCOMPARE(exportInto(file, grid, allBut(11, {0, 9, 10}), QStringLiteral("月度Orvanta")), QString());
        const QJsonObject dump = probe::dump(file);
        const QString s = QStringLiteral("月度Orvanta");
        const QJsonObject sheet = dump[QStringLiteral("data")][s].toObject();
        // summary_below is read with true as its default, so only an explicit false passes.
        QCOMPARE(sheet[QStringLiteral("print")][QStringLiteral("summary_below")].toBool(true), false);
        QCOMPARE(sheet[QStringLiteral("print")][QStringLiteral("outline_level_row")].toInt(), 2);

        // Each entry gives a sheet row and its expected outline level, hidden flag, collapsed flag
        // and whether the whole row is bold.
        struct Expect { int row; int level; bool hidden; bool collapsed; bool bold; };
        const Expect rows[] = {
            {5, 0, false, false, true},  // R2E+R5E over rows 2..7
            {6, 1, false, false, true},  // R3E+R4E, unfolded
            {7, 2, false, false, false}, {8, 2, false, false, false},
            {9, 1, false, true, true},   // R6E+R7E, folded
            {10, 2, true, false, false}, {11, 2, true, false, false},
            {12, 0, false, false, false},
        };
        // Rows missing from the outline object read as level 0, not hidden, not collapsed. That
        // matches the plain rows 5 and 12.
        const QJsonObject outline = sheet[QStringLiteral("outline")].toObject();
        for (const Expect &e : rows) {
            const QJsonObject o = outline[QString::number(e.row)].toObject();
            QCOMPARE(o[QStringLiteral("level")].toInt(), e.level);
            QCOMPARE(o[QStringLiteral("hidden")].toBool(), e.hidden);
            QCOMPARE(o[QStringLiteral("collapsed")].toBool(), e.collapsed);
            // The whole row is bold, amounts included, not just code and name.
            for (const char *column : {"C", "F"})
                QCOMPARE(cellOf(dump, s, QLatin1String(column) + QString::number(e.row))[QStringLiteral("bold")].toBool(),
                         e.bold);
        }
        // Hidden rows still hold their exact values.
        QCOMPARE(cellOf(dump, s, QStringLiteral("E10"))[QStringLiteral("value")].toDouble(), 60000.5);
    }

    // Writes into a workbook made by the probe with the sheets Data, Report and Tail. Only the
    // matching sheet is rewritten; the other sheets and the package's other parts keep their
    // bytes.
    void existingWorkbookIsEditedInPlace()
    {
        const QString file = path(QStringLiteral("existing.xlsx"));
        QVERIFY(probe::makeFixture(file, QStringLiteral("Data"), QStringLiteral("Report"), QStringLiteral("Tail")));
        const QJsonObject before = probe::dump(file);

        GridModel grid;
        fixtures::fillReportGrid(grid);
        // The name differs in case only: the existing sheet is the one written.
        QCOMPARE(exportInto(file, grid, allBut(11, {0, 9, 10}), QStringLiteral("REPORT")), QString());
        const QJsonObject after = probe::dump(file);
        QCOMPARE(strings(after[QStringLiteral("sheets")]),
                 (QStringList{QStringLiteral("Data"), QStringLiteral("Report"), QStringLiteral("Tail")}));

        // Every part but the workbook, its relationships, the styles and the
        // written sheet keeps its bytes.
        const QJsonObject oldParts = before[QStringLiteral("parts")].toObject();
        const QJsonObject newParts = after[QStringLiteral("parts")].toObject();
        const QStringList changed{QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/styles.xml"),
                                  QStringLiteral("xl/worksheets/sheet2.xml")};
        // No part is added or removed; the package's part list is unchanged.
        QCOMPARE(newParts.keys(), oldParts.keys());
        for (const QString &name : oldParts.keys()) {
            if (changed.contains(name))
                QVERIFY2(newParts[name] != oldParts[name], qPrintable(name));
            else
                QVERIFY2(newParts[name] == oldParts[name], qPrintable(name));
        }

        // The old block is gone: values, formats and merges; the hidden sheet shows.
        const QJsonObject report = after[QStringLiteral("data")][QStringLiteral("Report")].toObject();
        // The fixture's Report sheet is hidden, and writing it makes it visible again.
        QCOMPARE(report[QStringLiteral("state")].toString(), QStringLiteral("visible"));
        QCOMPARE(report[QStringLiteral("max_row")].toInt(), 7);
        QCOMPARE(report[QStringLiteral("max_column")].toInt(), 8);
        QCOMPARE(strings(report[QStringLiteral("merges")]),
                 (QStringList{QStringLiteral("A1:H1"), QStringLiteral("A2:H2"), QStringLiteral("A3:H3")}));
        QCOMPARE(cellOf(after, QStringLiteral("Report"), QStringLiteral("D5"))[QStringLiteral("value")].toDouble(), 1234.5);
        // Width of a column beyond the block stays as it was.
        QCOMPARE(report[QStringLiteral("widths")][QStringLiteral("M")][QStringLiteral("width")].toDouble(), 44.0);
        // The untouched sheets read the same.
        QCOMPARE(after[QStringLiteral("data")][QStringLiteral("Data")], before[QStringLiteral("data")][QStringLiteral("Data")]);

        // Writing again reuses the formats instead of appending them twice.
        const QByteArray stylesOnce = newParts[QStringLiteral("xl/styles.xml")].toString().toLatin1();
        QCOMPARE(exportInto(file, grid, allBut(11, {0, 9, 10}), QStringLiteral("Report")), QString());
        const QJsonObject again = probe::dump(file);
        QCOMPARE(again[QStringLiteral("parts")][QStringLiteral("xl/styles.xml")].toString().toLatin1(), stylesOnce);

        // The old sheet's print titles, panes, portrait page and page break
        // are replaced, once however often the sheet is written; the other
        // sheet's print titles stay.
        QCOMPARE(again[QStringLiteral("print_titles")].toArray(),
                 (QJsonArray{QJsonArray{0, QStringLiteral("'Data'!1:1")}, QJsonArray{1, QStringLiteral("'Report'!$1:$4")}}));
        const QJsonObject rewritten = again[QStringLiteral("data")][QStringLiteral("Report")].toObject();
        QCOMPARE(rewritten[QStringLiteral("freeze")].toString(), QStringLiteral("D5"));
        QCOMPARE(rewritten[QStringLiteral("print")][QStringLiteral("orientation")].toString(), QStringLiteral("landscape"));
        QCOMPARE(rewritten[QStringLiteral("print")][QStringLiteral("row_breaks")].toInt(), 0);
        // The fixture's Report had one manual row break, and the rewrite drops it.
        QCOMPARE(before[QStringLiteral("data")][QStringLiteral("Report")][QStringLiteral("print")][QStringLiteral("row_breaks")].toInt(), 1);
    }

    // A sheet name the workbook lacks is appended after the existing sheets. The existing sheets'
    // parts and the theme keep their bytes.
    void newSheetIsAddedLast()
    {
        const QString file = path(QStringLiteral("append.xlsx"));
        QVERIFY(probe::makeFixture(file, QStringLiteral("Data"), QStringLiteral("Report"), QStringLiteral("Tail")));
        const QJsonObject before = probe::dump(file);
        GridModel grid;
        fixtures::fillDetailGrid(grid);
        QCOMPARE(exportInto(file, grid, QVector<bool>(9, true), QStringLiteral("月度Orvanta明细")), QString());
        const QJsonObject after = probe::dump(file);
        QCOMPARE(strings(after[QStringLiteral("sheets")]),
                 (QStringList{QStringLiteral("Data"), QStringLiteral("Report"), QStringLiteral("Tail"),
                              QStringLiteral("月度Orvanta明细")}));
        for (const QString &name : {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/worksheets/sheet2.xml"),
                                    QStringLiteral("xl/worksheets/sheet3.xml"), QStringLiteral("xl/theme/theme1.xml")})
            QCOMPARE(after[QStringLiteral("parts")][name], before[QStringLiteral("parts")][name]);
        // Adding a new sheet leaves the hidden Report sheet hidden; only the sheet written changes
        // state.
        QCOMPARE(after[QStringLiteral("data")][QStringLiteral("Report")][QStringLiteral("state")].toString(), QStringLiteral("hidden"));
        QCOMPARE(cellOf(after, QStringLiteral("月度Orvanta明细"), QStringLiteral("C5"))[QStringLiteral("value")].toString(),
                 QStringLiteral(" 12345"));
    }

    // The fixture is built with the fourth flag set, a package that carries xl/calcChain.xml.
    // "report" matches the existing Report ignoring case, and "新表" is new, so one export rewrites
    // a sheet and the other appends one.
    void prefixedPackageWithCalculationChain()
    {
        const QString file = path(QStringLiteral("prefixed.xlsx"));
        QVERIFY(probe::makeFixture(file, QStringLiteral("Data"), QStringLiteral("Report"), QStringLiteral("Tail"), true));
        const QJsonObject before = probe::dump(file);
        GridModel grid;
        fixtures::fillTwoRowHeaderGrid(grid);
        QCOMPARE(exportInto(file, grid, QVector<bool>(5, true), QStringLiteral("report")), QString());
        QCOMPARE(exportInto(file, grid, QVector<bool>(5, true), QStringLiteral("新表")), QString());

        QString error;
        const QJsonObject after = probe::dump(file, &error);
        QVERIFY2(!after.isEmpty(), qPrintable(error));
        QCOMPARE(strings(after[QStringLiteral("sheets")]),
                 (QStringList{QStringLiteral("Data"), QStringLiteral("Report"), QStringLiteral("Tail"), QStringLiteral("新表")}));
        // The rewritten sheet drops the chain of formula cells; the other sheets keep their bytes.
        QVERIFY(before[QStringLiteral("parts")].toObject().contains(QStringLiteral("xl/calcChain.xml")));
        // The calculation chain is removed from the package rather than left pointing at cells of
        // the rewritten sheet.
        QVERIFY(!after[QStringLiteral("parts")].toObject().contains(QStringLiteral("xl/calcChain.xml")));
        for (const QString &name : {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/worksheets/sheet3.xml")})
            QCOMPARE(after[QStringLiteral("parts")][name], before[QStringLiteral("parts")][name]);
        // The rewritten sheet and the appended one must come out with the same merges and fonts.
        for (const QString &sheet : {QStringLiteral("Report"), QStringLiteral("新表")}) {
            const QJsonObject data = after[QStringLiteral("data")][sheet].toObject();
            QCOMPARE(strings(data[QStringLiteral("merges")]),
                     (QStringList{QStringLiteral("A1:E1"), QStringLiteral("A2:E2"), QStringLiteral("A3:E3"),
                                  QStringLiteral("A4:B4"), QStringLiteral("C4:C5")}));
            QCOMPARE(cellOf(after, sheet, QStringLiteral("A6"))[QStringLiteral("value")].toDouble(), 1.0);
            QCOMPARE(cellOf(after, sheet, QStringLiteral("A6"))[QStringLiteral("size")].toDouble(), 10.5);
            QCOMPARE(cellOf(after, sheet, QStringLiteral("A1"))[QStringLiteral("size")].toDouble(), 14.0);
        }
        QCOMPARE(after[QStringLiteral("data")][QStringLiteral("Data")][QStringLiteral("cells")],
                 before[QStringLiteral("data")][QStringLiteral("Data")][QStringLiteral("cells")]);
    }

    // The fixture uses the 1904 date system. There a serial counted from 1900 would read 1462 days
    // late, so the date must come back as the same day.
    void datesInA1904Workbook()
    {
        const QString file = path(QStringLiteral("mac1904.xlsx"));
        QVERIFY(probe::makeFixture(file, QStringLiteral("Data"), QStringLiteral("Report"), QStringLiteral("Tail"), false, true));
        GridModel grid;
        fixtures::fillDetailGrid(grid);
        QCOMPARE(exportInto(file, grid, QVector<bool>(9, true), QStringLiteral("明细")), QString());
        const QJsonObject c = cellOf(probe::dump(file), QStringLiteral("明细"), QStringLiteral("F5"));
        QCOMPARE(c[QStringLiteral("type")].toString(), QStringLiteral("d"));
        QCOMPARE(c[QStringLiteral("value")].toString(), QStringLiteral("2024-03-05"));
    }

    // Each row gives a setup that makes the export fail, the sheet name to use, whether every
    // column is unticked, and a fragment of the expected message.
    void failuresLeaveTheFileUntouched_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("noColumn");
        QTest::addColumn<QString>("message");
        QTest::newRow("no column ticked") << "workbook" << "Report" << true << "没有选择要输出的列";
        QTest::newRow("missing folder") << "missing-folder" << "Report" << false << "文件夹不存在";
        QTest::newRow("folder as file") << "folder" << "Report" << false << "是一个文件夹";
        QTest::newRow("read-only file") << "read-only" << "Report" << false << "文件是只读的";
        QTest::newRow("read-only folder") << "read-only-folder" << "Report" << false << "文件夹是只读的";
        QTest::newRow("not a zip") << "text" << "Report" << false << "不是Excel工作簿";
        QTest::newRow("zip without workbook") << "zip" << "Report" << false << "不是Excel工作簿";
        QTest::newRow("bad sheet name") << "workbook" << "a/b" << false << "不能包含下列字符";
        QTest::newRow("sheet with a table") << "table" << "report" << false << "不能覆盖";
        // The "none" setup creates no file, so this refusal comes from the sheet name alone.
        QTest::newRow("too long sheet name") << "none" << QString(32, QLatin1Char('x')) << false << "超过31个字符";
    }
    void failuresLeaveTheFileUntouched()
    {
        QFETCH(QString, setup);
        QFETCH(QString, sheet);
        QFETCH(bool, noColumn);
        QFETCH(QString, message);

        // A private folder per row, so permission changes and stray files cannot reach the shared
        // folder or other rows.
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("out.xlsx"));
        if (setup == QLatin1String("workbook") || setup == QLatin1String("read-only") || setup == QLatin1String("read-only-folder"))
            QVERIFY(probe::makeFixture(file, QStringLiteral("Data"), QStringLiteral("Report"), QStringLiteral("Tail")));
        if (setup == QLatin1String("table"))
            QVERIFY(probe::makeFixture(file, QStringLiteral("Data"), QStringLiteral("Report"), QStringLiteral("Tail"), false, false, true));
        if (setup == QLatin1String("missing-folder"))
            file = dir.filePath(QStringLiteral("nowhere/out.xlsx"));
        if (setup == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out.xlsx")));
        if (setup == QLatin1String("text")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("科目,金额\n0101,12.00\n");
        }
        if (setup == QLatin1String("zip")) {
            QProcess zip;
            // Python's zipfile writes a valid zip that holds only a.txt, so the file opens as a
            // zip but has no workbook part.
            zip.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-c"), QStringLiteral("import zipfile,sys; zipfile.ZipFile(sys.argv[1],'w').writestr('a.txt','x')"), file});
            QVERIFY(zip.waitForFinished() && zip.exitCode() == 0);
        }
        if (setup == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // Without write permission on the folder, no temporary file can be created beside the
        // workbook.
        if (setup == QLatin1String("read-only-folder"))
            QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        // The bytes and existence are recorded before the export, to prove afterwards that nothing
        // changed. A missing file reads as empty bytes.
        const QByteArray before = probe::fileBytes(file);
        const bool existed = QFileInfo(file).isFile();
        GridModel grid;
        fixtures::fillReportGrid(grid);
        const QString error = exportInto(file, grid, noColumn ? QVector<bool>(11, false) : allBut(11, {0, 9, 10}), sheet);
        // Write permission is restored before any assertion. A failing QVERIFY returns early, and
        // QTemporaryDir must still be able to delete the folder.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(QFileInfo(file).isFile(), existed);
        QCOMPARE(probe::fileBytes(file), before);
        // No temporary file is left beside it.
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), existed ? 1 : 0);
    }

    // XlsxWorkbook collects several sheets in memory and writes the file once at save; nothing
    // exists on disk before then. Because exportInto is bypassed here, the path is added to
    // m_written by hand.
    void batchOfSheetsSavedOnce()
    {
        const QString file = path(QStringLiteral("batch.xlsx"));
        XlsxWorkbook workbook(file);
        QVERIFY(workbook.isNew());
        GridModel grid;
        fixtures::fillReportGrid(grid);
        for (const QString &name : {QStringLiteral("0101 管理部"), QStringLiteral("0102 财务部")}) {
            // The sheet name doubles as the caption, so each sheet's A1 holds its own name.
            const ExportTable table = buildExportTable(grid, captionedColumns(grid), name, QStringLiteral("统计年月:202407"), Today);
            workbook.putSheet(name, table);
        }
        QVERIFY(!QFile::exists(file));
        workbook.save(file);
        m_written.append(file);
        const QJsonObject dump = probe::dump(file);
        QCOMPARE(strings(dump[QStringLiteral("sheets")]), (QStringList{QStringLiteral("0101 管理部"), QStringLiteral("0102 财务部")}));
        QCOMPARE(cellOf(dump, QStringLiteral("0102 财务部"), QStringLiteral("A1"))[QStringLiteral("value")].toString(),
                 QStringLiteral("0102 财务部"));
    }

    // Last: every workbook written above must open in LibreOffice.
    void libreOfficeOpensEveryWorkbook()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("LibreOffice is not installed");
        QVERIFY(m_written.size() >= 7);
        QTemporaryDir out;
        QString log;
        // The probe returns the files LibreOffice failed to open, with its output in log. The
        // first sheet of new.xlsx is then read as new.csv from the output folder.
        const QStringList rejected = probe::libreOfficeRejects(m_written, out.path(), &log);
        QVERIFY2(rejected.isEmpty(), qPrintable(rejected.join(QLatin1Char(' ')) + QLatin1Char('\n') + log));
        // The first sheet of the new workbook as LibreOffice reads it.
        const QString csv = QString::fromUtf8(probe::fileBytes(out.filePath(QStringLiteral("new.csv"))));
        QVERIFY2(csv.contains(QStringLiteral("部门：物业一部")), qPrintable(csv));
        // Amounts read as shown: grouped thousands.
        QVERIFY2(csv.contains(QStringLiteral("1,0101,管理费用,\"1,234.50\",-3.00,\"10,000.00\",25.00%,代收代付")), qPrintable(csv));
    }
};

// Runs the test with a QCoreApplication only, so no display is needed; the generated moc file
// supplies the slot metadata.
QTEST_GUILESS_MAIN(XlsxWriterTest)
#include "tst_xlsx_writer.moc"

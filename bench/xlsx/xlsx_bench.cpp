// Time to write a 5,000-row, 9-column grid as a worksheet: the export's own
// writer (new workbook, and rewriting the sheet of an existing workbook)
// against libxlsxwriter writing the same cells with the same formats, panes
// and page setup.

#include "BenchSupport.h"
#include "core/workbook/CellText.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/GridExport.h"
#include "core/workbook/XlsxPrintSetup.h"
#include "core/grid/GridModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace kestrova;
using kestrova::bench::medianMs;

namespace {

// 5,000 data rows sit below header row 0. `Columns` must match the nine column specs in fillGrid's
// format string, because it also sizes the tick vector.
constexpr int DataRows = 5000;
constexpr int Columns = 9;

// Every cell is derived from its row number r, so each run writes identical content. For r = 3:
// 分摊单 (since 3 % 3 == 0), " BX100003", account "0104" (101 + 3 % 40), date 2024-03-04, amount
// "39.03" (3*13 and 3 % 100 padded to two digits). The note column is filled only when r is a
// multiple of 7. Redraw is switched off around the bulk fill.
void fillGrid(GridModel &grid)
{
    grid.setRows(1);
    grid.setFormatString(QStringLiteral("序  |<单据类别  |<单据编号    |<科目代号    |<科目名称  |<日期  |<摘要  |>执行数明细  |<备注  "));
    grid.setRedraw(false);
    grid.setRows(DataRows + 1);
    for (int r = 1; r <= DataRows; ++r) {
        grid.setTextMatrix(r, 0, QString::number(r));
        grid.setTextMatrix(r, 1, r % 3 ? QStringLiteral("报销单") : QStringLiteral("分摊单"));
        grid.setTextMatrix(r, 2, QStringLiteral(" BX%1").arg(100000 + r));
        grid.setTextMatrix(r, 3, QStringLiteral("0%1").arg(101 + r % 40));
        grid.setTextMatrix(r, 4, QStringLiteral("管理费用-办公费"));
        grid.setTextMatrix(r, 5, QStringLiteral("2024-03-%1").arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        grid.setTextMatrix(r, 6, QStringLiteral("购买办公用品 第%1批").arg(r));
        grid.setTextMatrix(r, 7, QStringLiteral("%1.%2").arg(r * 13 % 100000).arg(r % 100, 2, 10, QLatin1Char('0')));
        grid.setTextMatrix(r, 8, r % 7 ? QString() : QStringLiteral("代收代付"));
    }
    grid.setRedraw(true);
}

// `ticks` holds one flag per grid column saying which columns go to the sheet. Caption, sheet name
// and period match the strings the libxlsxwriter version uses, so both write the same content.
void writeOurs(const GridModel &grid, const QString &path, const QVector<bool> &ticks)
{
    GridExportRequest request;
    request.grid = &grid;
    request.ticked = ticks;
    request.caption = QStringLiteral("部门：锦绣花园项目部");
    request.sheetName = QStringLiteral("月度Orvanta明细");
    request.period = QStringLiteral("统计年月:202403");
    request.path = path;
    exportGridToWorkbook(request);
}

// The same worksheet through libxlsxwriter: heading rows merged and
// formatted, the block bordered at 10.5 points with a bold header, cells
// typed by the same rules, the same panes and page setup.
void writeLibxlsxwriter(const ExportTable &table, const QString &path)
{
    lxw_workbook *wb = workbook_new(path.toLocal8Bit().constData());
    // The sheet is named only when the table has a title; otherwise null is passed and
    // libxlsxwriter picks its default sheet name.
    lxw_worksheet *ws = workbook_add_worksheet(wb, table.title.isEmpty() ? nullptr : "月度Orvanta明细");
    // Each call adds a new format to the workbook. Horizontal and vertical alignment take two
    // separate format_set_align calls, one alignment value each.
    auto heading = [wb](double size, uint8_t align) {
        lxw_format *f = workbook_add_format(wb);
        format_set_font_size(f, size);
        format_set_align(f, align);
        format_set_align(f, LXW_ALIGN_VERTICAL_DISTRIBUTED);
        return f;
    };
    lxw_format *title = heading(14, LXW_ALIGN_CENTER);
    lxw_format *period = heading(10, LXW_ALIGN_CENTER);
    lxw_format *date = heading(10, LXW_ALIGN_RIGHT);
    // Body formats are 10.5 points with a thin border. A null `numFormat` leaves the cell's number
    // format at the default, and `header` adds bold with centred, distributed alignment.
    auto block = [wb](const char *numFormat, bool header) {
        lxw_format *f = workbook_add_format(wb);
        format_set_font_size(f, 10.5);
        format_set_border(f, LXW_BORDER_THIN);
        if (numFormat)
            format_set_num_format(f, numFormat);
        if (header) {
            format_set_bold(f);
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_DISTRIBUTED);
        }
        return f;
    };
    lxw_format *text = block(nullptr, false);
    lxw_format *amount = block("#,##0.00", false);
    lxw_format *percent = block("0.00%", false);
    lxw_format *day = block("yyyy-mm-dd", false);
    lxw_format *header = block(nullptr, true);

    const int k = table.columnCount();
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    // Fits the sheet to one page wide, with a height of 0 so the number of pages down is not
    // limited.
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_center_horizontally(ws);
    // Rows 0 to titleRows()-1 repeat at the top of each printed page. The panes freeze below those
    // rows and to the right of `frozenColumns`.
    worksheet_repeat_rows(ws, 0, lxw_row_t(table.titleRows() - 1));
    worksheet_set_footer(ws, printFooter(table).toUtf8().constData());
    worksheet_freeze_panes(ws, lxw_row_t(table.titleRows()), lxw_col_t(table.frozenColumns));
    for (int c = 0; c < k; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), table.columnWidths.at(c), nullptr);
    // The three heading lines take sheet rows 0–2, each merged across all k columns. That is why
    // table row i is written to sheet row i + 3.
    worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(k - 1), table.title.toUtf8().constData(), title);
    worksheet_merge_range(ws, 1, 0, 1, lxw_col_t(k - 1), table.period.toUtf8().constData(), period);
    worksheet_merge_range(ws, 2, 0, 2, lxw_col_t(k - 1), table.printDateLine.toUtf8().constData(), date);
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const lxw_row_t row = lxw_row_t(i + 3);
        for (int c = 0; c < k; ++c) {
            const QString &cell = table.rows.at(i).at(c);
            // The first `headerRows` rows of the table are written as plain strings in the bold
            // header format and are never classified.
            if (i < table.headerRows) {
                worksheet_write_string(ws, row, lxw_col_t(c), cell.toUtf8().constData(), header);
                continue;
            }
            // Body cells are typed by classifyCellText. Amounts, percentages and dates are written
            // as numbers with the matching number format. Empty text is written as a blank cell so
            // its border format still applies.
            const CellValue v = classifyCellText(cell);
            switch (v.kind) {
            case CellValue::Kind::Amount: worksheet_write_number(ws, row, lxw_col_t(c), v.number, amount); break;
            case CellValue::Kind::Percent: worksheet_write_number(ws, row, lxw_col_t(c), v.number, percent); break;
            case CellValue::Kind::Date: worksheet_write_number(ws, row, lxw_col_t(c), v.number, day); break;
            case CellValue::Kind::Text:
                if (cell.isEmpty())
                    worksheet_write_blank(ws, row, lxw_col_t(c), text);
                else
                    worksheet_write_string(ws, row, lxw_col_t(c), cell.toUtf8().constData(), text);
                break;
            }
        }
    }
    // Closing the workbook is what writes the file to `path`.
    workbook_close(wb);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // The run count comes from the first argument, defaulting to 7. atoi returns 0 for text that
    // isn't a number, which the max turns into 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    GridModel grid;
    fillGrid(grid);
    const QVector<bool> ticks(Columns, true);
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    const QString existing = dir.filePath(QStringLiteral("existing.xlsx"));
    const QString theirs = dir.filePath(QStringLiteral("libxlsxwriter.xlsx"));

    // The file is deleted before each run, so every run measures creating a new workbook.
    const double oursNew = medianMs(runs, [&] {
        QFile::remove(ours);
        writeOurs(grid, ours, ticks);
    });
    // One untimed write makes `existing.xlsx` exist before timing, so the timed runs measure
    // rewriting the sheet of an existing workbook.
    writeOurs(grid, existing, ticks);
    const double oursExisting = medianMs(runs, [&] { writeOurs(grid, existing, ticks); });
    // The timing includes building the ExportTable, dated with today's date, because
    // writeLibxlsxwriter takes a finished table rather than the grid.
    const double theirsNew = medianMs(runs, [&] {
        QFile::remove(theirs);
        const ExportTable table = buildExportTable(grid, ticks, QStringLiteral("部门：锦绣花园项目部"),
                                                   QStringLiteral("统计年月:202403"), QDate::currentDate());
        writeLibxlsxwriter(table, theirs);
    });

    out << "grid: " << DataRows << " data rows x " << Columns << " columns, median of " << runs << " runs\n";
    out << QStringLiteral("kestrova, new workbook          %1 ms  %2 bytes\n").arg(oursNew, 8, 'f', 1).arg(QFileInfo(ours).size());
    out << QStringLiteral("kestrova, rewrite existing sheet %1 ms  %2 bytes\n").arg(oursExisting, 7, 'f', 1).arg(QFileInfo(existing).size());
    out << QStringLiteral("libxlsxwriter, new workbook     %1 ms  %2 bytes\n").arg(theirsNew, 8, 'f', 1).arg(QFileInfo(theirs).size());
    // A ratio above 1 means the export's own writer took longer than libxlsxwriter to create a new
    // workbook.
    out << QStringLiteral("ratio kestrova/libxlsxwriter (new): %1\n").arg(oursNew / theirsNew, 0, 'f', 2);
    return 0;
}

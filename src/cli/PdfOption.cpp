/*
 * Turns a grid, or an export table already built, into a PDF for the command line.
 * writeGridPdfForCli builds the table from the grid's captioned columns with today's date and
 * hands it to writeTablePdfForCli, which writes the file and reports the page count on the error
 * stream. Each of the two turns an ExportError into a message and ExitRunFailed, so no exception
 * leaves them.
 */
#include "cli/PdfOption.h"

#include "cli/CliText.h"
#include "cli/CommandLine.h"

#include "core/grid/GridModel.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "print/PdfOutput.h"

#include <QDate>
#include <QTextStream>

namespace kestrova::cli {

bool commandLineAsksForPdf(const QStringList &args)
{
    for (const QString &arg : args) {
        // Arguments after "--" are operands, so a "--pdf" there does not count.
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("--pdf") || arg.startsWith(QLatin1String("--pdf=")))
            return true;
    }
    return false;
}

int writeGridPdfForCli(const QString &file, const GridModel &grid, const QString &title, const QString &period,
                       QTextStream &err)
{
    ExportTable table;
    try {
        table = buildExportTable(grid, captionedColumns(grid), title, period, QDate::currentDate());
    } catch (const ExportError &e) {
        err << "kestrova-report: " << QStringLiteral("输出PDF失败: ") << e.description() << "\n";
        return ExitRunFailed;
    }
    return writeTablePdfForCli(file, table, err);
}

int writeTablePdfForCli(const QString &file, const ExportTable &table, QTextStream &err)
{
    try {
        const int pages = writeTablePdf(table, file);
        err << "kestrova-report: " << CliText::tr("wrote %1 page(s) to %2").arg(pages).arg(file) << "\n";
    } catch (const ExportError &e) {
        err << "kestrova-report: " << QStringLiteral("输出PDF失败: ") << e.description() << "\n";
        return ExitRunFailed;
    }
    return ExitSuccess;
}

} // namespace kestrova::cli

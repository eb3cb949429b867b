#include "cli/PdfOption.h"

#include "core/grid/GridModel.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "print/PdfOutput.h"

#include <QDate>
#include <QTextStream>

namespace kestrova::cli {

QString takePdfOption(QStringList &args, QString &file)
{
    for (qsizetype i = 0; i < args.size();) {
        if (args.at(i) != QLatin1String("--pdf")) {
            ++i;
            continue;
        }
        if (i + 1 >= args.size() || args.at(i + 1).isEmpty())
            return QStringLiteral("--pdf needs a value");
        file = args.at(i + 1);
        args.remove(i, 2);
    }
    return {};
}

bool commandLineAsksForPdf(const QStringList &args)
{
    return args.contains(QLatin1String("--pdf"));
}

int writeGridPdfForCli(const QString &file, const GridModel &grid, const QString &title, const QString &period,
                       QTextStream &err)
{
    try {
        const ExportTable table = buildExportTable(grid, captionedColumns(grid), title, period, QDate::currentDate());
        const int pages = writeTablePdf(table, file);
        err << "kestrova-report: wrote " << pages << " page(s) to " << file << "\n";
    } catch (const ExportError &e) {
        err << "kestrova-report: " << QStringLiteral("输出PDF失败: ") << e.description() << "\n";
        return 1;
    }
    return 0;
}

} // namespace kestrova::cli

/*
 * Renders an ExportTable into a 600-dpi PDF through QSaveFile, so the target file changes only
 * when the whole printout succeeds. An ExportError while painting discards the temporary file and
 * is rethrown.
 */
#include "print/PdfOutput.h"

#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/XlsxWorkbook.h"
#include "print/TablePrintout.h"

#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

namespace kestrova {

int writeTablePdf(const ExportTable &table, const QString &path)
{
    checkWorkbookPath(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError(QStringLiteral("无法创建文件 %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    int pages = 0;
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(600);
        pdf.setTitle(table.title);
        pdf.setCreator(QStringLiteral("Kestrova"));
        setPrintoutPageLayout(pdf);
        try {
            pages = TablePrintout(table).print(pdf);
        } catch (const ExportError &) {
            file.cancelWriting();
            throw;
        }
    }
    if (!file.commit())
        throw ExportError(QStringLiteral("无法保存文件 %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return pages;
}

} // namespace kestrova

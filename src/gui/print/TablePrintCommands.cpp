/*
 * Runs the three print commands over one ExportTable. Each command sets up a high-resolution
 * printer through prepare(), then runs a TablePrintout or writeTablePdf. An ExportError becomes a
 * message through the messenger and never escapes. The file dialog, printer dialog and preview
 * loop are std::function members that default to the Qt dialogs here, so the commands themselves
 * never open a window.
 */
#include "gui/print/TablePrintCommands.h"

#include "core/common/Messenger.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "print/PdfOutput.h"
#include "print/TablePrintout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace kestrova {

namespace {

const QString PrintFailure = QStringLiteral("打印失败: ");
const QString PdfFailure = QStringLiteral("输出PDF失败: ");
const QString Caption = QStringLiteral("系统提示");

QString choosePdfWithDialog(QWidget *parent, const QString &proposed)
{
    // The export window starts in the program's folder; the PDF does too.
    const QString start = QDir(QCoreApplication::applicationDirPath()).filePath(proposed);
    // PDF comes first in the filter list, so it is preselected. A cancelled dialog returns an
    // empty string.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("输出PDF"), start,
                                        QStringLiteral("PDF文件 (*.pdf);;所有文件 (*)"));
}

bool choosePrinterWithDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // The dialog writes the chosen printer and its settings into the QPrinter passed in; only an
    // accepted dialog goes on to printing.
    return dialog.exec() == QDialog::Accepted;
}

// A printer set up for the printout: A4 landscape until the user changes it.
void prepare(QPrinter &printer, const ExportTable &table)
{
    setPrintoutPageLayout(printer);
    printer.setDocName(table.title);
    printer.setCreator(QStringLiteral("Kestrova"));
}

} // namespace

TablePrintCommands::TablePrintCommands(Messenger &messenger, QWidget *parent)
    : m_messenger(messenger),
      m_parent(parent),
      m_choosePdf(choosePdfWithDialog),
      m_choosePrinter(choosePrinterWithDialog),
      m_showPreview([](QPrintPreviewDialog &dialog) { dialog.exec(); })
{
}

void TablePrintCommands::print(const ExportTable &table)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, table);
    if (!m_choosePrinter(printer, m_parent))
        return;
    try {
        TablePrintout(table).print(printer);
    } catch (const ExportError &e) {
        m_messenger.inform(PrintFailure + e.description(), Caption, MessageIcon::Information);
    }
}

void TablePrintCommands::preview(const ExportTable &table)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, table);
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    QString failure;
    // paintRequested fires again whenever the preview needs redrawing, so the slot only records
    // the latest failure. A message shown from inside it would open over the preview, once per
    // repaint.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&table, &failure](QPrinter *target) {
        try {
            TablePrintout(table).print(*target);
        } catch (const ExportError &e) {
            failure = e.description();
        }
    });
    m_showPreview(dialog);
    // The failure is reported once, after the preview has closed.
    if (!failure.isEmpty())
        m_messenger.inform(PrintFailure + failure, Caption, MessageIcon::Information);
}

void TablePrintCommands::savePdf(const ExportTable &table, const QString &proposedName)
{
    QString path = m_choosePdf(m_parent, proposedName);
    if (path.isEmpty())
        return;
    // A name typed without an extension gets .pdf. One with any other suffix, such as report.txt,
    // is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    try {
        writeTablePdf(table, path);
    } catch (const ExportError &e) {
        m_messenger.inform(PdfFailure + e.description(), Caption, MessageIcon::Information);
    }
}

} // namespace kestrova

#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace kestrova {

struct ExportTable;
class Messenger;

// 打印, 打印预览 and 输出PDF for one grid table: the printout
// (TablePrintout) sent to a printer the user picks, shown in a preview, or
// saved as a PDF file.  Failures are shown through the messenger.  The three
// dialogs can be replaced, so that tests drive the commands without a person.
class TablePrintCommands {
public:
    // Asks for the PDF file; "" when the user cancels.
    using PdfPathChooser = std::function<QString(QWidget *parent, const QString &proposed)>;
    // Lets the user pick and set up the printer; false when cancelled.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    // Shows the preview until the user closes it.
    using PreviewShower = std::function<void(QPrintPreviewDialog &dialog)>;

    TablePrintCommands(Messenger &messenger, QWidget *parent);

    void print(const ExportTable &table);
    void preview(const ExportTable &table);
    // `proposedName` is the file name offered first, without folder.
    void savePdf(const ExportTable &table, const QString &proposedName);

    void setPdfPathChooser(PdfPathChooser chooser) { m_choosePdf = std::move(chooser); }
    void setPrinterChooser(PrinterChooser chooser) { m_choosePrinter = std::move(chooser); }
    void setPreviewShower(PreviewShower shower) { m_showPreview = std::move(shower); }

private:
    Messenger &m_messenger;
    QWidget *m_parent;
    PdfPathChooser m_choosePdf;
    PrinterChooser m_choosePrinter;
    PreviewShower m_showPreview;
};

} // namespace kestrova

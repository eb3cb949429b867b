// 打印, 打印预览 and 输出PDF of the report window: the report and the listing
// as the window shows them, on paper, in the preview and in a PDF file.

#include "PdfProbe.h"
#include "ReportWindowProbe.h"

#include "core/common/Messenger.h"
#include "core/common/UserContext.h"
#include "core/database/Connection.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/report/DeptTree.h"
#include "demo/DemoGenerator.h"
#include "gui/report/DrillDown.h"
#include "gui/report/ReportExportHook.h"
#include "gui/report/ReportPrintHook.h"
#include "gui/export/frmToExcel.h"
#include "gui/report/frmOrvanta.h"
#include "print/TablePrintout.h"

#include <QLineEdit>
#include <QPushButton>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

using Hook = ReportPrintHook;

// One report window, opened in initTestCase, is shared by every test, so the tests depend on their
// order: the first needs the grids still empty, and the later ones use the report run by
// reportPdfHoldsWhatTheWindowShows.
class ReportPrintHookTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_conn;
    RecordingMessenger m_messenger;
    std::unique_ptr<frmOrvanta> m_window;
    Hook *m_hook = nullptr;
    // Counts each call to a chooser set by the tests; zero means no command got as far as asking.
    int m_dialogs = 0; // dialogs the commands asked for

    static UserContext auditor()
    {
        UserContext u;
        u.EmployeeName = QStringLiteral("张三");
        u.DeptCode = QStringLiteral("0102");
        u.HasSpecialAudit = true;
        return u;
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    testing::ReportWindowProbe probe() const { return {*m_window}; }

    // Replaces the PDF path chooser with one that counts the call and returns file; an empty file
    // acts as a cancelled dialog.
    void answerPdfWith(const QString &file)
    {
        m_hook->commands().setPdfPathChooser([this, file](QWidget *, const QString &) {
            ++m_dialogs;
            return file;
        });
    }

    // The report row of an ordinary account with a monthly amount.
    int ordinaryRowWithAmount() const
    {
        // Scans from row 1, past the heading, for a row with no formula and a monthly amount other
        // than 0.00; returns -1 if there is none.
        const GridModel &g = m_window->reportGrid();
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, ReportColumn::Formula).isEmpty() && !g.TextMatrix(r, ReportColumn::Monthly).isEmpty()
                && g.TextMatrix(r, ReportColumn::Monthly) != QLatin1String("0.00"))
                return r;
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString db = path(QStringLiteral("demo.db"));
        demo::createDemoDatabase(db, 1, 1, 2024);
        m_conn = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + db);
        m_window = std::make_unique<frmOrvanta>(auditor(), *m_conn, m_messenger, nullptr, QDate(2024, 3, 20));
        m_hook = attachReportPrint(*m_window, m_messenger);
        // A fixed print date, so the 打印日期 line in the PDF can be checked exactly.
        m_hook->setToday([] { return QDate(2024, 4, 2); });
        // Until a test replaces it, the printer dialog is counted and cancelled, so nothing goes
        // to a real printer.
        m_hook->commands().setPrinterChooser([this](QPrinter &, QWidget *) {
            ++m_dialogs;
            return false;
        });
    }

    void emptyGridsPrintNothing()
    {
        const testing::ReportWindowProbe p = probe();
        for (QPushButton *button : {p.printReportButton(), p.previewReportButton(), p.pdfReportButton(),
                                    p.printDetailButton(), p.previewDetailButton(), p.pdfDetailButton()})
            button->click();
        QCOMPARE(m_dialogs, 0);
        // The report's three commands say why; the listing's stay silent.
        const QString why = QStringLiteral("表中没有数字：还没有统计报表，请在部门列表中点选部门。");
        // One message for each report command; the listing's three clicks add none.
        QCOMPARE(m_messenger.texts(), (QStringList{why, why, why}));
        // Cleared so the later tests, which expect no messages, start from nothing.
        m_messenger.entries.clear();
    }

    void reportPdfHoldsWhatTheWindowShows()
    {
        if (!pdfprobe::toolsPresent())
            QSKIP("poppler-utils is not installed");
        m_window->runStatisticsForNode(findDeptNode(m_window->departmentNodes(), QStringLiteral("010501")) + 1);
        const GridModel &g = m_window->reportGrid();
        QVERIFY(g.Rows() > 1);
        const QString file = path(QStringLiteral("report.pdf"));
        answerPdfWith(file);
        probe().pdfReportButton()->click();
        QCOMPARE(m_dialogs, 1);
        QVERIFY(m_messenger.entries.isEmpty());
        const QString text = pdfprobe::text(file);
        QVERIFY(text.contains(QStringLiteral("部门：锦绣花园项目部")));
        QVERIFY(text.contains(QStringLiteral("统计年月:202403")));
        QVERIFY(text.contains(QStringLiteral("打印日期：2024年04月02日")));
        // Only rows the window shows, with a height above zero, are checked against the PDF text.
        for (int r = 1; r < g.Rows(); ++r) {
            const QString code = g.TextMatrix(r, ReportColumn::AccountCode);
            if (g.RowHeight(r) > 0) {
                QVERIFY2(text.contains(code), qPrintable(code));
                QVERIFY2(text.contains(g.TextMatrix(r, ReportColumn::AccountName).trimmed()), qPrintable(code));
                QVERIFY2(text.contains(printedCellText(g.TextMatrix(r, ReportColumn::YearToDate))), qPrintable(code));
            }
        }
        // A row the window folds away is not on paper; unfolded, it is.
        const int hidden = ordinaryRowWithAmount();
        QVERIFY(hidden > 0);
        QCOMPARE(g.RowHeight(hidden), 0);
        const QString code = g.TextMatrix(hidden, ReportColumn::AccountCode);
        // The word boundaries keep the code from matching inside a longer account code.
        QVERIFY(!QRegularExpression(QStringLiteral("\\b%1\\b").arg(code)).match(text).hasMatch());
        m_window->reportGrid().setRowHeight(hidden, ReportRowShown);
        // Run straight through the hook, so the PDF is written again to the file the chooser still
        // returns.
        m_hook->run(Hook::Grid::Report, Hook::Command::Pdf);
        QVERIFY(QRegularExpression(QStringLiteral("\\b%1\\b").arg(code)).match(pdfprobe::text(file)).hasMatch());
        // Folded again so the later tests see the report as the window left it.
        m_window->reportGrid().setRowHeight(hidden, ReportRowHidden);

        // Another month chosen but not run: the printout still names the
        // period of the figures it holds, never the boxes'.
        probe().monthChoice()->setCurrentText(QStringLiteral("07"));
        ExportTable table;
        // tableFor builds the table without printing it, so its period can be read after the month
        // box changes.
        QVERIFY(m_hook->tableFor(Hook::Grid::Report, table));
        QCOMPARE(table.period, QStringLiteral("统计年月:202403"));
        probe().monthChoice()->setCurrentText(QStringLiteral("03"));
    }

    void printGoesToThePrinterChosen()
    {
        if (!pdfprobe::toolsPresent())
            QSKIP("poppler-utils is not installed");
        const QString file = path(QStringLiteral("printer.pdf"));
        // Writes a PDF only when the printer arrives set to A4 landscape; otherwise it cancels, no
        // file is written and the page checks fail.
        m_hook->commands().setPrinterChooser([this, file](QPrinter &printer, QWidget *) {
            ++m_dialogs;
            // The dialog opens on A4 landscape.
            if (printer.pageLayout().orientation() != QPageLayout::Landscape
                || printer.pageLayout().pageSize().id() != QPageSize::A4)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
        probe().printReportButton()->click();
        const pdfprobe::Info info = pdfprobe::info(file);
        QCOMPARE(info.pages, 1);
        QVERIFY(info.pageSize.width() > info.pageSize.height());
        QVERIFY(pdfprobe::text(file).contains(QStringLiteral("第 1 页，共 1 页")));
    }

    void previewShowsThePages()
    {
        int pages = 0;
        m_hook->commands().setPreviewShower([&pages](QPrintPreviewDialog &dialog) {
            dialog.show();
            auto *preview = dialog.findChild<QPrintPreviewWidget *>();
            QVERIFY(preview);
            // Forces the pages to be laid out before pageCount is read.
            preview->updatePreview();
            QCoreApplication::processEvents();
            pages = preview->pageCount();
            dialog.close();
        });
        probe().previewReportButton()->click();
        QCOMPARE(pages, 1);
        QVERIFY(m_messenger.entries.isEmpty());
    }

    void listingNamesItself()
    {
        if (!pdfprobe::toolsPresent())
            QSKIP("poppler-utils is not installed");
        // Attached to the shared window here, as only this test needs the listing and its export.
        DrillDown *drill = attachDrillDown(*m_window);
        ReportExportHook *exports = attachReportExport(*m_window, m_messenger, nullptr);
        const int row = ordinaryRowWithAmount();
        const QString code = m_window->reportGrid().TextMatrix(row, ReportColumn::AccountCode);
        const QString name = m_window->reportGrid().TextMatrix(row, ReportColumn::AccountName).trimmed();
        // Opens the monthly listing for that row directly, without the detail button being offered
        // first.
        drill->detailButtonClick(row, ReportColumn::Monthly);
        QVERIFY(m_window->detailGrid().Rows() > 1);
        const QString title = QStringLiteral("部门：锦绣花园项目部　科目：%1 %2　执行数月度明细 2024年03月").arg(code, name);
        QCOMPARE(m_window->detailGrid().Tag(), title);

        const QString file = path(QStringLiteral("detail.pdf"));
        answerPdfWith(file);
        probe().pdfDetailButton()->click();
        // pdftotext reads the ideographic spaces as plain ones.
        QString plain = title;
        // Code point 0x3000 is the ideographic space the title uses between its parts.
        plain.replace(QChar(0x3000), QLatin1Char(' '));
        QVERIFY2(pdfprobe::text(file).contains(plain), qPrintable(pdfprobe::text(file)));
        // The export window proposes the same title.
        probe().exportDetailButton()->click();
        QVERIFY(exports->exportWindow());
        QCOMPARE(exports->exportWindow()->Text1(1)->text(), title);
        exports->exportWindow()->close();
        QVERIFY(m_messenger.entries.isEmpty());
    }

    void failureIsShown()
    {
        // The chooser answers a path in a folder that does not exist, so the PDF cannot be
        // written.
        answerPdfWith(path(QStringLiteral("no/such/folder/x.pdf")));
        m_hook->run(Hook::Grid::Report, Hook::Command::Pdf);
        QCOMPARE(m_messenger.entries.size(), 1);
        QVERIFY2(m_messenger.entries.first().text.startsWith(QStringLiteral("输出PDF失败: 文件夹不存在")),
                 qPrintable(m_messenger.entries.first().text));
        m_messenger.entries.clear();
        // Cancelled: nothing written, nothing said.
        answerPdfWith(QString());
        m_hook->run(Hook::Grid::Report, Hook::Command::Pdf);
        QVERIFY(m_messenger.entries.isEmpty());
    }
};

QTEST_MAIN(ReportPrintHookTest)
#include "tst_report_print_hook.moc"

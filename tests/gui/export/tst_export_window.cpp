// The export window driven as a user would: Config, ticks, file choice,
// messages, and the workbook it writes.

#include "GridFixtures.h"
#include "GridTexts.h"
#include "WorkbookProbe.h"

#include "gui/export/ColumnAutoWidth.h"
#include "gui/export/frmToExcel.h"
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "gui/widgets/GridView.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>
#include <QtTest>

using namespace kestrova;

namespace {

// The report grid as the report window prepares it: header cells centred.
void fillCentredReportGrid(GridModel &grid)
{
    fixtures::fillReportGrid(grid);
    // Each column, fixed or not, gets centred alignment; width fitting leaves general-aligned
    // columns at their width, as columnWidthFitSkipsGeneralAlignment shows.
    for (int c = 0; c < grid.Cols(); ++c)
        grid.setFixedAlignment(c, AlignCenterCenter);
}

using testing::gridRowTexts;

} // namespace

class ExportWindowTest : public QObject {
    Q_OBJECT

private:
    // Shared by all slots, so workbooks written in one slot stay until the test object is
    // destroyed; each slot writes under its own file name.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void designCaptions()
    {
        RecordingMessenger messenger;
        frmToExcel window(messenger);
        QCOMPARE(window.windowTitle(), QStringLiteral("输出到Excel表"));
        // Buttons are found by their key, while their captions carry padding spaces.
        QCOMPARE(window.toolbarButton(QStringLiteral("输出"))->text(), QStringLiteral(" 输  出 "));
        QCOMPARE(window.toolbarButton(QStringLiteral("退出"))->text(), QStringLiteral(" 退  出 "));
        // Both buttons carry a picture beside their caption, so they read as buttons.
        QVERIFY(!window.toolbarButton(QStringLiteral("输出"))->icon().isNull());
        QVERIFY(!window.toolbarButton(QStringLiteral("退出"))->icon().isNull());
        QCOMPARE(window.Toolbar1()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(window.Label1(0)->text(), QStringLiteral("Excel文件路径和名称"));
        QCOMPARE(window.Label1(1)->text(), QStringLiteral("文档标题"));
        QCOMPARE(window.Label1(2)->text(), QStringLiteral("工作表名称"));
        QCOMPARE(window.Check1()->text(), QStringLiteral("输出时启动Microsoft Excel程序"));
        // The status bar must hold exactly one label, the hint about ticks.
        const QList<QLabel *> hints = window.StatusBar1()->findChildren<QLabel *>();
        QCOMPARE(hints.size(), 1);
        QCOMPARE(hints.first()->text(), QStringLiteral("提示: 打“√”表示要输出的列，双击可取消选择。"));
    }

    void configOfTheReportGrid()
    {
        RecordingMessenger messenger;
        frmToExcel window(messenger);
        GridModel grid;
        fillCentredReportGrid(grid);
        // Config copies the header row of the source grid and adds a second row of ticks marking
        // the columns to export.
        window.Config(grid, QStringLiteral("月度Orvanta"), QStringLiteral("部门：物业一部"));
        QVERIFY(messenger.entries.isEmpty());
        GridModel &g1 = window.Grid1();
        QCOMPARE(g1.Rows(), 2);
        QCOMPARE(g1.Cols(), 11);
        QCOMPARE(gridRowTexts(g1, 0), gridRowTexts(grid, 0));
        const QString tick = QStringLiteral("√");
        // Columns 0, 9 and 10 get no tick and zero width, so they are hidden and not exported; the
        // other eight start ticked.
        QCOMPARE(gridRowTexts(g1, 1), (QStringList{QString(), tick, tick, tick, tick, tick, tick, tick, tick, QString(), QString()}));
        for (int c : {0, 9, 10})
            QCOMPARE(g1.ColWidth(c), 0);
        // Captioned columns are as wide as their widest text plus 90 twips.
        const QFontMetricsF metrics(window.font());
        const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
        // 1440 twips make an inch, so pixels × 1440 / DPI converts, e.g. a 112-pixel caption at 96
        // DPI gives 1680, plus the 90-twip margin 1770.
        const int expected = qRound(metrics.horizontalAdvance(QStringLiteral("本年累计执行数")) * 1440 / dpi + 90);
        QCOMPARE(g1.ColWidth(5), expected);
        QCOMPARE(window.Text1(1)->text(), QStringLiteral("部门：物业一部"));
        QCOMPARE(window.Text1(2)->text(), QStringLiteral("月度Orvanta"));
        QCOMPARE(window.Grid1View()->model(), &g1);
    }

    void twoRowHeaderCaptions()
    {
        RecordingMessenger messenger;
        frmToExcel window(messenger);
        GridModel grid;
        fixtures::fillTwoRowHeaderGrid(grid);
        grid.setTextMatrix(1, 2, QStringLiteral(" 备注 ")); // equal once trimmed
        window.Config(grid, QStringLiteral("t"), QStringLiteral("t"));
        // Captions join the two header rows as upper(lower), except that when both read the same
        // once trimmed only that text is kept, as for 备注.
        QCOMPARE(gridRowTexts(window.Grid1(), 0),
                 (QStringList{QStringLiteral("金额(本月)"), QStringLiteral("金额(累计)"), QStringLiteral("备注"),
                              QStringLiteral("代号()"), QStringLiteral("比例(%)")}));
    }

    void columnWidthFitSkipsGeneralAlignment()
    {
        GridModel grid;
        grid.setRows(2);
        grid.setCols(3);
        grid.setTextMatrix(0, 0, QStringLiteral("短"));
        grid.setTextMatrix(1, 0, QStringLiteral("一段很长很长的文字"));
        grid.setColWidth(0, 100);
        grid.setColWidth(1, 777);
        grid.setColWidth(2, 555);
        grid.setFixedAlignment(0, AlignCenterCenter);
        grid.setFixedAlignment(1, AlignGeneral);
        grid.setFixedAlignment(2, AlignLeftCenter);
        QFont font;
        // Each column is fitted to its widest text plus 90 twips unless it is general-aligned;
        // column 2 has no text, so it shrinks to the margin alone.
        列宽自适应(grid, font);
        const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
        QCOMPARE(grid.ColWidth(0), qRound(QFontMetricsF(font).horizontalAdvance(QStringLiteral("一段很长很长的文字")) * 1440 / dpi + 90));
        QCOMPARE(grid.ColWidth(1), 777);
        QCOMPARE(grid.ColWidth(2), 90); // empty cells: just the margin
    }

    void ticksFollowClicks()
    {
        RecordingMessenger messenger;
        frmToExcel window(messenger);
        GridModel grid;
        fixtures::fillDetailGrid(grid);
        window.Config(grid, QStringLiteral("月度Orvanta明细"), QStringLiteral("部门：物业一部"));
        GridModel &g1 = window.Grid1();
        g1.setCol(2);
        window.Grid1_Click(); // a double-click arrives after a click
        // The double-click clears the tick of the current column, chosen by setCol.
        window.Grid1_DblClick();
        QCOMPARE(g1.TextMatrix(1, 2), QString());
        // A single click on an unticked column ticks it again and leaves the column centred.
        window.Grid1_Click();
        QCOMPARE(g1.TextMatrix(1, 2), QStringLiteral("√"));
        QCOMPARE(g1.ColAlignment(2), int(AlignCenterCenter));

        // The same through the view, with the mouse.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        GridView *view = window.Grid1View();
        view->ensureCellVisible(1, 4);
        // cellRect is in the view's coordinates, so the viewport offset is taken off to get a
        // point inside the viewport.
        const QPoint at = view->cellRect(1, 4).center() - view->viewport()->pos();
        QVERIFY(view->viewport()->rect().contains(at));
        // A real double-click: press, release, then the double-click press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // The first click moves the current column to 4, which the double-click then acts on.
        QCOMPARE(g1.Col(), 4);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(g1.TextMatrix(1, 4), QString());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(g1.TextMatrix(1, 4), QStringLiteral("√"));
    }

    void exportWritesTheTickedColumns()
    {
        RecordingMessenger messenger;
        frmToExcel window(messenger);
        QList<QUrl> opened;
        // The opener replaces launching the spreadsheet program: it records each URL and reports
        // success.
        window.setOpener([&opened](const QUrl &url) { opened.append(url); return true; });
        // A fixed today makes the print-date line in A3 predictable.
        window.setToday([] { return QDate(2024, 7, 9); });
        GridModel grid;
        fillCentredReportGrid(grid);
        // The tag text is written as the second line of the sheet, in A2.
        window.setTag(QStringLiteral("统计年月:202407"));
        window.Config(grid, QStringLiteral("月度Orvanta"), QStringLiteral("部门：物业一部"));
        window.Grid1().setCol(3);
        window.Grid1_DblClick(); // 科目名称 is left out
        const QString file = m_dir.filePath(QStringLiteral("window.xlsx"));
        window.Text1(0)->setText(file);
        // With Check1 ticked, a successful export hands the file to the opener above.
        window.Check1()->setChecked(true);
        window.show();
        // KESTROVA_SCREENSHOTS=<folder> keeps a picture of the window for review.
        if (const QString shots = qEnvironmentVariable("KESTROVA_SCREENSHOTS"); !shots.isEmpty()) {
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.grab().save(shots + QStringLiteral("/frmToExcel.png"));
        }
        // trigger runs the same handler as clicking the button.
        window.toolbarButton(QStringLiteral("输出"))->trigger();
        QVERIFY2(messenger.entries.isEmpty(), qPrintable(messenger.texts().join(QLatin1Char('|'))));
        QVERIFY(!window.isVisible()); // closed after success
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(file)});

        const QJsonObject dump = probe::dump(file);
        // probe::dump reads the written file back as JSON: data, then sheet name, then cells keyed
        // by A1-style address.
        const QJsonObject cells = dump[QStringLiteral("data")][QStringLiteral("月度Orvanta")][QStringLiteral("cells")].toObject();
        // Rows 1 to 3 hold the title, the tag and the print date, so the header lands in row 4.
        QCOMPARE(cells[QStringLiteral("A1")][QStringLiteral("value")].toString(), QStringLiteral("部门：物业一部"));
        QCOMPARE(cells[QStringLiteral("A2")][QStringLiteral("value")].toString(), QStringLiteral("统计年月:202407"));
        QCOMPARE(cells[QStringLiteral("A3")][QStringLiteral("value")].toString(), QStringLiteral("打印日期：2024年07月09日"));
        QCOMPARE(cells[QStringLiteral("C4")][QStringLiteral("value")].toString(), QStringLiteral("月度执行数"));
        QCOMPARE(cells[QStringLiteral("G4")][QStringLiteral("value")].toString(), QStringLiteral("备注"));
        // Eight ticked columns less 科目名称 leave seven, A to G, so H4 must be empty.
        QVERIFY(!cells.contains(QStringLiteral("H4")));
    }

    // Before 输出 the window says when the workbook chosen holds a worksheet
    // of the name given (compared as the spreadsheet does, without case).
    void anExistingWorksheetIsNamed()
    {
        RecordingMessenger messenger;
        GridModel grid;
        fillCentredReportGrid(grid);
        const QString file = m_dir.filePath(QStringLiteral("existing.xlsx"));
        {
            frmToExcel first(messenger);
            first.Config(grid, QStringLiteral("月度Orvanta"), QStringLiteral("部门：物业一部"));
            first.Text1(0)->setText(file);
            // The first window writes the workbook and is destroyed at the closing brace, before
            // the second window looks at it.
            first.Toolbar1_ButtonClick(QStringLiteral("输出"));
            QVERIFY(QFileInfo::exists(file));
        }
        frmToExcel window(messenger);
        window.Config(grid, QStringLiteral("月度orvanta"), QStringLiteral("部门：物业一部"));
        QCOMPARE(window.sheetNote(), QString()); // no workbook chosen yet
        window.Text1(0)->setText(file);
        // The note follows the text boxes as they change, without pressing 输出, and names the clash
        // once the path points at this workbook.
        QVERIFY(window.sheetNote().contains(QStringLiteral("已有")));
        window.Text1(2)->setText(QStringLiteral("月度Orvanta明细"));
        QCOMPARE(window.sheetNote(), QString());
        // A path to a file that does not exist gives no note, whatever the sheet name.
        window.Text1(0)->setText(m_dir.filePath(QStringLiteral("new.xlsx")));
        window.Text1(2)->setText(QStringLiteral("月度Orvanta"));
        QCOMPARE(window.sheetNote(), QString());
        QVERIFY(messenger.entries.isEmpty());
    }

    void messages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("untickAll");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("icons");
        // Icons are kept as ints so that they fit the QList<int> column.
        const int none = int(MessageIcon::None), info = int(MessageIcon::Information);
        // An empty title or an empty sheet name gives the same single prompt, with empty caption
        // and no icon.
        QTest::newRow("no title") << "x.xlsx" << "" << "s" << false << QStringList{"请输入标题内容"}
                                  << QStringList{""} << QList<int>{none};
        QTest::newRow("no sheet name") << "x.xlsx" << "t" << "" << false << QStringList{"请输入标题内容"}
                                       << QStringList{""} << QList<int>{none};
        // A missing file name shows two messages: the prompt, captioned with the application name,
        // then an export failure with an empty reason.
        QTest::newRow("no file name") << "" << "t" << "s" << false
                                      << QStringList{"请确定输出的文件名", "输出到Execl失败: "}
                                      << QStringList{"kestrova", ""} << QList<int>{none, info};
        QTest::newRow("no column") << "x.xlsx" << "t" << "s" << true
                                   << QStringList{"输出到Execl失败: 没有选择要输出的列"} << QStringList{""} << QList<int>{info};
        // %1 is filled with the temporary folder, so the expected text carries the full path of
        // the missing folder.
        QTest::newRow("missing folder") << "nowhere/x.xlsx" << "t" << "s" << false
                                        << QStringList{"输出到Execl失败: 文件夹不存在: %1/nowhere"} << QStringList{""}
                                        << QList<int>{info};
    }
    void messages()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, sheet);
        QFETCH(bool, untickAll);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, icons);

        QTemporaryDir dir;
        RecordingMessenger messenger;
        frmToExcel window(messenger);
        GridModel grid;
        fixtures::fillDetailGrid(grid);
        window.Config(grid, QStringLiteral("明细"), QStringLiteral("标题"));
        if (untickAll) {
            // Unticks every column through the same double-click handler a user reaches.
            for (int c = 0; c < grid.Cols(); ++c) {
                window.Grid1().setCol(c);
                window.Grid1_DblClick();
            }
        }
        // An empty path stays empty rather than becoming the bare temporary folder.
        window.Text1(0)->setText(path.isEmpty() ? QString() : dir.filePath(path));
        window.Text1(1)->setText(title);
        window.Text1(2)->setText(sheet);
        window.show();
        window.Toolbar1_ButtonClick(QStringLiteral("输出"));

        QCOMPARE(messenger.entries.size(), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            // Texts are compared after filling %1 with the temporary folder; caption and icon must
            // match in the same order.
            QCOMPARE(messenger.entries.at(i).text, texts.at(i).arg(dir.path()));
            QCOMPARE(messenger.entries.at(i).caption, captions.at(i));
            QCOMPARE(int(messenger.entries.at(i).icon), icons.at(i));
        }
        // Every failure leaves the window open and writes no file into the folder.
        QVERIFY(window.isVisible()); // stays open
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    }

    void fileChoice()
    {
        RecordingMessenger messenger;
        frmToExcel window(messenger);
        QString folderSeen;
        QString answer = QStringLiteral("/tmp/chosen.xlsx");
        // The chooser replaces the file dialog: it receives the start folder and returns the
        // chosen path, where an empty answer means cancelled.
        window.setFileChooser([&](QWidget *, const QString &folder) {
            folderSeen = folder;
            return answer;
        });
        window.Command1_Click();
        QCOMPARE(window.Text1(0)->text(), QStringLiteral("/tmp/chosen.xlsx"));
        // With no start folder set, the dialog starts in the application's folder.
        QCOMPARE(folderSeen, QCoreApplication::applicationDirPath());
        answer.clear(); // cancelled: the typed path stays
        window.Command1_Click();
        QCOMPARE(window.Text1(0)->text(), QStringLiteral("/tmp/chosen.xlsx"));

        // The folder of the last export, while it is there.
        window.setStartFolder(m_dir.path());
        window.Command1_Click();
        QCOMPARE(folderSeen, m_dir.path());
        // A start folder that no longer exists falls back to the application's folder.
        window.setStartFolder(m_dir.filePath(QStringLiteral("gone")));
        window.Command1_Click();
        QCOMPARE(folderSeen, QCoreApplication::applicationDirPath());
    }

    void handlerErrorIsShownWithNumber()
    {
        RecordingMessenger messenger;
        frmToExcel window(messenger);
        GridModel grid;
        grid.setCols(3);
        // With no rows Config has no header to read; the error reaches the messenger as one
        // information message whose text starts with the number 9 and a space.
        grid.setRows(0); // no header row to read
        window.Config(grid, QStringLiteral("t"), QStringLiteral("t"));
        QCOMPARE(messenger.entries.size(), 1);
        QVERIFY(messenger.entries.first().text.startsWith(QLatin1String("9 ")));
        QCOMPARE(messenger.entries.first().caption, QStringLiteral("kestrova"));
        QCOMPARE(messenger.entries.first().icon, MessageIcon::Information);
    }

    void quitCloses()
    {
        RecordingMessenger messenger;
        frmToExcel window(messenger);
        window.show();
        window.toolbarButton(QStringLiteral("退出"))->trigger();
        QVERIFY(!window.isVisible());
    }

    void centredInTheMainWindow()
    {
        QWidget main;
        main.resize(1000, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        RecordingMessenger messenger;
        frmToExcel window(messenger, &main);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The frame is centred on the parent's area: a 400-wide frame in the 1000-wide main widget
        // would sit (1000 - 400) / 2 = 300 from its left edge.
        const QPoint expected = main.mapToGlobal(QPoint((1000 - window.frameGeometry().width()) / 2,
                                                        (800 - window.frameGeometry().height()) / 2));
        // One pixel of slack covers the halving of odd differences.
        QVERIFY(qAbs(window.frameGeometry().left() - expected.x()) <= 1);
        QVERIFY(qAbs(window.frameGeometry().top() - expected.y()) <= 1);
    }
};

QTEST_MAIN(ExportWindowTest)
#include "tst_export_window.moc"

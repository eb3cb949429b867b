/*
 * Runs a window that exports a GridModel to a worksheet of an .xlsx workbook. Config must run
 * first: it stores the source grid and fills m_grid1, whose row 0 holds the column captions and
 * row 1 a tick or nothing for each column. The user sets the path, title and sheet name.
 * noteExistingSheet warns when the sheet already exists. The export button calls To_Execl, which
 * turns the ticks into a GridExportRequest for exportGridToWorkbook. Handler errors pass through
 * guarded; file choice, opening and the date come from replaceable callables.
 */
#include "gui/export/frmToExcel.h"
#include "gui/export/WorkbookChooser.h"

#include "gui/export/ColumnAutoWidth.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/GridExport.h"
#include "core/workbook/SheetName.h"
#include "core/workbook/XlsxWorkbook.h"
#include "gui/widgets/CenterInMainWindow.h"
#include "core/common/Messenger.h"
#include "gui/widgets/GridView.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <tuple>

namespace kestrova {

namespace {

// Used as the title of handler error messages and of the missing file name prompt.
const QString ExecutableName = QStringLiteral("kestrova");
const QString Tick = QStringLiteral("√");
// Put before the reason in each failed export message shown to the user.
const QString FailurePrefix = QStringLiteral("输出到Execl失败: ");

// The error numbers of the handler message: a grid cell outside the grid is
// "subscript out of range", running out of memory "out of memory", anything
// else "invalid procedure call".
int errorNumber(const std::exception &e)
{
    // Checked in this order; any other std::exception, such as std::invalid_argument, gets 5.
    if (dynamic_cast<const std::out_of_range *>(&e))
        return 9;
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return 7;
    return 5;
}

// The toolbar's two faces: a worksheet with an arrow for "输出", a red cross
// for "退出".  Text alone on a flat toolbar does not read as a button.
QIcon exportIcon()
{
    // Coordinates end in .5 so that one-pixel antialiased lines fall on pixel centres and stay
    // sharp.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(30, 100, 50));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 10, 13));
    p.setPen(QColor(120, 170, 130));
    // Draws rows at y 5, 8 and 11, which with the vertical line below form the cells of the sheet.
    for (int y = 5; y <= 12; y += 3)
        p.drawLine(QPointF(2.5, y + 0.5), QPointF(10.5, y + 0.5));
    p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 13.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 140, 60));
    // The shaft runs from x 8 to 12 and the head reaches 15.5; the count passed to drawPolygon
    // must match these seven points.
    const QPointF arrow[] = {{8, 7}, {12, 7}, {12, 4.5}, {15.5, 9}, {12, 13.5}, {12, 11}, {8, 11}};
    p.drawPolygon(arrow, 7);
    return QIcon(pm);
}

QIcon quitIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(120, 20, 20));
    p.setBrush(QColor(200, 60, 50));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return QIcon(pm);
}

} // namespace

// The file choice, URL opening and today's date are stored as callables, so every use in the class
// goes through these members and a replacement changes all of them.
frmToExcel::frmToExcel(Messenger &messenger, QWidget *mainClientArea, QWidget *parent)
    : QWidget(parent, Qt::Window), m_messenger(messenger), m_mainClientArea(mainClientArea),
      m_chooseFile(&chooseWorkbookWithDialog),
      m_open([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      m_today([] { return QDate::currentDate(); })
{
    setWindowTitle(QStringLiteral("输出到Excel表"));
    setObjectName(QStringLiteral("frmToExcel"));
    resize(640, 300);

    m_toolbar1 = new QToolBar(this);
    m_toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The key, not the padded caption, is stored in each action's data; Toolbar1_ButtonClick and
    // toolbarButton compare against the key.
    const std::tuple<const char *, QString, QIcon> buttons[] = {{"输出", QStringLiteral(" 输  出 "), exportIcon()},
                                                                {"退出", QStringLiteral(" 退  出 "), quitIcon()}};
    for (const auto &[key, caption, icon] : buttons) {
        QAction *action = m_toolbar1->addAction(icon, caption);
        const QString keyText = QString::fromUtf8(key);
        action->setData(keyText);
        connect(action, &QAction::triggered, this, [this, keyText] { Toolbar1_ButtonClick(keyText); });
    }

    auto *form = new QGridLayout;
    // Field indices are fixed: 0 is the workbook path, 1 the title and 2 the sheet name; the rest
    // of the class reads them by these numbers.
    const QString labels[3] = {QStringLiteral("Excel文件路径和名称"), QStringLiteral("文档标题"), QStringLiteral("工作表名称")};
    for (int i = 0; i < 3; ++i) {
        m_label1[i] = new QLabel(labels[i], this);
        m_text1[i] = new QLineEdit(this);
        m_label1[i]->setBuddy(m_text1[i]);
        form->addWidget(m_label1[i], i, 0);
        form->addWidget(m_text1[i], i, 1);
    }
    m_command1 = new QPushButton(QStringLiteral("..."), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    form->addWidget(m_command1, 0, 2);
    m_sheetNote = new QLabel(this);
    m_sheetNote->setObjectName(QStringLiteral("SheetNote"));
    m_sheetNote->setStyleSheet(QStringLiteral("color: #b04000;"));
    form->addWidget(m_sheetNote, 2, 2);
    // A change to either the path or the sheet name re-checks whether the sheet already exists.
    connect(m_text1[0], &QLineEdit::textChanged, this, &frmToExcel::noteExistingSheet);
    connect(m_text1[2], &QLineEdit::textChanged, this, &frmToExcel::noteExistingSheet);
    connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    m_check1 = new QCheckBox(QStringLiteral("输出时启动Microsoft Excel程序"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    form->addWidget(m_check1, 3, 1);

    // Two rows with one fixed: row 0 carries captions and row 1 the tick marks; the single column
    // is a placeholder until Config sets the real count.
    m_grid1.setRows(2);
    m_grid1.setCols(1);
    m_grid1.setFixedRows(1);
    m_grid1.setFixedCols(0);
    m_grid1View = new GridView(this);
    m_grid1View->setObjectName(QStringLiteral("Grid1"));
    m_grid1View->setModel(&m_grid1);
    connect(m_grid1View, &GridView::cellClicked, this, [this] { Grid1_Click(); });
    connect(m_grid1View, &GridView::cellDoubleClicked, this, [this] { Grid1_DblClick(); });

    m_statusBar1 = new QStatusBar(this);
    m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar1->setSizeGripEnabled(false);
    m_statusBar1->addWidget(new QLabel(QStringLiteral("提示: 打“√”表示要输出的列，双击可取消选择。"), m_statusBar1));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_toolbar1);
    layout->addLayout(form);
    // Stretch factor 1 gives all spare height to the grid.
    layout->addWidget(m_grid1View, 1);
    layout->addWidget(m_statusBar1);
}

frmToExcel::~frmToExcel() = default;

// Valid indices are 0 to 2, the three form fields.
QLineEdit *frmToExcel::Text1(int index) const { return m_text1[index]; }
QLabel *frmToExcel::Label1(int index) const { return m_label1[index]; }

QAction *frmToExcel::toolbarButton(const QString &key) const
{
    // Returns nullptr when no action carries the key.
    for (QAction *action : m_toolbar1->actions())
        if (action->data().toString() == key)
            return action;
    return nullptr;
}

void frmToExcel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_centred limits centring to the first show, so a window the user has moved is not pulled
    // back when it is shown again.
    if (!m_centred && m_mainClientArea) {
        m_centred = true;
        CenterInMainWindow(*this, *m_mainClientArea);
    }
}

void frmToExcel::reportHandlerError(int number, const QString &description)
{
    // The message text is the number, a space, then the description, for example "9 " followed by
    // the exception's text.
    m_messenger.inform(QString::number(number) + QLatin1Char(' ') + description, ExecutableName,
                       MessageIcon::Information);
}

// Exceptions other than ExportError and std::exception are not caught here and propagate.
template <typename Body> void frmToExcel::guarded(Body body)
{
    try {
        body();
    } catch (const ExportError &e) {
        // An ExportError is always reported as number 5 with its own description.
        reportHandlerError(5, e.description());
    } catch (const std::exception &e) {
        reportHandlerError(errorNumber(e), QString::fromLocal8Bit(e.what()));
    }
}

void frmToExcel::Config(GridModel &MGrid, const QString &TableName, const QString &Title)
{
    guarded([&] {
        m_source = &MGrid;
        const int cols = MGrid.Cols();
        m_grid1.setRedraw(false);
        m_grid1.setCols(cols);
        for (int c = 0; c < cols; ++c) {
            // A window used again starts from its design widths and alignments.
            m_grid1.setColWidth(c, GridModel::DefaultColWidth);
            m_grid1.setColAlignment(c, AlignGeneral);
            m_grid1.setTextMatrix(0, c, MGrid.TextMatrix(0, c));
            m_grid1.setFixedAlignment(c, MGrid.FixedAlignment(c));
            // Every column starts ticked, so by default all captioned columns are exported.
            m_grid1.setTextMatrix(1, c, Tick);
        }
        // With two header rows, a second caption that differs after trimming is appended in
        // brackets, so "Amount" over "Month" becomes "Amount(Month)"; equal captions stay single.
        if (MGrid.FixedRows() == 2) {
            for (int c = 0; c < cols; ++c) {
                const QString second = MGrid.TextMatrix(1, c);
                const QString caption = m_grid1.TextMatrix(0, c);
                if (second.trimmed() != caption.trimmed())
                    m_grid1.setTextMatrix(0, c, caption + QLatin1Char('(') + second + QLatin1Char(')'));
            }
        }
        // Widths are fitted after captions are combined, so they fit the final caption text and
        // the tick.
        列宽自适应(m_grid1, font());
        for (int c = 0; c < m_grid1.Cols(); ++c) {
            // Columns without a caption are hidden and unticked; this runs after the width fitting
            // so the zero width is not overwritten.
            if (m_grid1.TextMatrix(0, c).isEmpty()) {
                m_grid1.setColWidth(c, 0);
                m_grid1.setTextMatrix(1, c, QString());
            }
        }
        m_grid1.setRedraw(true);
        m_text1[1]->setText(Title);
        // Setting the sheet name fires textChanged, which refreshes the existing-sheet note.
        m_text1[2]->setText(TableName);
    });
    m_grid1.setRedraw(true);
}

void frmToExcel::Grid1_Click()
{
    const int col = m_grid1.Col();
    // Col() can lie outside the columns, so out-of-range values are ignored.
    if (col < 0 || col >= m_grid1.Cols())
        return;
    // A hidden column (no caption) cannot be clicked and is never exported.
    if (m_grid1.ColWidth(col) == 0)
        return;
    // A click re-ticks the column and centres it.
    m_grid1.setTextMatrix(1, col, Tick);
    m_grid1.setColAlignment(col, AlignCenterCenter);
}

void frmToExcel::Grid1_DblClick()
{
    const int col = m_grid1.Col();
    if (col < 0 || col >= m_grid1.Cols())
        return;
    // Double-clicking clears the tick and leaves the alignment as it is.
    m_grid1.setTextMatrix(1, col, QString());
}

QString frmToExcel::startFolder() const
{
    return exportStartFolder(m_startFolder);
}

QStringList frmToExcel::columnsLeftOut() const
{
    QStringList captions;
    for (int c = 0; c < m_grid1.Cols(); ++c) {
        // Hidden columns are not listed even though their tick is empty.
        if (m_grid1.ColWidth(c) > 0 && m_grid1.TextMatrix(1, c).isEmpty())
            captions << m_grid1.TextMatrix(0, c);
    }
    return captions;
}

void frmToExcel::leaveOutColumns(const QStringList &captions)
{
    for (int c = 0; c < m_grid1.Cols(); ++c) {
        // Matching is by caption, so every column sharing a listed caption is unticked.
        if (captions.contains(m_grid1.TextMatrix(0, c)))
            m_grid1.setTextMatrix(1, c, QString());
    }
}

QString frmToExcel::sheetNote() const
{
    return m_sheetNote->text();
}

void frmToExcel::noteExistingSheet()
{
    const QString path = m_text1[0]->text();
    // Sheet names are cached per path: the workbook is reread only when the path text changes, and
    // edits to the sheet name reuse the cached list.
    if (path != m_sheetsPath) {
        m_sheetsPath = path;
        m_sheetNames.clear();
        // Only a workbook that is there is read; one that cannot be read
        // says so when it is written.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            try {
                // A workbook that cannot be read leaves the list empty, so no note is shown for
                // it.
                m_sheetNames = XlsxWorkbook(path).sheetNames();
            } catch (const std::exception &) {
            }
        }
    }
    const QString name = m_text1[2]->text();
    // Whether two names count as the same is decided by sameSheetName, not by plain string
    // equality.
    const bool taken = std::any_of(m_sheetNames.cbegin(), m_sheetNames.cend(),
                                   [&](const QString &sheet) { return sameSheetName(sheet, name); });
    m_sheetNote->setText(taken ? QStringLiteral("工作簿中已有此工作表，输出时将替换它") : QString());
}

void frmToExcel::Command1_Click()
{
    guarded([&] {
        // The dialog opens in startFolder(), which falls back from the remembered folder to the
        // program's or documents folder; a cancelled dialog keeps the current path.
        const QString chosen = m_chooseFile(this, startFolder());
        if (!chosen.isEmpty())
            m_text1[0]->setText(chosen);
    });
}

void frmToExcel::Toolbar1_ButtonClick(const QString &key)
{
    guarded([&] {
        if (key == QStringLiteral("输出")) {
            // The title and sheet name are checked here, while the path is checked inside
            // To_Execl.
            if (m_text1[2]->text().isEmpty() || m_text1[1]->text().isEmpty()) {
                m_messenger.inform(QStringLiteral("请输入标题内容"), {}, MessageIcon::None);
                return;
            }
            // m_source stays null until Config has run.
            if (!m_source) {
                m_messenger.inform(FailurePrefix + QStringLiteral("没有要输出的表格"), {}, MessageIcon::Information);
                return;
            }
            // Only a successful export emits the chosen path and closes the window; a failure
            // keeps it open with the reason from m_lastError.
            if (To_Execl(*m_source, m_text1[1]->text(), m_text1[2]->text())) {
                Q_EMIT exported(m_text1[0]->text());
                close();
            }
            else
                m_messenger.inform(FailurePrefix + m_lastError, {}, MessageIcon::Information);
        } else if (key == QStringLiteral("退出")) {
            close();
        }
    });
}

bool frmToExcel::To_Execl(GridModel &Grid, const QString &Caption, const QString &ExName)
{
    // Cleared first so that a failure message reports only this attempt.
    m_lastError.clear();
    const QString path = m_text1[0]->text();
    if (path.isEmpty()) {
        m_messenger.inform(QStringLiteral("请确定输出的文件名"), ExecutableName, MessageIcon::None);
        return false;
    }
    try {
        GridExportRequest request;
        // The ticked list has one entry per source column: if the source now has 5 columns and
        // m_grid1 has 4, column 4 is sent unticked.
        request.grid = &Grid;
        // The column choice stays as Config built it, even if the grid has
        // changed since; columns beyond the choice are not exported.
        for (int c = 0; c < Grid.Cols(); ++c)
            request.ticked.append(c < m_grid1.Cols() && !m_grid1.TextMatrix(1, c).isEmpty());
        request.caption = Caption;
        request.sheetName = ExName;
        request.period = m_tag;
        request.notes = m_noteLines;
        request.path = path;
        // The date comes from m_today, so the date stamped on the workbook follows whatever
        // callable is set.
        request.today = m_today();
        // Any exception thrown by the write becomes m_lastError and a false result.
        exportGridToWorkbook(request);
    } catch (const ExportError &e) {
        m_lastError = e.description();
        return false;
    } catch (const std::exception &e) {
        m_lastError = QString::fromLocal8Bit(e.what());
        return false;
    }
    // The file is opened only after a successful write; if opening fails, the export still counts
    // as done and only a notice is shown.
    if (m_check1->isChecked() && !m_open(QUrl::fromLocalFile(path)))
        m_messenger.inform(QStringLiteral("文件已保存，但无法用电子表格程序打开: ") + path, {},
                           MessageIcon::Information);
    return true;
}

} // namespace kestrova

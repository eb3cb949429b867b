#include "gui/report/frmOrvanta.h"

#include "core/formula/FormulaPass.h"
#include "core/report/GridClick.h"
#include "core/report/StatisticsRun.h"
#include "core/rollup/LeafReports.h"
#include "core/session/UserMemory.h"
#include "core/database/Database.h"
#include "core/common/Messenger.h"
#include "core/common/Twips.h"
#include "core/grid/GridModel.h"
#include "gui/widgets/GridView.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"
#include "core/views/ViewKind.h"
#include "core/workbook/ViewExport.h"
#include "gui/views/ViewPanel.h"
#include "gui/report/ReportWindowArt.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>

namespace kestrova {

namespace {

constexpr int StatusBarHeight = 315; // twips
constexpr int StatusPanelCount = 9;
constexpr int RunStatePanel = 6;
constexpr int NoticePanel = 7;
constexpr int DetailPanelDesignWidth = 14775; // twips
// The print buttons: a second row in the conditions panel, and three buttons
// beside the listing's 导出Excel.
constexpr int PrintRowHeight = 390;          // twips
constexpr int DetailPrintButtonWidth = 1000; // twips

// Keeps the hourglass for as long as a run lasts, whichever way it ends.
class WaitCursor {
public:
    explicit WaitCursor(QWidget *w) : m_w(w) { m_w->setCursor(Qt::WaitCursor); }
    ~WaitCursor() { m_w->unsetCursor(); }

private:
    QWidget *m_w;
};

} // namespace

// Shows the progress of a run on the window's controls.
class ReportWindowObserver : public StatisticsObserver {
public:
    ReportWindowObserver(frmOrvanta &w, int nodeIndex, const ReportPeriod &period)
        : m_w(w), m_nodeIndex(nodeIndex), m_period(period)
    {
    }

    void statusText(const QString &text) override
    {
        QLabel *panel = m_w.m_statusPanels.at(RunStatePanel - 1);
        panel->setText(text);
        panel->repaint();
    }
    void resetNodeColours() override
    {
        const QBrush normal = m_w.m_departmentTree->palette().brush(QPalette::Base);
        for (QTreeWidgetItem *item : std::as_const(m_w.m_nodeItems))
            item->setBackground(0, normal);
    }
    void departmentCleared() override
    {
        m_w.m_shown = ShownReport{};
        m_w.setHeading(QString());
    }
    void departmentChosen(const ReportTarget &target) override
    {
        if (QTreeWidgetItem *item = m_w.nodeItem(m_nodeIndex))
            item->setBackground(0, QColor(0, 192, 192));
        m_w.m_shown = ShownReport{target.deptCode, target.deptName, m_period, QString(), ReportRunState::Running};
        m_w.setHeading(m_w.m_shown.heading());
        m_w.m_lastRunNode = m_nodeIndex;
    }

    const ReportPeriod &period() const { return m_period; }

private:
    frmOrvanta &m_w;
    int m_nodeIndex;
    ReportPeriod m_period;
};

frmOrvanta::frmOrvanta(const UserContext &user, Database &db, Messenger &messenger, QWidget *parent, QDate today)
    : QWidget(parent), m_user(user), m_db(db), m_messenger(messenger)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("月度Orvanta"));
    setFont(designFont(QStringLiteral("微软雅黑"), 9));
    resize(px(11880), px(10950));

    m_reportGrid = new GridModel(this);
    m_detailGrid = new GridModel(this);

    buildLeftPanel();
    buildRightPanel();
    buildDetailPanel();
    buildViewTabs();
    buildDetailButton();
    buildStatusBar();
    buildShortcutsAndMenus();

    // Load, in the designed order.
    m_statusPanels[1]->setText(m_user.EmployeeName);
    m_statusPanels[3]->setText(m_user.DeptName);
    if (!m_user.PostName.isEmpty())
        m_statusPanels[4]->setText(QStringLiteral("岗位：") + m_user.PostName);
    报表表格初始化(*m_reportGrid);
    明细表格初始化(*m_detailGrid);
    统计年月初始化(today);
    部门树加载();
    setHeading(QString());
    connect(m_yearChoice, &QComboBox::currentTextChanged, this, &frmOrvanta::updatePeriodNotice);
    connect(m_monthChoice, &QComboBox::currentTextChanged, this, &frmOrvanta::updatePeriodNotice);
}

frmOrvanta::~frmOrvanta() = default;

int frmOrvanta::px(double twips) const
{
    return twipsToPixels(twips, logicalDpiX());
}

double frmOrvanta::tw(int pixels) const
{
    return pixelsToTwips(pixels, logicalDpiX());
}

void frmOrvanta::buildLeftPanel()
{
    m_leftPanel = new QWidget(this);
    m_leftPanel->setObjectName(QStringLiteral("Picture2"));
    m_leftPanel->setAutoFillBackground(true);
    QPalette pal = m_leftPanel->palette();
    pal.setColor(QPalette::Window, QColor(255, 224, 192));
    m_leftPanel->setPalette(pal);
    m_leftPanel->setGeometry(0, 0, px(3870), px(10635));
    m_leftPanel->installEventFilter(this);

    m_treeCaption = new QLabel(QStringLiteral("部门列表"), m_leftPanel);
    m_treeCaption->setFont(designFont(QStringLiteral("微软雅黑"), 10.5));
    m_treeCaption->setGeometry(px(90), px(-30), px(840), px(270) + px(60));

    m_departmentTree = new QTreeWidget(m_leftPanel);
    m_departmentTree->setObjectName(QStringLiteral("TreeView1"));
    m_departmentTree->setHeaderHidden(true);
    m_departmentTree->setColumnCount(1);
    m_departmentTree->setGeometry(px(30), px(420), px(3810), px(8715));
    connect(m_departmentTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        const int i = int(m_nodeItems.indexOf(item));
        if (i >= 0)
            runStatisticsForNode(i + 1);
    });
    m_departmentTree->installEventFilter(this); // Enter runs the highlighted department

    m_conditionsPanel = new QFrame(m_leftPanel);
    m_conditionsPanel->setObjectName(QStringLiteral("Picture1"));
    m_conditionsPanel->setGeometry(px(30), px(9180), px(3795), px(1395 + PrintRowHeight));
    auto label = [this](const QString &text, int l, int t, int w, int h) {
        auto *lab = new QLabel(text, m_conditionsPanel);
        lab->setGeometry(px(l), px(t), px(w), px(h));
        return lab;
    };
    label(QStringLiteral("统计条件"), 60, 0, 720, 255);
    label(QStringLiteral("报表年度"), 60, 405, 720, 255);
    label(QStringLiteral("报表月份"), 2100, 405, 720, 255);
    m_yearChoice = new QComboBox(m_conditionsPanel);
    m_yearChoice->setObjectName(QStringLiteral("Combo1"));
    m_yearChoice->setGeometry(px(810), px(360), px(1185), m_yearChoice->sizeHint().height());
    m_monthChoice = new QComboBox(m_conditionsPanel);
    m_monthChoice->setObjectName(QStringLiteral("Combo2"));
    m_monthChoice->setGeometry(px(2820), px(360), px(885), m_monthChoice->sizeHint().height());

    m_statisticsButton = new QPushButton(QStringLiteral("报表统计"), m_conditionsPanel);
    m_statisticsButton->setObjectName(QStringLiteral("Command3"));
    m_statisticsButton->setGeometry(px(90), px(900), px(1065), px(345));
    m_exportReportButton = new QPushButton(QStringLiteral("导出Excel"), m_conditionsPanel);
    m_exportReportButton->setObjectName(QStringLiteral("Command2"));
    m_exportReportButton->setGeometry(px(1230), px(900), px(1215), px(345));
    m_exitButton = new QPushButton(QStringLiteral("退出"), m_conditionsPanel);
    m_exitButton->setObjectName(QStringLiteral("Command4"));
    m_exitButton->setGeometry(px(2460), px(900), px(1215), px(345));
    connect(m_statisticsButton, &QPushButton::clicked, this, &frmOrvanta::reportStatistics);
    connect(m_exportReportButton, &QPushButton::clicked, this, &frmOrvanta::exportReportClicked);
    connect(m_exitButton, &QPushButton::clicked, this, &frmOrvanta::closeWindow);

    // The print row under the three buttons, in their columns.
    const struct { const char *name; QString text; int left; int width; void (frmOrvanta::*clicked)(); } printRow[] = {
        {"cmdPrintReport", QStringLiteral("打印"), 90, 1065, &frmOrvanta::printReportClicked},
        {"cmdPreviewReport", QStringLiteral("打印预览"), 1230, 1215, &frmOrvanta::previewReportClicked},
        {"cmdPdfReport", QStringLiteral("输出PDF"), 2460, 1215, &frmOrvanta::pdfReportClicked},
    };
    for (const auto &b : printRow) {
        auto *button = new QPushButton(b.text, m_conditionsPanel);
        button->setObjectName(QLatin1String(b.name));
        button->setGeometry(px(b.left), px(900 + PrintRowHeight), px(b.width), px(345));
        connect(button, &QPushButton::clicked, this, b.clicked);
    }
}

void frmOrvanta::buildRightPanel()
{
    m_rightPanel = new QWidget(this);
    m_rightPanel->setObjectName(QStringLiteral("Picture3"));
    m_rightPanel->setFont(designFont(QStringLiteral("宋体"), 9));
    m_rightPanel->setGeometry(px(3900), 0, px(12660), px(9135));

    m_reportTitle = new QLabel(QStringLiteral("部门月度Orvanta"), m_rightPanel);
    m_reportTitle->setObjectName(QStringLiteral("Label1_0"));
    m_reportTitle->setFont(designFont(QStringLiteral("微软雅黑"), 12, true));
    m_reportTitle->setAlignment(Qt::AlignCenter);
    m_reportTitle->setGeometry(px(6015), px(90), qMax(px(2160), m_reportTitle->sizeHint().width()), px(330));

    m_heading = new QLabel(m_rightPanel);
    m_heading->setObjectName(QStringLiteral("Label2"));
    m_heading->setFont(designFont(QStringLiteral("微软雅黑"), 10.5));
    m_heading->setGeometry(px(360), px(210), px(2370) * 3, px(300) + px(60));

    m_reportView = new GridView(m_rightPanel);
    m_reportView->setModel(m_reportGrid);
    m_reportView->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_reportView->setGeometry(px(30), px(600), px(12165), px(6210));
    // On a narrow screen the text columns give up width first, so that the
    // budget and the ratio stay in sight.
    m_reportView->setShrinkableColumns({{ReportColumn::AccountCode, 1200},
                                        {ReportColumn::AccountName, 2000},
                                        {ReportColumn::Remark, 1500}});
    connect(m_reportView, &GridView::cellClicked, this, &frmOrvanta::reportGridClicked);

    m_rollupGaps = new QLabel(m_rightPanel);
    m_rollupGaps->setObjectName(QStringLiteral("RollupGaps"));
    m_rollupGaps->setWordWrap(true);
    m_rollupGaps->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_rollupGaps->setStyleSheet(QStringLiteral("color: rgb(160, 0, 0);"));
    m_rollupGaps->hide();
}

void frmOrvanta::buildDetailPanel()
{
    m_detailPanel = new QFrame(this);
    m_detailPanel->setObjectName(QStringLiteral("Picture5"));
    m_detailPanel->setFrameShape(QFrame::Box);
    m_detailPanel->setAutoFillBackground(true);
    m_detailPanel->setGeometry(px(3480), px(4020), px(DetailPanelDesignWidth), px(8460));
    m_detailPanel->installEventFilter(this);

    m_detailTitleStrip = new QLabel(m_detailPanel);
    m_detailTitleStrip->setPixmap(detailTitleStrip());
    m_detailTitleStrip->setObjectName(QStringLiteral("TitleStrip"));
    m_detailTitleStrip->setScaledContents(true); // a vertical gradient: stretching it sideways changes nothing
    m_detailTitleStrip->setGeometry(0, 0, 1365, 26);
    m_detailTitleStrip->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_detailTitle = new QLabel(QStringLiteral("执行数月度明细"), m_detailPanel);
    m_detailTitle->setObjectName(QStringLiteral("Label1_5"));
    m_detailTitle->setGeometry(px(90), px(60), px(1260) * 2, px(255));
    m_detailTitle->setStyleSheet(QStringLiteral("color: white;"));
    m_detailTitle->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_detailCloseIcon = new QLabel(m_detailPanel);
    m_detailCloseIcon->setObjectName(QStringLiteral("Image1_0"));
    m_detailCloseIcon->setPixmap(detailCloseIcon());
    m_detailCloseIcon->setGeometry(px(14220), px(90), px(465), px(255));
    m_detailCloseIcon->setCursor(Qt::PointingHandCursor);
    m_detailCloseIcon->installEventFilter(this);

    m_detailFormulaLine = new QLabel(QStringLiteral("月度执行数计算公式"), m_detailPanel);
    m_detailFormulaLine->setObjectName(QStringLiteral("Label3"));
    m_detailFormulaLine->setGeometry(px(75), px(435), px(13500) - px(150), px(255));
    m_detailFormulaLine->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_exportDetailButton = new QPushButton(QStringLiteral("导出Excel"), m_detailPanel);
    m_exportDetailButton->setObjectName(QStringLiteral("Command1"));
    m_exportDetailButton->setGeometry(px(13500), px(420), px(1215), px(315));
    connect(m_exportDetailButton, &QPushButton::clicked, this, &frmOrvanta::exportDetailClicked);

    // Left of 导出Excel, in this order from the left: 打印, 打印预览, 输出PDF.
    const struct { const char *name; QString text; void (frmOrvanta::*clicked)(); } printButtons[] = {
        {"cmdPrintDetail", QStringLiteral("打印"), &frmOrvanta::printDetailClicked},
        {"cmdPreviewDetail", QStringLiteral("打印预览"), &frmOrvanta::previewDetailClicked},
        {"cmdPdfDetail", QStringLiteral("输出PDF"), &frmOrvanta::pdfDetailClicked},
    };
    for (const auto &b : printButtons) {
        auto *button = new QPushButton(b.text, m_detailPanel);
        button->setObjectName(QLatin1String(b.name));
        button->resize(px(DetailPrintButtonWidth), px(315));
        connect(button, &QPushButton::clicked, this, b.clicked);
        m_detailPrintButtons.append(button);
    }

    m_detailView = new GridView(m_detailPanel);
    m_detailView->setModel(m_detailGrid);
    m_detailView->setObjectName(QStringLiteral("MSFlexGrid2"));
    m_detailView->setGeometry(px(30), px(765), px(14685), px(7605));
    connect(m_detailView, &GridView::cellClicked, this, &frmOrvanta::detailGridClicked);

    m_detailPanel->hide();
}

void frmOrvanta::buildDetailButton()
{
    m_detailButton = new QPushButton(this);
    m_detailButton->setObjectName(QStringLiteral("btnB"));
    m_detailButton->resize(px(200), px(375));
    // No caption, as designed; the magnifier and the tip say what it does.
    m_detailButton->setIcon(detailButtonIcon());
    m_detailButton->setIconSize(QSize(10, 10));
    m_detailButton->setToolTip(QStringLiteral("查看明细"));
    m_detailButton->hide();
    connect(m_detailButton, &QPushButton::clicked, this, &frmOrvanta::pressDetailButton);
    // The button stands over the cell it was offered for; once the grid
    // scrolls it would stand over another amount, so it goes (a click on the
    // amount offers it again).
    connect(m_reportView->verticalScrollBar(), &QScrollBar::valueChanged, this, &frmOrvanta::withdrawDetailButton);
    connect(m_reportView->horizontalScrollBar(), &QScrollBar::valueChanged, this, &frmOrvanta::withdrawDetailButton);
}

void frmOrvanta::buildStatusBar()
{
    m_statusBar = new QFrame(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    auto *layout = new QHBoxLayout(m_statusBar);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    // The status bar never pushes the window wider: long texts are cut and
    // carry their whole text as a tip.
    const QStringList fixed{QStringLiteral("操作员"), QString(), QStringLiteral("部门"), QString(),
                            QStringLiteral("岗位"), QString(), QString(), QString(), QString()};
    for (int i = 0; i < StatusPanelCount; ++i) {
        auto *panel = new QLabel(fixed.at(i), m_statusBar);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        if (i == RunStatePanel - 1 || i == NoticePanel - 1)
            panel->setMinimumWidth(1);
        layout->addWidget(panel, i == RunStatePanel - 1 ? 2 : (i == NoticePanel - 1 ? 4 : 0));
        m_statusPanels.append(panel);
    }
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &frmOrvanta::updateClock);
    m_clock->start(1000);
    updateClock();
}

void frmOrvanta::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_statusPanels[7]->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    m_statusPanels[8]->setText(now.time().toString(QStringLiteral("HH:mm")));
}

void frmOrvanta::统计年月初始化(QDate today)
{
    for (int year = 2000; year <= 2079; ++year)
        m_yearChoice->addItem(QString::number(year));
    // A year outside the list falls back to the nearest listed year.
    const int year = qBound(2000, today.year(), 2079);
    m_yearChoice->setCurrentText(QString::number(year));
    // A dozen years at a time around the one chosen, not eighty down the
    // whole screen (the style would otherwise ignore the count).
    m_yearChoice->setMaxVisibleItems(12);
    m_yearChoice->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    for (int month = 1; month <= 12; ++month)
        m_monthChoice->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    m_monthChoice->setCurrentText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
}

void frmOrvanta::部门树加载()
{
    m_departmentTree->clear();
    m_nodeItems.clear();
    m_treeFailed = false;
    try {
        const QVector<DeptEntry> list = readDepartmentList(m_db, m_user.HasSpecialAudit, m_user.DeptCode);
        m_nodes = kestrova::部门树加载(list, m_user.HasSpecialAudit);
        // What the tree cannot hold is named under the company's roll-up.
        m_outsideTree = m_user.HasSpecialAudit ? departmentsOutsideTree(list, m_nodes) : QVector<DeptOutsideTree>{};
    } catch (const DbError &e) {
        m_nodes.clear();
        m_outsideTree.clear();
        m_treeFailed = true;
        m_messenger.inform(QStringLiteral("部门列表读取失败：\r\n") + e.description(), QString(),
                           MessageIcon::Information);
    }
    for (const DeptNode &node : std::as_const(m_nodes)) {
        QTreeWidgetItem *item = node.parentIndex < 0 ? new QTreeWidgetItem(m_departmentTree)
                                                     : new QTreeWidgetItem(m_nodeItems.at(node.parentIndex));
        item->setText(0, node.text);
        item->setIcon(0, departmentNodeIcon(node.image));
        item->setData(0, Qt::UserRole, node.key);
        m_nodeItems.append(item);
    }
    if (m_nodeItems.size() > 1)
        m_nodeItems.first()->setExpanded(true);
    // A login without a department of its own and without the permission
    // to see every department has an empty tree; the status bar says why at once.
    if (m_nodes.isEmpty() && !m_treeFailed)
        showNotice(QStringLiteral("部门列表是空的：当前登录没有所属部门"));
}

QString frmOrvanta::noDepartmentHint()
{
    return QStringLiteral("部门列表是空的：当前登录没有所属部门，也没有查看其他部门的权限，没有可以统计的部门。\r\n"
                          "请用有所属部门的工号登录。");
}

QTreeWidgetItem *frmOrvanta::nodeItem(int index) const
{
    return index >= 1 && index <= m_nodeItems.size() ? m_nodeItems.at(index - 1) : nullptr;
}

QString frmOrvanta::reportYear() const
{
    return m_yearChoice->currentText();
}

QString frmOrvanta::reportMonth() const
{
    return m_monthChoice->currentText();
}

QString frmOrvanta::headingText() const
{
    return m_headingLine;
}

void frmOrvanta::setHeading(const QString &text)
{
    m_headingLine = text;
    layoutWindow();
}

QString frmOrvanta::statusText(int panel) const
{
    return panel >= 1 && panel <= m_statusPanels.size() ? m_statusPanels.at(panel - 1)->text() : QString();
}

QString frmOrvanta::金额计算(const QString &formula, int column)
{
    return kestrova::金额计算(*m_reportGrid, formula, column);
}

namespace {

ReportRunState runStateOf(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::Completed:
        return ReportRunState::Completed;
    case RunOutcome::NoPlan:
    case RunOutcome::PlanUnderReview:
        return ReportRunState::Stopped;
    case RunOutcome::Failed:
        return ReportRunState::Failed;
    case RunOutcome::HasSubDepartments:
    case RunOutcome::UnknownDepartment:
        break;
    }
    return ReportRunState::NotRun;
}

} // namespace

void frmOrvanta::runStatisticsForNode(int index)
{
    if (index < 1 || index > m_nodes.size())
        return;
    // The run rebuilds the report under the button, and a listing of the
    // report before has no place beside the new one.
    withdrawDetailButton();
    closeDetailPanel();
    m_detailGrid->setRows(1);
    // Nor does a view of it: every tab is computed again for the new
    // figures, or stays empty and says why.
    m_viewPanel->clear();
    m_runMessage.clear();
    if (m_nodes.at(index - 1).hasChildren)
        runRollupForNode(index);
    else
        runLeafReport(index);
}

void frmOrvanta::runLeafReport(int index)
{
    const DeptNode &node = m_nodes.at(index - 1);
    WaitCursor wait(this);
    const ReportPeriod period{reportYear(), reportMonth()};
    // However this run ends, no figure of the report before stays under the
    // new heading: it starts from the header alone.
    m_reportGrid->setRows(1);
    showNotice(QString());
    m_periodNoticeShown = false;
    ReportWindowObserver observer(*this, index, period);
    const RunResult result = runStatistics(m_db, *m_reportGrid, m_messenger,
                                           ReportTarget{node.code, node.name, node.hasChildren}, period, observer,
                                           RunOptions{m_statementPath, nullptr});
    if (m_shown.hasDepartment()) {
        m_shown.plan = result.planNumber;
        m_shown.state = runStateOf(result.outcome);
    }
    m_runMessage = result.message;
    // The grid started from its header: no roll-up stands behind it now.
    m_rollup.reset();
    showRollupGaps(QString());
    if (m_memory)
        m_memory->rememberReport(period.year, period.month, node.code);
    updatePeriodNotice();
    refreshView();
}

namespace {

const ViewKind TabViews[] = {ViewKind::Pace, ViewKind::Compare, ViewKind::Trend};

} // namespace

void frmOrvanta::buildViewTabs()
{
    m_viewTabs = new QTabBar(m_rightPanel);
    m_viewTabs->setObjectName(QStringLiteral("ViewTabs"));
    m_viewTabs->setDrawBase(false);
    m_viewTabs->setExpanding(false);
    m_viewTabs->addTab(QStringLiteral("月度报表"));
    for (ViewKind kind : TabViews)
        m_viewTabs->addTab(viewTitle(kind));
    m_viewTabs->resize(m_viewTabs->sizeHint());
    m_viewPanel = new ViewPanel(m_db, m_messenger, m_rightPanel);
    m_viewPanel->hide();
    connect(m_viewTabs, &QTabBar::currentChanged, this, [this] {
        withdrawDetailButton();
        refreshView();
    });
    // An account clicked in the report is the one the twelve months chart.
    connect(this, &frmOrvanta::reportGridClicked, this, [this](int row, int) {
        if (row >= 1 && row < m_reportGrid->Rows())
            m_viewPanel->chartAccount(m_reportGrid->TextMatrix(row, ReportColumn::AccountCode));
    });
}

int frmOrvanta::shownView() const
{
    return m_viewTabs->currentIndex() - 1;
}

void frmOrvanta::showView(int view)
{
    m_viewTabs->setCurrentIndex(view + 1);
}

QString frmOrvanta::shownViewTitle() const
{
    const int view = shownView();
    return view < 0 ? QString() : viewTitle(TabViews[view]);
}

bool frmOrvanta::shownViewSheet(ViewSheet &sheet, QDate today) const
{
    if (shownView() < 0 || m_viewPanel->result().outcome != RunOutcome::Completed || m_viewPanel->grid().Rows() <= 1)
        return false;
    ViewSheetRequest request;
    request.kind = m_viewPanel->kind();
    request.view = &m_viewPanel->grid();
    request.result = &m_viewPanel->result();
    request.reportMonth = m_shown.period.monthNumber();
    request.chartAccount = m_viewPanel->chartedAccount();
    request.title = m_shown.title();
    request.period = viewPeriodLine(m_viewPanel->result(), m_shown.period.year, m_shown.period.month);
    request.today = today;
    sheet = buildViewSheet(request);
    return true;
}

namespace {

QString rollupViewNote(int view)
{
    return QStringLiteral("%1只对没有下级部门的部门提供；汇总请看月度报表").arg(viewTitle(TabViews[view]));
}

const QString EmptyGridPrefix = QStringLiteral("表中没有数字：");

} // namespace

QString frmOrvanta::emptyGridReason() const
{
    const int view = shownView();
    if (view >= 0) {
        if (m_viewPanel->result().outcome == RunOutcome::Completed && m_viewPanel->grid().Rows() > 1)
            return {};
        if (m_shown.isRollup())
            return EmptyGridPrefix + rollupViewNote(view);
        if (m_shown.state == ReportRunState::Completed) {
            const QString message = m_viewPanel->result().message;
            return EmptyGridPrefix
                + (message.isEmpty() ? QStringLiteral("%1没有算出").arg(viewTitle(TabViews[view])) : message);
        }
    } else if (m_reportGrid->Rows() > 1) {
        return {};
    }
    if (!m_shown.hasDepartment())
        return EmptyGridPrefix
            + (m_nodes.isEmpty() && !m_treeFailed ? noDepartmentHint()
                                                   : QStringLiteral("还没有统计报表，请在部门列表中点选部门。"));
    if (!m_runMessage.isEmpty())
        return EmptyGridPrefix + m_runMessage;
    return EmptyGridPrefix + QStringLiteral("%1没有统计出数字").arg(m_shown.title());
}

void frmOrvanta::refreshView()
{
    const int view = shownView();
    if (view < 0) {
        // A view is computed whenever its tab is chosen: none is kept behind
        // the report to be taken for the figures of another.
        m_viewPanel->clear();
        m_viewPanel->hide();
        m_reportView->show();
        return;
    }
    // A view of a department's own report only: without a completed run, or
    // over a roll-up (no plan of its own, no last year of its own), the panel
    // stays empty and the status bar says why.
    if (m_shown.isRollup()) {
        m_viewPanel->clear();
        showNotice(rollupViewNote(view));
    } else if (m_shown.state == ReportRunState::Completed) {
        WaitCursor wait(this);
        m_viewPanel->showView(TabViews[view], ReportTarget{m_shown.deptCode, m_shown.deptName, false}, m_shown.period,
                              *m_reportGrid, m_shown.plan, m_statementPath);
    } else {
        m_viewPanel->clear();
    }
    m_viewPanel->setGeometry(m_reportView->geometry());
    m_reportView->hide();
    m_viewPanel->show();
    m_viewPanel->raise();
}

// A department with sub-departments shows its roll-up: each leaf below is
// computed as a click on it would compute it (the status bar names the one
// under way), and the figures are their sums.
void frmOrvanta::runRollupForNode(int index)
{
    const DeptNode &node = m_nodes.at(index - 1);
    WaitCursor wait(this);
    const ReportPeriod period{reportYear(), reportMonth()};
    m_reportGrid->setRows(1);
    showNotice(QString());
    m_periodNoticeShown = false;
    ReportWindowObserver observer(*this, index, period);
    observer.statusText(statisticsRunningText());
    observer.resetNodeColours();
    observer.departmentChosen(ReportTarget{node.code, node.name, true});

    StatisticsLeafReports reports(m_db, period, RunOptions{m_statementPath, nullptr});
    reports.setProgress([&observer](const QString &code, const QString &name) {
        observer.statusText(statisticsRunningText() + QLatin1Char(' ') + code + QLatin1Char(' ') + name);
    });
    auto result =
        std::make_unique<RollupResult>(rollupOfNode(m_nodes, index - 1, reports, *m_reportGrid, m_outsideTree));
    const bool summed = result->outcome == RollupOutcome::Completed;
    m_shown.rollupDepartments = result->summary.summed;
    m_shown.state = summed ? ReportRunState::Completed : ReportRunState::Stopped;
    setHeading(m_shown.heading());
    showRollupGaps(rollupNoteLines(result->summary).join(QLatin1Char('\n')));
    const QString message = result->message;
    const QString warnings = rollupWarningsLine(result->summary.warnings);
    m_runMessage = message;
    m_rollup = std::move(result);
    // A roll-up stopped by a failure of the run shows no sums at all, and says so.
    observer.statusText(!summed ? (m_rollup->outcome == RollupOutcome::Failed ? statisticsFailedText() : QString())
                                : warnings.isEmpty() ? statisticsDoneText()
                                                     : statisticsDoneText() + QStringLiteral("  ") + warnings);
    if (m_memory)
        m_memory->rememberReport(period.year, period.month, node.code);
    updatePeriodNotice();
    // The tab shown follows the roll-up as it follows a department's report.
    refreshView();
    if (!summed)
        m_messenger.inform(message, QString(), MessageIcon::None);
}

void frmOrvanta::showRollupGaps(const QString &line)
{
    m_rollupGaps->setText(line);
    m_rollupGaps->setVisible(!line.isEmpty());
    layoutWindow();
}

int frmOrvanta::highlightedNode() const
{
    QTreeWidgetItem *item = m_departmentTree->currentItem();
    if (!item || !item->isSelected())
        return 0;
    return int(m_nodeItems.indexOf(item)) + 1;
}

void frmOrvanta::reportStatistics()
{
    if (const int node = highlightedNode(); node > 0) {
        runStatisticsForNode(node);
        return;
    }
    if (!m_shown.hasDepartment()) {
        // With nothing to choose from, asking for a choice would only puzzle.
        const bool nothingToChoose = m_nodes.isEmpty() && !m_treeFailed;
        m_messenger.inform(nothingToChoose ? noDepartmentHint() : QStringLiteral("请选择报表统计部门！"),
                           QStringLiteral("系统提示"), MessageIcon::Information);
        return;
    }
    runStatisticsForNode(m_lastRunNode);
}

void frmOrvanta::showNotice(const QString &text)
{
    QLabel *panel = m_statusPanels.at(NoticePanel - 1);
    panel->setText(text);
    panel->setToolTip(text);
}

// The figures keep the period they were computed for; when the boxes name
// another, the status bar says so until the boxes and the figures agree.
void frmOrvanta::updatePeriodNotice()
{
    const bool figures = m_shown.hasDepartment() && m_reportGrid->Rows() > 1;
    const ReportPeriod chosen{reportYear(), reportMonth()};
    if (figures && chosen.yearMonth() != m_shown.period.yearMonth()) {
        showNotice(QStringLiteral("表中是%1的数字，不是所选的%2年%3月；按【报表统计】重新统计。")
                       .arg(m_shown.periodText(), chosen.year, chosen.month));
        m_periodNoticeShown = true;
    } else if (m_periodNoticeShown) {
        showNotice(QString());
        m_periodNoticeShown = false;
    }
}

void frmOrvanta::rememberWith(std::shared_ptr<UserMemory> memory)
{
    m_memory = std::move(memory);
    applyMemory();
}

// The year, month and department of the last run are chosen again (the
// department highlighted, not run: 报表统计 or Enter runs it), and the
// widths the user dragged come back.
void frmOrvanta::applyMemory()
{
    if (!m_memory)
        return;
    if (const QString year = m_memory->reportYear(); m_yearChoice->findText(year) >= 0)
        m_yearChoice->setCurrentText(year);
    if (const QString month = m_memory->reportMonth(); m_monthChoice->findText(month) >= 0)
        m_monthChoice->setCurrentText(month);
    if (const int i = findDeptNode(m_nodes, m_memory->reportDepartment()); i >= 0) {
        QTreeWidgetItem *item = m_nodeItems.at(i);
        m_departmentTree->setCurrentItem(item);
        m_departmentTree->scrollToItem(item);
    }
    m_reportView->setDraggedWidths(m_memory->columnWidths(QStringLiteral("report")));
    m_detailView->setDraggedWidths(m_memory->columnWidths(QStringLiteral("detail")));
}

void frmOrvanta::buildShortcutsAndMenus()
{
    // Esc closes the detail panel wherever the focus is in the window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &frmOrvanta::closeDetailPanel);

    const auto addAction = [](GridView *view, const QString &text, const QKeySequence &keys, auto slot) {
        auto *action = new QAction(text, view);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(action, &QAction::triggered, view, slot);
        view->addAction(action);
        return action;
    };
    for (GridView *view : {m_reportView, m_detailView}) {
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        addAction(view, QStringLiteral("复制"), QKeySequence::Copy, [view] { view->copySelection(); });
        addAction(view, QStringLiteral("全选"), QKeySequence::SelectAll, [view] { view->selectAllCells(); });
    }
    addAction(m_reportView, QStringLiteral("全部展开"), QKeySequence(), [this] { expandAllFormulaRows(*m_reportGrid); });
    addAction(m_reportView, QStringLiteral("全部折叠"), QKeySequence(),
              [this] { collapseAllFormulaRows(*m_reportGrid); });

    connect(m_reportView, &GridView::columnWidthDragged, this, [this](int col, int twips) {
        if (m_memory)
            m_memory->rememberColumnWidth(QStringLiteral("report"), col, twips);
    });
    connect(m_detailView, &GridView::columnWidthDragged, this, [this](int col, int twips) {
        if (m_memory)
            m_memory->rememberColumnWidth(QStringLiteral("detail"), col, twips);
    });
}

void frmOrvanta::offerDetailButton(int row, int col)
{
    // The button belongs to the window, the grid to the right panel: the
    // cell's place is offset by both.
    const QRect cell = m_reportView->cellRect(row, col);
    const QPoint grid = m_reportView->mapTo(this, QPoint(0, 0));
    m_detailButton->setGeometry(grid.x() + cell.left(), grid.y() + cell.top(), m_detailButton->width(),
                                cell.height());
    m_offeredCell = QPoint(col, row);
    m_detailButton->show();
    m_detailButton->raise();
}

void frmOrvanta::withdrawDetailButton()
{
    m_detailButton->hide();
    m_offeredCell = QPoint(-1, -1);
}

void frmOrvanta::pressDetailButton()
{
    const QPoint cell = m_offeredCell;
    withdrawDetailButton();
    if (cell.y() >= 1)
        Q_EMIT detailButtonClicked(cell.y(), cell.x());
}

void frmOrvanta::openDetailPanel(const QString &title)
{
    placeDetailPanel();
    m_detailTitle->setText(title);
    m_detailGrid->setRows(1);
    m_detailPanel->show();
    m_detailPanel->raise();
}

void frmOrvanta::closeDetailPanel()
{
    m_detailPanel->hide();
}

// Exactly over the right panel: inside the window at any size.
void frmOrvanta::placeDetailPanel()
{
    m_detailPanel->setGeometry(QRect(m_rightPanel->pos(), m_rightPanel->size()));
}

void frmOrvanta::setDetailFormulaLine(const QString &text)
{
    m_detailFormulaLine->setText(text);
}

void frmOrvanta::addReportCommand(const QString &designName, const QString &caption, std::function<void()> action)
{
    // Three to a row at the designed places of 报表统计, 导出Excel and 退出,
    // each row under every button the panel holds already.
    const int column = m_extraCommands % 3;
    ++m_extraCommands;
    if (column == 0) {
        int bottom = 0;
        const auto buttons = m_conditionsPanel->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
        for (const QPushButton *b : buttons)
            bottom = qMax(bottom, b->geometry().bottom() + 1);
        m_extraCommandTop = bottom + px(45);
        m_conditionsPanel->resize(m_conditionsPanel->width(), m_extraCommandTop + px(345) + px(150));
        layoutLeftPanel();
    }
    auto *button = new QPushButton(caption, m_conditionsPanel);
    button->setObjectName(designName);
    button->setGeometry(px(column == 0 ? 90 : (column == 1 ? 1230 : 2460)), m_extraCommandTop,
                        px(column == 0 ? 1065 : 1215), px(345));
    button->show();
    connect(button, &QPushButton::clicked, this, std::move(action));
}

void frmOrvanta::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void frmOrvanta::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutWindow();
}

void frmOrvanta::layoutWindow()
{
    if (!m_statusBar)
        return;
    withdrawDetailButton(); // the grid moves under it, see the scroll bars above
    const int statusHeight = px(StatusBarHeight);
    m_statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);

    // Each step stands alone: one whose size would be negative is skipped.
    if (const int h = height() - statusHeight; h >= 0)
        m_leftPanel->resize(m_leftPanel->width(), h);
    m_rightPanel->move(m_rightPanel->x(), 0);
    m_rightPanel->move(m_leftPanel->width(), m_rightPanel->y());
    if (const int h = height() - statusHeight - px(100); h >= 0)
        m_rightPanel->resize(m_rightPanel->width(), h);
    if (const int w = width() - m_leftPanel->width(); w >= 0)
        m_rightPanel->resize(w, m_rightPanel->height());
    if (const int w = m_rightPanel->width() - m_reportView->x() - px(60); w >= 0)
        m_reportView->resize(w, m_reportView->height());
    layoutHeader();
    // A roll-up's line of departments left out takes the foot of the panel.
    const int gapsHeight = m_rollupGaps->isVisibleTo(m_rightPanel)
        ? m_rollupGaps->heightForWidth(m_reportView->width()) + px(60)
        : 0;
    if (const int h = m_rightPanel->height() - m_reportView->y() - px(20) - gapsHeight; h >= 0)
        m_reportView->resize(m_reportView->width(), h);
    m_rollupGaps->setGeometry(m_reportView->x(), m_reportView->y() + m_reportView->height() + px(30),
                              m_reportView->width(), qMax(0, gapsHeight - px(60)));
    // A view covers the grid.
    m_viewPanel->setGeometry(m_reportView->geometry());
    layoutLeftPanel();
    // The detail panel follows the window, so that its close icon and its
    // export button never end up outside.
    if (m_detailPanel->isVisible())
        placeDetailPanel();
}

// The band over the grid holds the heading (left), the title and the tabs
// (right, standing on the grid).  Where the three fit in one row they keep
// their designed places, the title centred between the other two.  Where
// they do not (a narrow window, a long department name) the title takes a
// row of its own above, and the heading breaks before its period, beside the
// tabs or, when its name is too long for that, over them (and within the
// name only if it must): the period of the figures is
// always read whole, and nothing stands over anything else.  The grid starts
// under whatever the band needs.
void frmOrvanta::layoutHeader()
{
    const QString &line = m_headingLine;
    const QFontMetrics metrics = m_heading->fontMetrics();
    const int left = px(360);
    const int gap = px(300);
    const int tabsLeft = qMax(0, m_reportView->geometry().right() + 1 - m_viewTabs->width());
    const int titleWidth = m_reportTitle->width();
    // A pixel or two to spare: a label exactly as wide as its text may wrap it.
    const int lineWidth = line.isEmpty() ? 0 : metrics.horizontalAdvance(line) + px(60);
    const int lineEnd = line.isEmpty() ? 0 : left + lineWidth + gap;
    int gridTop = px(600);
    if (lineEnd + titleWidth + gap <= tabsLeft) {
        m_heading->setWordWrap(false);
        m_heading->setText(line);
        m_heading->setGeometry(left, px(210), qMax(1, lineWidth), px(300) + px(60));
        const int centred = (m_rightPanel->width() - titleWidth) / 2;
        m_reportTitle->move(qBound(lineEnd, centred, tabsLeft - gap - titleWidth), px(90));
    } else {
        m_reportTitle->move(qMax(0, (m_rightPanel->width() - titleWidth) / 2), px(90));
        const int top = m_reportTitle->geometry().bottom() + 1 + px(45);
        QString text = line;
        text.replace(QStringLiteral("　　"), QStringLiteral("\n"));
        int longest = 0;
        for (const QString &part : text.split(QLatin1Char('\n')))
            longest = qMax(longest, metrics.horizontalAdvance(part) + px(60));
        // Beside the tabs while its longest line fits there; else the whole
        // width, over the tabs (and a name longer still wraps).
        const bool besideTabs = left + longest + gap <= tabsLeft;
        const int width = besideTabs ? tabsLeft - gap - left
                                     : qMax(longest / 4, m_reportView->geometry().right() + 1 - left);
        m_heading->setWordWrap(true);
        m_heading->setText(text);
        const int height = m_heading->heightForWidth(width);
        m_heading->setGeometry(left, top, width, height);
        gridTop = besideTabs ? qMax(top + height, top + m_viewTabs->height()) + px(30)
                             : top + height + px(30) + m_viewTabs->height();
    }
    if (m_reportView->y() != gridTop)
        m_reportView->move(m_reportView->x(), gridTop);
    // The tabs stand right above the grid's right end.
    m_viewTabs->move(tabsLeft, qMax(0, gridTop - m_viewTabs->height()));
}

void frmOrvanta::layoutLeftPanel()
{
    if (const int h = m_leftPanel->height() - m_conditionsPanel->height() - m_departmentTree->y() - px(40); h >= 0)
        m_departmentTree->resize(m_departmentTree->width(), h);
    m_conditionsPanel->move(m_conditionsPanel->x(), m_departmentTree->y() + m_departmentTree->height() + px(10));
    m_conditionsPanel->move(m_departmentTree->x(), m_conditionsPanel->y());
}

void frmOrvanta::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && sub != m_watchedSubWindow) {
        m_watchedSubWindow = sub;
        // Every activation maximises the window within the main window.
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [sub](Qt::WindowStates before, Qt::WindowStates now) {
                    const bool activated = (now & Qt::WindowActive) && !(before & Qt::WindowActive);
                    if (activated && !(now & Qt::WindowMaximized))
                        QTimer::singleShot(0, sub, &QWidget::showMaximized);
                });
        sub->showMaximized();
    }
}

// The panel is laid over the right panel, which is narrower than the panel's
// design on a small screen and wider on a large one.  The close icon and the
// export button keep their designed distance from the right edge (instead of
// sliding out of reach), the formula line stops short of the button, the
// listing fills the rest and the title strip spans the whole top.
void frmOrvanta::layoutDetailPanel()
{
    if (!m_detailView)
        return; // still being built
    const int width = m_detailPanel->width();
    m_detailTitleStrip->resize(qMax(1365, width), m_detailTitleStrip->height());
    m_detailCloseIcon->move(width - px(600), m_detailCloseIcon->y());
    m_exportDetailButton->move(width - px(DetailPanelDesignWidth - 13500), m_exportDetailButton->y());
    int left = m_exportDetailButton->x();
    for (qsizetype i = m_detailPrintButtons.size() - 1; i >= 0; --i) {
        QPushButton *button = m_detailPrintButtons.at(i);
        left -= button->width() + px(75);
        button->move(left, m_exportDetailButton->y());
    }
    if (const int w = left - m_detailFormulaLine->x() - px(75); w >= 0)
        m_detailFormulaLine->resize(w, m_detailFormulaLine->height());
    m_detailView->resize(width - px(100), m_detailPanel->height() - m_detailView->y() - px(90));
}

// Any mouse button on the panel takes it; it follows the pointer, within the
// window, until the button is released.
bool frmOrvanta::dragDetailPanel(QEvent::Type type, const QMouseEvent &mouse)
{
    const double x = tw(qRound(mouse.position().x()));
    const double y = tw(qRound(mouse.position().y()));
    switch (type) {
    case QEvent::MouseButtonPress:
        m_panelDrag = PanelDrag{true, int(x), int(y)};
        return true;
    case QEvent::MouseMove:
        if (m_panelDrag.active) {
            // Within the window: a panel dragged out of it could no longer be closed.
            const int left = qBound(0, m_detailPanel->x() + px(x - m_panelDrag.x), qMax(0, width() - m_detailPanel->width()));
            const int top = qBound(0, m_detailPanel->y() + px(y - m_panelDrag.y),
                                   qMax(0, height() - m_detailPanel->height()));
            m_detailPanel->move(left, top);
        }
        return true;
    case QEvent::MouseButtonRelease:
        m_panelDrag.active = false;
        return true;
    default:
        return false;
    }
}

bool frmOrvanta::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_leftPanel && type == QEvent::Resize) {
        layoutLeftPanel();
    } else if (watched == m_detailPanel && type == QEvent::Resize) {
        layoutDetailPanel();
    } else if (watched == m_departmentTree && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && highlightedNode() > 0) {
            runStatisticsForNode(highlightedNode());
            return true;
        }
    } else if (watched == m_detailCloseIcon && type == QEvent::MouseButtonPress) {
        closeDetailPanel();
        return true;
    } else if (watched == m_detailPanel
               && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        // Only these three are mouse events: the panel receives many others
        // (child, layout, paint) that must not be read as one.
        return dragDetailPanel(type, *static_cast<QMouseEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrova

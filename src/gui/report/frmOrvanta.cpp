#include "gui/report/frmOrvanta.h"

#include "core/formula/FormulaPass.h"
#include "core/report/StatisticsRun.h"
#include "core/database/Database.h"
#include "core/common/Messenger.h"
#include "core/common/Twips.h"
#include "core/grid/GridModel.h"
#include "gui/widgets/GridView.h"
#include "core/grid/ReportGridLayout.h"
#include "gui/report/ReportWindowArt.h"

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
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

namespace kestrova {

namespace {

constexpr int StatusBarHeight = 315; // twips
constexpr int StatusPanelCount = 9;
constexpr int RunStatePanel = 6;
constexpr int DetailPanelDesignWidth = 14775; // twips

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
    ReportWindowObserver(frmOrvanta &w, int nodeIndex) : m_w(w), m_nodeIndex(nodeIndex) {}

    void statusText(const QString &text) override
    {
        QLabel *panel = m_w.m_statusPanels.at(RunStatePanel - 1);
        panel->setText(text);
        panel->repaint();
    }
    void resetNodeColours() override
    {
        const QBrush normal = m_w.m_tree->palette().brush(QPalette::Base);
        for (QTreeWidgetItem *item : std::as_const(m_w.m_nodeItems))
            item->setBackground(0, normal);
    }
    void departmentCleared() override
    {
        m_w.m_label2->setText(QString());
        m_w.m_label2Tag.clear();
        m_w.m_picture3Tag.clear();
    }
    void departmentChosen(const ReportTarget &target) override
    {
        if (QTreeWidgetItem *item = m_w.nodeItem(m_nodeIndex))
            item->setBackground(0, QColor(0, 192, 192));
        m_w.m_label2->setText(QStringLiteral("部门：") + target.deptName);
        m_w.m_label2Tag = target.deptCode;
        m_w.m_picture3Tag = target.deptName;
        m_w.m_command3Tag = QString::number(m_nodeIndex);
    }

private:
    frmOrvanta &m_w;
    int m_nodeIndex;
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
    buildStatusBar();

    m_btnB = new QPushButton(this);
    m_btnB->setObjectName(QStringLiteral("btnB"));
    m_btnB->resize(px(200), px(375));
    // No caption, as designed; the magnifier and the tip say what it does.
    m_btnB->setIcon(detailButtonIcon());
    m_btnB->setIconSize(QSize(10, 10));
    m_btnB->setToolTip(QStringLiteral("查看明细"));
    m_btnB->hide();
    connect(m_btnB, &QPushButton::clicked, this, &frmOrvanta::detailButtonClicked);
    // The button stands over the cell it was offered for; once the grid
    // scrolls it would stand over another amount, so it goes (a click on the
    // amount offers it again).
    connect(m_gridView1->verticalScrollBar(), &QScrollBar::valueChanged, m_btnB, &QWidget::hide);
    connect(m_gridView1->horizontalScrollBar(), &QScrollBar::valueChanged, m_btnB, &QWidget::hide);

    // Load, in the designed order.
    m_statusPanels[1]->setText(m_user.EmployeeName);
    m_statusPanels[3]->setText(m_user.DeptName);
    报表表格初始化(*m_reportGrid);
    明细表格初始化(*m_detailGrid);
    统计年月初始化(today);
    m_label2->setText(QString());
    部门树加载();
    layoutWindow();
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
    m_picture2 = new QWidget(this);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    m_picture2->setAutoFillBackground(true);
    QPalette pal = m_picture2->palette();
    pal.setColor(QPalette::Window, QColor(255, 224, 192));
    m_picture2->setPalette(pal);
    m_picture2->setGeometry(0, 0, px(3870), px(10635));
    m_picture2->installEventFilter(this);

    m_treeCaption = new QLabel(QStringLiteral("部门列表"), m_picture2);
    m_treeCaption->setFont(designFont(QStringLiteral("微软雅黑"), 10.5));
    m_treeCaption->setGeometry(px(90), px(-30), px(840), px(270) + px(60));

    m_tree = new QTreeWidget(m_picture2);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setGeometry(px(30), px(420), px(3810), px(8715));
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        const int i = int(m_nodeItems.indexOf(item));
        if (i >= 0)
            runStatisticsForNode(i + 1);
    });

    m_picture1 = new QFrame(m_picture2);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(px(30), px(9180), px(3795), px(1395));
    auto label = [this](const QString &text, int l, int t, int w, int h) {
        auto *lab = new QLabel(text, m_picture1);
        lab->setGeometry(px(l), px(t), px(w), px(h));
        return lab;
    };
    label(QStringLiteral("统计条件"), 60, 0, 720, 255);
    label(QStringLiteral("报表年度"), 60, 405, 720, 255);
    label(QStringLiteral("报表月份"), 2100, 405, 720, 255);
    m_combo1 = new QComboBox(m_picture1);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setGeometry(px(810), px(360), px(1185), m_combo1->sizeHint().height());
    m_combo2 = new QComboBox(m_picture1);
    m_combo2->setObjectName(QStringLiteral("Combo2"));
    m_combo2->setGeometry(px(2820), px(360), px(885), m_combo2->sizeHint().height());

    m_command3 = new QPushButton(QStringLiteral("报表统计"), m_picture1);
    m_command3->setObjectName(QStringLiteral("Command3"));
    m_command3->setGeometry(px(90), px(900), px(1065), px(345));
    m_command2 = new QPushButton(QStringLiteral("导出Excel"), m_picture1);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setGeometry(px(1230), px(900), px(1215), px(345));
    m_command4 = new QPushButton(QStringLiteral("退出"), m_picture1);
    m_command4->setObjectName(QStringLiteral("Command4"));
    m_command4->setGeometry(px(2460), px(900), px(1215), px(345));
    connect(m_command3, &QPushButton::clicked, this, &frmOrvanta::reportStatistics);
    connect(m_command2, &QPushButton::clicked, this, &frmOrvanta::exportReportClicked);
    connect(m_command4, &QPushButton::clicked, this, &frmOrvanta::closeWindow);
}

void frmOrvanta::buildRightPanel()
{
    m_picture3 = new QWidget(this);
    m_picture3->setObjectName(QStringLiteral("Picture3"));
    m_picture3->setFont(designFont(QStringLiteral("宋体"), 9));
    m_picture3->setGeometry(px(3900), 0, px(12660), px(9135));

    m_title = new QLabel(QStringLiteral("部门月度Orvanta"), m_picture3);
    m_title->setFont(designFont(QStringLiteral("微软雅黑"), 12, true));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(px(6015), px(90), qMax(px(2160), m_title->sizeHint().width()), px(330));

    m_label2 = new QLabel(m_picture3);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setFont(designFont(QStringLiteral("微软雅黑"), 10.5));
    m_label2->setGeometry(px(360), px(210), px(2370) * 3, px(300) + px(60));

    m_gridView1 = new GridView(m_picture3);
    m_gridView1->setModel(m_reportGrid);
    m_gridView1->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_gridView1->setGeometry(px(30), px(600), px(12165), px(6210));
    connect(m_gridView1, &GridView::cellClicked, this, &frmOrvanta::reportGridClicked);
}

void frmOrvanta::buildDetailPanel()
{
    m_picture5 = new QFrame(this);
    m_picture5->setObjectName(QStringLiteral("Picture5"));
    m_picture5->setFrameShape(QFrame::Box);
    m_picture5->setAutoFillBackground(true);
    m_picture5->setGeometry(px(3480), px(4020), px(DetailPanelDesignWidth), px(8460));
    m_picture5->installEventFilter(this);

    m_titleStrip = new QLabel(m_picture5);
    m_titleStrip->setPixmap(detailTitleStrip());
    m_titleStrip->setObjectName(QStringLiteral("TitleStrip"));
    m_titleStrip->setScaledContents(true); // a vertical gradient: stretching it sideways changes nothing
    m_titleStrip->setGeometry(0, 0, 1365, 26);
    m_titleStrip->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_detailTitle = new QLabel(QStringLiteral("执行数月度明细"), m_picture5);
    m_detailTitle->setObjectName(QStringLiteral("Label1_5"));
    m_detailTitle->setGeometry(px(90), px(60), px(1260) * 2, px(255));
    m_detailTitle->setStyleSheet(QStringLiteral("color: white;"));
    m_detailTitle->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_closeIcon = new QLabel(m_picture5);
    m_closeIcon->setObjectName(QStringLiteral("Image1_0"));
    m_closeIcon->setPixmap(detailCloseIcon());
    m_closeIcon->setGeometry(px(14220), px(90), px(465), px(255));
    m_closeIcon->setCursor(Qt::PointingHandCursor);
    m_closeIcon->installEventFilter(this);

    m_label3 = new QLabel(QStringLiteral("月度执行数计算公式"), m_picture5);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setGeometry(px(75), px(435), px(13500) - px(150), px(255));
    m_label3->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_command1 = new QPushButton(QStringLiteral("导出Excel"), m_picture5);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(px(13500), px(420), px(1215), px(315));
    connect(m_command1, &QPushButton::clicked, this, &frmOrvanta::exportDetailClicked);

    m_gridView2 = new GridView(m_picture5);
    m_gridView2->setModel(m_detailGrid);
    m_gridView2->setObjectName(QStringLiteral("MSFlexGrid2"));
    m_gridView2->setGeometry(px(30), px(765), px(14685), px(7605));
    connect(m_gridView2, &GridView::cellClicked, this, &frmOrvanta::detailGridClicked);

    m_picture5->hide();
}

void frmOrvanta::buildStatusBar()
{
    m_statusBar = new QFrame(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    auto *layout = new QHBoxLayout(m_statusBar);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    const QStringList fixed{QStringLiteral("操作员"), QString(), QStringLiteral("部门"), QString(),
                            QStringLiteral("岗位"), QString(), QString(), QString(), QString()};
    for (int i = 0; i < StatusPanelCount; ++i) {
        auto *panel = new QLabel(fixed.at(i), m_statusBar);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        layout->addWidget(panel, i == RunStatePanel - 1 ? 3 : (i == 6 ? 2 : 0));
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
        m_combo1->addItem(QString::number(year));
    // A year outside the list falls back to the nearest listed year.
    const int year = qBound(2000, today.year(), 2079);
    m_combo1->setCurrentText(QString::number(year));
    for (int month = 1; month <= 12; ++month)
        m_combo2->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    m_combo2->setCurrentText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
}

void frmOrvanta::部门树加载()
{
    m_tree->clear();
    m_nodeItems.clear();
    try {
        m_nodes = kestrova::部门树加载(readDepartmentList(m_db, m_user.HasSpecialAudit, m_user.DeptCode),
                                   m_user.HasSpecialAudit);
    } catch (const DbError &e) {
        m_nodes.clear();
        m_messenger.inform(QStringLiteral("部门列表读取失败：\r\n") + e.description(), QString(),
                           MessageIcon::Information);
    }
    for (const DeptNode &node : std::as_const(m_nodes)) {
        QTreeWidgetItem *item = node.parentIndex < 0 ? new QTreeWidgetItem(m_tree)
                                                     : new QTreeWidgetItem(m_nodeItems.at(node.parentIndex));
        item->setText(0, node.text);
        item->setIcon(0, departmentNodeIcon(node.image));
        item->setData(0, Qt::UserRole, node.key);
        m_nodeItems.append(item);
    }
    if (m_nodeItems.size() > 1)
        m_nodeItems.first()->setExpanded(true);
}

QTreeWidgetItem *frmOrvanta::nodeItem(int index) const
{
    return index >= 1 && index <= m_nodeItems.size() ? m_nodeItems.at(index - 1) : nullptr;
}

QString frmOrvanta::reportYear() const
{
    return m_combo1->currentText();
}

QString frmOrvanta::reportMonth() const
{
    return m_combo2->currentText();
}

QString frmOrvanta::label2Caption() const
{
    return m_label2->text();
}

QString frmOrvanta::statusText(int panel) const
{
    return panel >= 1 && panel <= m_statusPanels.size() ? m_statusPanels.at(panel - 1)->text() : QString();
}

QString frmOrvanta::金额计算(const QString &formula, int column)
{
    return kestrova::金额计算(*m_reportGrid, formula, column);
}

void frmOrvanta::runStatisticsForNode(int index)
{
    if (index < 1 || index > m_nodes.size())
        return;
    const DeptNode &node = m_nodes.at(index - 1);
    WaitCursor wait(this);
    ReportWindowObserver observer(*this, index);
    runStatistics(m_db, *m_reportGrid, m_messenger, ReportTarget{node.code, node.name, node.hasChildren},
                  ReportPeriod{reportYear(), reportMonth()}, observer, RunOptions{m_statementPath, nullptr});
}

void frmOrvanta::reportStatistics()
{
    if (label2Caption().isEmpty()) {
        m_messenger.inform(QStringLiteral("请选择报表统计部门！"), QStringLiteral("系统提示"), MessageIcon::Information);
        return;
    }
    runStatisticsForNode(m_command3Tag.toInt());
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
    m_btnB->hide(); // the grid moves under it, see the scroll bars above
    const int statusHeight = px(StatusBarHeight);
    m_statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);

    // Each step stands alone: one whose size would be negative is skipped.
    if (const int h = height() - statusHeight; h >= 0)
        m_picture2->resize(m_picture2->width(), h);
    m_picture3->move(m_picture3->x(), 0);
    m_picture3->move(m_picture2->width(), m_picture3->y());
    if (const int h = height() - statusHeight - px(100); h >= 0)
        m_picture3->resize(m_picture3->width(), h);
    if (const int w = width() - m_picture2->width(); w >= 0)
        m_picture3->resize(w, m_picture3->height());
    m_title->move((m_picture3->width() - m_title->width()) / 2, m_title->y());
    if (const int w = m_picture3->width() - m_gridView1->x() - px(60); w >= 0)
        m_gridView1->resize(w, m_gridView1->height());
    if (const int h = m_picture3->height() - m_gridView1->y() - px(20); h >= 0)
        m_gridView1->resize(m_gridView1->width(), h);
    layoutLeftPanel();
}

void frmOrvanta::layoutLeftPanel()
{
    if (const int h = m_picture2->height() - m_picture1->height() - m_tree->y() - px(40); h >= 0)
        m_tree->resize(m_tree->width(), h);
    m_picture1->move(m_picture1->x(), m_tree->y() + m_tree->height() + px(10));
    m_picture1->move(m_tree->x(), m_picture1->y());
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

// The detail button lays the panel over the right panel, which is narrower
// than the panel's design on a small screen and wider on a large one.  The
// export button keeps its designed distance from the right edge (instead of
// sliding out of reach), the formula line stops short of it, and the title
// strip spans the whole top.
void frmOrvanta::layoutDetailPanel()
{
    if (!m_titleStrip || !m_label3 || !m_command1)
        return; // still being built
    const int width = m_picture5->width();
    m_titleStrip->resize(qMax(1365, width), m_titleStrip->height());
    m_command1->move(width - px(DetailPanelDesignWidth - 13500), m_command1->y());
    if (const int w = m_command1->x() - m_label3->x() - px(75); w >= 0)
        m_label3->resize(w, m_label3->height());
}

bool frmOrvanta::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture2 && event->type() == QEvent::Resize) {
        layoutLeftPanel();
    } else if (watched == m_picture5 && event->type() == QEvent::Resize) {
        layoutDetailPanel();
    } else if (watched == m_closeIcon && event->type() == QEvent::MouseButtonPress) {
        m_picture5->hide();
        return true;
    } else if (watched == m_picture5) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            PanelDragX = int(tw(qRound(mouse->position().x())));
            PanelDragY = int(tw(qRound(mouse->position().y())));
            PanelDragging = true;
            return true;
        case QEvent::MouseMove:
            if (PanelDragging) {
                const int dx = px(tw(qRound(mouse->position().x())) - PanelDragX);
                const int dy = px(tw(qRound(mouse->position().y())) - PanelDragY);
                m_picture5->move(m_picture5->x() + dx, m_picture5->y() + dy);
            }
            return true;
        case QEvent::MouseButtonRelease:
            PanelDragging = false;
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrova

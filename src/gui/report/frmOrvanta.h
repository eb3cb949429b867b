#pragma once

#include "core/common/UserContext.h"
#include "core/report/DeptTree.h"
#include "core/report/ShownReport.h"
#include "core/rollup/RollupRun.h"
#include "core/report/StatementPath.h"

#include <QDate>
#include <QEvent>
#include <QPoint>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QMouseEvent;
class QPushButton;
class QTabBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace kestrova {

class Database;
class GridModel;
class GridView;
class Messenger;
class ViewPanel;
struct ViewSheet;
class UserMemory;

// The report window "月度Orvanta": department tree and conditions on the left,
// the report grid on the right, a floating detail panel and a status bar.
//
// The window owns its widgets and their layout.  The drill-down and the export
// attach to it through its signals and the operations below, and read the
// report it shows (shownReport()); none of them reaches into a widget.  Tests
// find a control by its design name (objectName: "Command3", "MSFlexGrid1",
// "Picture5", ...).
class frmOrvanta : public QWidget {
    Q_OBJECT
public:
    frmOrvanta(const UserContext &user, Database &db, Messenger &messenger, QWidget *parent = nullptr,
               QDate today = QDate::currentDate());
    ~frmOrvanta() override;

    // How the statistics run reads its documents (support staff may choose
    // the statements as written in the settings).
    void setStatementPath(StatementPath path) { m_statementPath = path; }
    StatementPath statementPath() const { return m_statementPath; }

    // What the two grids show.
    GridModel &reportGrid() { return *m_reportGrid; }
    GridModel &detailGrid() { return *m_detailGrid; }
    // The department and period of the figures in the report grid.
    const ShownReport &shownReport() const { return m_shown; }
    // The roll-up behind the report grid when it shows one (the departments
    // summed, their figures and those left out); null for a department's own
    // report.
    const RollupResult *shownRollup() const { return m_rollup.get(); }

    // The period now chosen in 报表年度 and 报表月份 (texts "2026", "03").
    QString reportYear() const;
    QString reportMonth() const;
    // The heading over the report grid (Label2): department and period of the figures.
    QString headingText() const;
    // Text of status panel n (1..9).  Panel 7 carries notices: a period
    // chosen that the figures are not of, a department with sub-departments,
    // where an export went.
    QString statusText(int panel) const;
    void showNotice(const QString &text);

    // Where the window remembers the user's year, month, department and
    // dragged column widths (and the export its folder and columns); none:
    // nothing is remembered.  Applies what was remembered at once.
    void rememberWith(std::shared_ptr<UserMemory> memory);
    UserMemory *memory() const { return m_memory.get(); }

    Database &database() { return m_db; }
    Messenger &messenger() { return m_messenger; }
    const QVector<DeptNode> &departmentNodes() const { return m_nodes; }

    // The window's public operation: a formula of the report for one amount column.
    QString 金额计算(const QString &formula, int column);

    // Runs the statistics for the tree node of that index (1-based).
    // A department with sub-departments gets its roll-up.
    void runStatisticsForNode(int index);
    // "报表统计": runs the department highlighted in the tree (else the one
    // of the last run) with the year and month now chosen.
    void reportStatistics();

    // The detail button, laid over cell (row, col) of the report grid; when
    // pressed it reports that cell (detailButtonClicked).  A new run or a
    // moving grid withdraws it.
    void offerDetailButton(int row, int col);
    void withdrawDetailButton();
    // Lays the detail panel over the right panel with an empty listing under
    // the title, and shows it.
    void openDetailPanel(const QString &title);
    void closeDetailPanel();
    // The line above the listing that says how its total is made.
    void setDetailFormulaLine(const QString &text);

    // The tabs over the right panel: the report (the default) or one of the
    // further views of the report shown (执行进度, 同比, 月度趋势), computed when
    // chosen and again after every run while chosen.  -1: the report.
    int shownView() const;
    void showView(int view);
    // The further view shown, as its worksheet and printout take it: titled
    // and dated as the report, the trend charting the account its chart
    // draws.  False while the report is shown or the view is empty.
    bool shownViewSheet(ViewSheet &sheet, QDate today) const;
    // Its title ("执行进度", ...); empty while the report is shown.
    QString shownViewTitle() const;
    // Why the tab shown holds no figures to export or print ("表中没有数字：
    // " and the reason: no department run yet, the run's message, a view of
    // a roll-up); empty while it holds some.
    QString emptyGridReason() const;
    // Said to a login whose department tree is empty (no department of its
    // own, no permission to see others) when it asks for a report.
    static QString noDepartmentHint();
    // Another command beside 报表统计, 导出Excel and 退出 (printing, ...):
    // a button under them in the conditions panel, three to a row, found by
    // `designName` like the others; the panel grows and the tree gives up
    // the room.
    void addReportCommand(const QString &designName, const QString &caption, std::function<void()> action);

Q_SIGNALS:
    void reportGridClicked(int row, int col);
    void detailGridClicked(int row, int col);
    // The detail button was pressed over cell (row, col) of the report grid.
    void detailButtonClicked(int row, int col);
    void exportReportClicked();
    void exportDetailClicked();
    // 打印, 打印预览 and 输出PDF of the report (conditions panel) and of the
    // listing (detail panel).
    void printReportClicked();
    void previewReportClicked();
    void pdfReportClicked();
    void printDetailClicked();
    void previewDetailClicked();
    void pdfDetailClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ReportWindowObserver;
    void buildLeftPanel();
    void buildRightPanel();
    void buildDetailPanel();
    void buildDetailButton();
    void buildStatusBar();
    void buildShortcutsAndMenus();
    void 统计年月初始化(QDate today);
    void 部门树加载();
    void runRollupForNode(int index);
    void showRollupGaps(const QString &line);
    void layoutWindow();
    void layoutLeftPanel();
    void layoutHeader();
    void setHeading(const QString &text);
    void layoutDetailPanel();
    void placeDetailPanel();
    void runLeafReport(int index);
    void updatePeriodNotice();
    void applyMemory();
    int highlightedNode() const;
    bool dragDetailPanel(QEvent::Type type, const QMouseEvent &mouse);
    void pressDetailButton();
    void updateClock();
    void closeWindow();
    void buildViewTabs();
    void refreshView();
    QTreeWidgetItem *nodeItem(int index) const; // 1-based, as the tree numbers its nodes
    int px(double twips) const;
    double tw(int pixels) const;

    const UserContext m_user;
    Database &m_db;
    Messenger &m_messenger;
    StatementPath m_statementPath = StatementPath::SetBased;

    GridModel *m_reportGrid = nullptr;
    GridModel *m_detailGrid = nullptr;

    // Left panel (Picture2): the department tree and the conditions (Picture1).
    QWidget *m_leftPanel = nullptr;
    QLabel *m_treeCaption = nullptr;
    QTreeWidget *m_departmentTree = nullptr;
    QWidget *m_conditionsPanel = nullptr;
    QComboBox *m_yearChoice = nullptr;
    QComboBox *m_monthChoice = nullptr;
    QPushButton *m_statisticsButton = nullptr;
    QPushButton *m_exportReportButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    int m_extraCommands = 0;
    int m_extraCommandTop = 0; // pixels: the row the last added command stands in

    // Right panel (Picture3): title, heading and the report grid.
    QWidget *m_rightPanel = nullptr;
    QLabel *m_reportTitle = nullptr;
    QLabel *m_heading = nullptr;
    QString m_headingLine; // the heading in one line, as headingText() gives it
    GridView *m_reportView = nullptr;
    // Under a roll-up's grid: the departments it leaves out and why.
    QLabel *m_rollupGaps = nullptr;
    QVector<DeptOutsideTree> m_outsideTree; // departments the tree cannot hold
    // The tabs (ViewTabs) and the panel a further view is shown in (ViewPanel),
    // laid where the report grid lies.
    QTabBar *m_viewTabs = nullptr;
    ViewPanel *m_viewPanel = nullptr;

    // Detail panel (Picture5).
    QFrame *m_detailPanel = nullptr;
    QLabel *m_detailTitleStrip = nullptr;
    QLabel *m_detailTitle = nullptr;
    QLabel *m_detailCloseIcon = nullptr;
    QLabel *m_detailFormulaLine = nullptr;
    QPushButton *m_exportDetailButton = nullptr;
    QVector<QPushButton *> m_detailPrintButtons;
    GridView *m_detailView = nullptr;

    // The detail button (btnB) and the cell it stands over; row -1 while withdrawn.
    QPushButton *m_detailButton = nullptr;
    QPoint m_offeredCell{-1, -1}; // x = column, y = row

    QWidget *m_statusBar = nullptr;
    QVector<QLabel *> m_statusPanels;
    QTimer *m_clock = nullptr;

    QVector<DeptNode> m_nodes;
    QVector<QTreeWidgetItem *> m_nodeItems;
    int m_lastRunNode = 0; // 1-based tree node of the last run, 0 before any
    ShownReport m_shown;
    std::unique_ptr<RollupResult> m_rollup;
    std::shared_ptr<UserMemory> m_memory;
    bool m_periodNoticeShown = false;
    bool m_treeFailed = false; // the department list could not be read
    QString m_runMessage;      // what the last run said through the Messenger

    // Dragging the detail panel: where the button went down, in twips of the panel.
    struct PanelDrag {
        bool active = false;
        int x = 0;
        int y = 0;
    } m_panelDrag;

    QWidget *m_watchedSubWindow = nullptr;
};

} // namespace kestrova

#pragma once

#include "core/report/DeptTree.h"
#include "core/report/StatementPath.h"
#include "core/common/UserContext.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;

namespace kestrova {

class Database;
class GridModel;
class GridView;
class Messenger;

// The report window "月度Orvanta": department tree and conditions on the left,
// the report grid on the right, a floating detail panel and a status bar.
//
// Attachment points for the drill-down and the export (they connect to the
// window and never edit it):
//   signals  reportGridClicked(row, col)   after the report view handled a click
//            detailGridClicked(row, col)   after the detail view handled a click
//            detailButtonClicked()         the small button btnB was pressed
//            exportReportClicked()         "导出Excel" of the conditions panel (Command2)
//            exportDetailClicked()         "导出Excel" of the detail panel (Command1)
//   models   reportGrid() (MSFlexGrid1), detailGrid() (MSFlexGrid2)
//   views    reportGridView(), detailGridView()
//   widgets  picture3() (right panel), picture5() (detail panel), btnB(),
//            detailTitle() (Label1(5)), label3(), label2Caption()/label2Tag()
//   period   reportYear(), reportMonth() (the texts of Combo1 and Combo2 now)
//   also     database(), messenger(), 金额计算(formula, column)
// Clicking the report grid, the detail listing and the export are not done
// here: the engineers of those parts react to the signals above.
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

    GridModel &reportGrid() { return *m_reportGrid; }
    GridModel &detailGrid() { return *m_detailGrid; }
    GridView *reportGridView() const { return m_gridView1; }
    GridView *detailGridView() const { return m_gridView2; }
    QWidget *picture2() const { return m_picture2; }
    QWidget *picture3() const { return m_picture3; }
    QFrame *picture5() const { return m_picture5; }
    QPushButton *btnB() const { return m_btnB; }
    QLabel *detailTitle() const { return m_detailTitle; }
    QLabel *label3() const { return m_label3; }
    QLabel *closeIcon() const { return m_closeIcon; }
    QTreeWidget *treeView() const { return m_tree; }
    QComboBox *yearCombo() const { return m_combo1; }
    QComboBox *monthCombo() const { return m_combo2; }
    QPushButton *statisticsButton() const { return m_command3; }
    QPushButton *exportReportButton() const { return m_command2; }
    QPushButton *exitButton() const { return m_command4; }
    QPushButton *exportDetailButton() const { return m_command1; }

    QString reportYear() const;
    QString reportMonth() const;
    QString label2Caption() const;
    QString label2Tag() const { return m_label2Tag; }
    QString picture3Tag() const { return m_picture3Tag; }
    QString command3Tag() const { return m_command3Tag; }
    // Text of status panel n (1..9).
    QString statusText(int panel) const;

    Database &database() { return m_db; }
    Messenger &messenger() { return m_messenger; }
    const QVector<DeptNode> &departmentNodes() const { return m_nodes; }
    QTreeWidgetItem *nodeItem(int index) const; // 1-based, as the tree numbers its nodes

    // The window's public operation: a formula of the report for one amount column.
    QString 金额计算(const QString &formula, int column);

    // Runs the statistics for the tree node of that index (1-based).
    void runStatisticsForNode(int index);
    // "报表统计": re-runs the remembered node with the year and month now chosen.
    void reportStatistics();

    // Detail-panel dragging state (twips, relative to the panel).
    bool PanelDragging = false;
    int PanelDragX = 0;
    int PanelDragY = 0;

Q_SIGNALS:
    void reportGridClicked(int row, int col);
    void detailGridClicked(int row, int col);
    void detailButtonClicked();
    void exportReportClicked();
    void exportDetailClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ReportWindowObserver;
    void buildLeftPanel();
    void buildRightPanel();
    void buildDetailPanel();
    void buildStatusBar();
    void 统计年月初始化(QDate today);
    void 部门树加载();
    void layoutWindow();
    void layoutLeftPanel();
    void layoutDetailPanel();
    void updateClock();
    void closeWindow();
    int px(double twips) const;
    double tw(int pixels) const;

    const UserContext m_user;
    Database &m_db;
    Messenger &m_messenger;
    StatementPath m_statementPath = StatementPath::SetBased;

    GridModel *m_reportGrid = nullptr;
    GridModel *m_detailGrid = nullptr;

    QWidget *m_picture2 = nullptr;
    QLabel *m_treeCaption = nullptr;
    QTreeWidget *m_tree = nullptr;
    QWidget *m_picture1 = nullptr;
    QComboBox *m_combo1 = nullptr;
    QComboBox *m_combo2 = nullptr;
    QPushButton *m_command3 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command4 = nullptr;

    QWidget *m_picture3 = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_label2 = nullptr;
    GridView *m_gridView1 = nullptr;

    QFrame *m_picture5 = nullptr;
    QLabel *m_titleStrip = nullptr;
    QLabel *m_detailTitle = nullptr;
    QLabel *m_closeIcon = nullptr;
    QLabel *m_label3 = nullptr;
    QPushButton *m_command1 = nullptr;
    GridView *m_gridView2 = nullptr;

    QPushButton *m_btnB = nullptr;

    QWidget *m_statusBar = nullptr;
    QVector<QLabel *> m_statusPanels;
    QTimer *m_clock = nullptr;

    QVector<DeptNode> m_nodes;
    QVector<QTreeWidgetItem *> m_nodeItems;
    QString m_label2Tag;
    QString m_picture3Tag;
    QString m_command3Tag;
    QWidget *m_watchedSubWindow = nullptr;
};

} // namespace kestrova

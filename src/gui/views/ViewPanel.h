#pragma once

#include "core/grid/GridModel.h"
#include "core/views/ViewRun.h"

#include <QWidget>

class QLabel;

namespace kestrova {

class Database;
class GridView;
class Messenger;
class TrendChartView;

// One further view of the report shown in the report window: the view's grid,
// a line about what it lacks (同比 without last year), and for the twelve
// months the chart of the account chosen in its grid.
class ViewPanel : public QWidget {
    Q_OBJECT
public:
    ViewPanel(Database &db, Messenger &messenger, QWidget *parent = nullptr);

    // Computes `kind` for the report the window shows: its grid, department,
    // period and plan (and 同比 computes last year's report by `statements`).  False when it could not be computed (the Messenger
    // has said why); the panel is then empty.
    bool showView(ViewKind kind, const ReportTarget &target, const ReportPeriod &period, const GridModel &report,
                  const QString &plan, StatementPath statements = StatementPath::SetBased);
    // Empties the panel (no report is shown).
    void clear();

    // The account the chart draws, now or when the twelve months are shown
    // next; while the view does not have it the chart draws its first row.
    void chartAccount(const QString &code);

    // The account the chart draws now (the chosen one, else the first row).
    QString chartedAccount() const;

    ViewKind kind() const { return m_kind; }
    GridModel &grid() { return m_grid; }
    const GridModel &grid() const { return m_grid; }
    GridView *gridView() const { return m_gridView; }
    TrendChartView *chartView() const { return m_chart; }
    QLabel *noteLabel() const { return m_note; }
    const ViewResult &result() const { return m_result; }

private:
    void onCellClicked(int row, int col);

    Database &m_db;
    Messenger &m_messenger;
    GridModel m_grid;
    GridView *m_gridView = nullptr;
    QLabel *m_note = nullptr;
    TrendChartView *m_chart = nullptr;
    ViewKind m_kind = ViewKind::Pace;
    ViewResult m_result;
    int m_reportMonth = 0;
    QString m_chartCode;
};

} // namespace kestrova

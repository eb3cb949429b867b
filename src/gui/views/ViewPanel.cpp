/*
 * Shows one further view of a report: a grid of figures, an optional red note above it and, for
 * the trend view only, a chart below it in a vertical splitter. showView builds the grid from the
 * report shown through buildViewFromReport and stores the kind, month and result. A click on a
 * grid row takes that row's account code, and chartAccount redraws the chart from the stored
 * result. A click therefore charts something only after a completed trend view. clear resets the
 * grid to one empty cell and hides the note and the chart.
 */
#include "gui/views/ViewPanel.h"

#include "core/grid/ReportGridLayout.h"
#include "gui/charts/TrendChartView.h"
#include "gui/widgets/GridView.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace kestrova {

ViewPanel::ViewPanel(Database &db, Messenger &messenger, QWidget *parent)
    : QWidget(parent), m_db(db), m_messenger(messenger)
{
    setObjectName(QStringLiteral("ViewPanel"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("ViewNote"));
    m_note->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    m_note->hide();
    m_gridView = new GridView;
    m_gridView->setObjectName(QStringLiteral("ViewGrid"));
    // Column widths are measured the same way GridView measures the text it draws.
    m_grid.setTextMeasure(&GridView::measureTextTwips);
    m_gridView->setModel(&m_grid);
    m_chart = new TrendChartView(messenger);
    m_chart->setObjectName(QStringLiteral("TrendChart"));
    m_chart->setMinimumHeight(220);
    m_chart->hide();

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_gridView);
    split->addWidget(m_chart);
    // A 3 to 2 stretch gives the grid three fifths of the height; with collapsing off, neither
    // pane can be dragged down to nothing.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_note);
    layout->addWidget(split, 1);
    connect(m_gridView, &GridView::cellClicked, this, &ViewPanel::onCellClicked);
    clear();
}

void ViewPanel::clear()
{
    m_result = ViewResult();
    m_grid.setRows(1);
    m_grid.setCols(1);
    m_grid.setTextMatrix(0, 0, QString());
    m_note->hide();
    m_chart->hide();
}

bool ViewPanel::showView(ViewKind kind, const ReportTarget &target, const ReportPeriod &period,
                         const GridModel &report, const QString &plan, StatementPath statements)
{
    m_kind = kind;
    m_reportMonth = period.monthNumber();
    m_result = buildViewFromReport(m_db, ViewRequest{kind, period, false, RunOptions{statements, nullptr}}, target, report, plan, m_grid, m_messenger);
    // A run that did not complete leaves an empty one-cell grid and no chart, so nothing from an
    // earlier view stays visible.
    if (m_result.outcome != RunOutcome::Completed) {
        clear();
        return false;
    }
    m_note->setText(m_result.note);
    m_note->setVisible(!m_result.note.isEmpty());
    m_chart->setVisible(kind == ViewKind::Trend);
    if (kind == ViewKind::Trend) {
        // The account chosen before stays charted, with the new figures.
        AccountTrend trend;
        accountTrend(m_grid, m_result.trend, m_reportMonth, chartedAccount(), &trend);
        m_chart->showTrend(trend);
    }
    return true;
}

QString ViewPanel::chartedAccount() const
{
    AccountTrend trend;
    // The remembered code is used only while the new figures still hold that account; otherwise
    // the grid's first account code is charted.
    if (!m_chartCode.isEmpty() && accountTrend(m_grid, m_result.trend, m_reportMonth, m_chartCode, &trend))
        return m_chartCode;
    return firstAccountCode(m_grid);
}

void ViewPanel::chartAccount(const QString &code)
{
    if (code.isEmpty())
        return;
    // The code is remembered even when the chart cannot be redrawn now, so the next trend view
    // still charts it through chartedAccount.
    m_chartCode = code;
    AccountTrend trend;
    if (m_kind == ViewKind::Trend && m_result.outcome == RunOutcome::Completed
        && accountTrend(m_grid, m_result.trend, m_reportMonth, code, &trend))
        m_chart->showTrend(trend);
}

void ViewPanel::onCellClicked(int row, int)
{
    // Only rows from 1 up are taken; row 0 and rows outside the grid are ignored.
    if (row >= 1 && row < m_grid.Rows())
        chartAccount(m_grid.TextMatrix(row, TrendColumn::AccountCode));
}

} // namespace kestrova

#include "gui/report/DrillDown.h"

#include "core/listing/DetailListing.h"
#include "core/listing/DetailListingTitle.h"
#include "core/database/Database.h"
#include "core/common/Messenger.h"
#include "core/common/Twips.h"
#include "core/report/GridClick.h"
#include "core/grid/GridModel.h"
#include "gui/widgets/GridView.h"
#include "core/grid/ReportColumns.h"
#include "gui/report/frmOrvanta.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>
#include <exception>

namespace kestrova {

namespace {

// The pointer shows the wait cursor while a listing runs and comes back on
// every way out.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// A widget's rectangle in the coordinates of the window.
QRect rectInWindow(const QWidget *widget, const QWidget *window)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent || parent == window)
        return widget->geometry();
    return QRect(parent->mapTo(window, widget->pos()), widget->size());
}

} // namespace

DrillDown::DrillDown(frmOrvanta &window) : QObject(&window), m_window(window)
{
    connect(&window, &frmOrvanta::reportGridClicked, this, &DrillDown::reportGridClick);
    connect(&window, &frmOrvanta::detailButtonClicked, this, &DrillDown::detailButtonClick);
    connect(&window, &frmOrvanta::detailGridClicked, this, &DrillDown::detailGridClick);
    // A new run rebuilds the report under the button: it no longer stands
    // over the amount it was offered for.
    connect(window.treeView(), &QTreeWidget::itemClicked, window.btnB(), &QWidget::hide);
    connect(window.statisticsButton(), &QPushButton::clicked, window.btnB(), &QWidget::hide);
}

DrillDown *attachDrillDown(frmOrvanta &window)
{
    return new DrillDown(window);
}

int DrillDown::textWidth(const QString &text) const
{
    const QFontMetricsF metrics(m_window.font());
    return int(std::lround(pixelsToTwips(metrics.horizontalAdvance(text), m_window.logicalDpiX())));
}

void DrillDown::reportGridClick(int row, int col)
{
    m_window.picture5()->hide();
    const DetailButtonDecision decision = kestrova::reportGridClick(m_window.reportGrid(), row, col);
    if (!decision.tag.isEmpty()) {
        m_buttonTag = decision.tag;
        m_window.btnB()->setProperty("Tag", m_buttonTag);
    }
    QPushButton *button = m_window.btnB();
    switch (decision.action) {
    case DetailButtonDecision::Action::Keep:
        break;
    case DetailButtonDecision::Action::Hide:
        button->hide();
        break;
    case DetailButtonDecision::Action::ShowAtCell: {
        // The button belongs to the window, the grid to the right panel:
        // the cell's place is offset by both.
        GridView *view = m_window.reportGridView();
        const QRect cell = view->cellRect(decision.row, decision.col);
        const QRect grid = rectInWindow(view, &m_window);
        button->setGeometry(grid.left() + cell.left(), grid.top() + cell.top(), button->width(), cell.height());
        m_offeredAccount = m_window.reportGrid().TextMatrix(decision.row, ReportColumn::AccountCode);
        button->show();
        button->raise();
        break;
    }
    }
}

void DrillDown::detailButtonClick()
{
    // The account of the report's current row, which is the clicked row.
    GridModel &report = m_window.reportGrid();
    DetailAccount account;
    bool current = false;
    try {
        const int r = report.Row();
        account = {report.TextMatrix(r, ReportColumn::AccountCode), report.TextMatrix(r, ReportColumn::AccountName),
                   m_window.label2Tag(), report.TextMatrix(r, ReportColumn::Remark)};
        current = r >= 1 && account.code == m_offeredAccount;
    } catch (const std::exception &) {
    }
    m_window.btnB()->hide();
    if (!current)
        return; // the report was rebuilt since the button was offered: nothing of it to list

    QWidget *panel = m_window.picture5();
    GridView *detailView = m_window.detailGridView();
    GridModel &detail = m_window.detailGrid();
    const qreal dpi = m_window.logicalDpiX();
    panel->setGeometry(rectInWindow(m_window.picture3(), &m_window));
    QLabel *close = m_window.closeIcon();
    close->move(panel->width() - twipsToPixels(600, dpi), close->y());
    detailView->resize(panel->width() - twipsToPixels(100, dpi),
                       panel->height() - detailView->y() - twipsToPixels(90, dpi));
    detail.setRows(1);
    detail.setTag(QString());
    panel->show();
    panel->raise();

    const bool yearToDate = m_buttonTag == QLatin1String("5");
    if (!yearToDate && m_buttonTag != QLatin1String("4"))
        return;
    const DetailPeriod listing = yearToDate ? DetailPeriod::YearToDate : DetailPeriod::Monthly;
    m_window.detailTitle()->setText(detailListingCaption(listing));

    const ReportPeriod period{m_window.reportYear(), m_window.reportMonth()};
    const TextWidthFunction width = [this](const QString &text) { return textWidth(text); };
    QString failure;
    {
        WaitCursor wait;
        try {
            const auto line = yearToDate ? 累计执行明细(detail, m_window.database(), period, account, width)
                                         : 月度执行明细(detail, m_window.database(), period, account, width);
            if (line)
                m_window.label3()->setText(*line);
            // The grid's tag names the listing for its export and printout.
            detail.setTag(detailListingTitle(m_window.label2Caption(), account, listing, period));
        } catch (const DbError &e) {
            failure = e.description();
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    }
    if (!failure.isEmpty()) {
        m_window.messenger().inform(QStringLiteral("科目【%1 %2】的执行明细无法列出：\n%3")
                                        .arg(account.code, account.name.trimmed(), failure),
                                    QStringLiteral("系统提示"), MessageIcon::Information);
    }
}

void DrillDown::detailGridClick(int, int)
{
    kestrova::detailGridClick(m_window.detailGrid());
}

} // namespace kestrova

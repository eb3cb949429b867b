/*
 * Turns the report window's three click signals into drill-downs. A report-grid click asks the
 * core where the detail button goes. The detail button then lists the documents of its row's
 * account or, over a roll-up, the departments behind the figure, and a click on such a department
 * lists its documents. m_contributions carries the state between these paths: listContributions
 * fills it, detailGridClick reads it, and listDocuments clears it when it restores the detail
 * grid's columns.
 */
#include "gui/report/DrillDown.h"

#include "core/listing/DetailListing.h"
#include "core/listing/DetailListingTitle.h"
#include "core/grid/ReportGridLayout.h"
#include "core/rollup/ContributionGrid.h"
#include "core/rollup/RollupDrill.h"
#include "core/database/Database.h"
#include "core/common/Messenger.h"
#include "core/common/Twips.h"
#include "core/report/GridClick.h"
#include "core/report/StoredData.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "gui/report/frmOrvanta.h"

#include <QApplication>
#include <QFontMetricsF>

#include <cmath>
#include <exception>

namespace kestrova {

namespace {

// The pointer shows the wait cursor while a listing runs and comes back on
// every way out.
class WaitCursor {
public:
    // Override cursors stack in Qt, so each constructor must be paired with exactly one restore.
    // Deleting copies keeps a second destructor from popping another cursor.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

DrillDown::DrillDown(frmOrvanta &window) : QObject(&window), m_window(window)
{
    connect(&window, &frmOrvanta::reportGridClicked, this, &DrillDown::reportGridClick);
    connect(&window, &frmOrvanta::detailButtonClicked, this, &DrillDown::detailButtonClick);
    connect(&window, &frmOrvanta::detailGridClicked, this, &DrillDown::detailGridClick);
}

DrillDown *attachDrillDown(frmOrvanta &window)
{
    return new DrillDown(window);
}

int DrillDown::textWidth(const QString &text) const
{
    const QFontMetricsF metrics(m_window.font());
    // Measures with the window's own font at its horizontal logical DPI, then rounds to the
    // nearest whole twip with lround.
    return int(std::lround(pixelsToTwips(metrics.horizontalAdvance(text), m_window.logicalDpiX())));
}

void DrillDown::reportGridClick(int row, int col)
{
    // Any open detail panel closes first, so a newly clicked cell never sits beside a listing for
    // another cell.
    m_window.closeDetailPanel();
    const DetailButtonDecision decision = kestrova::reportGridClick(m_window.reportGrid(), row, col);
    switch (decision.action) {
    case DetailButtonDecision::Action::Keep:
        break;
    case DetailButtonDecision::Action::Hide:
        m_window.withdrawDetailButton();
        break;
    case DetailButtonDecision::Action::ShowAtCell:
        m_window.offerDetailButton(decision.row, decision.col);
        break;
    }
}

void DrillDown::detailButtonClick(int row, int col)
{
    const bool yearToDate = col == ReportColumn::YearToDate;
    // Only rows below the header, in the monthly or year-to-date column, open anything; every
    // other cell is ignored.
    if (row < 1 || (!yearToDate && col != ReportColumn::Monthly))
        return;
    const AmountVariant variant = yearToDate ? AmountVariant::YearToDate : AmountVariant::Monthly;
    // Over a roll-up, the row's figure is listed by department instead of by document.
    if (m_window.shownRollup()) {
        listContributions(row, variant);
        return;
    }
    GridModel &report = m_window.reportGrid();
    DetailAccount account;
    try {
        account = {report.TextMatrix(row, ReportColumn::AccountCode), report.TextMatrix(row, ReportColumn::AccountName),
                   m_window.shownReport().deptCode, report.TextMatrix(row, ReportColumn::Remark)};
    } catch (const std::exception &) {
        return; // not a row of the report
    }
    const DetailPeriod listing = yearToDate ? DetailPeriod::YearToDate : DetailPeriod::Monthly;
    listDocuments(account, variant, detailListingCaption(listing), m_window.shownReport().title());
}

void DrillDown::listDocuments(const DetailAccount &account, AmountVariant variant, const QString &caption,
                              const QString &deptLine)
{
    const DetailPeriod listing = variant == AmountVariant::YearToDate ? DetailPeriod::YearToDate : DetailPeriod::Monthly;
    m_window.openDetailPanel(caption);
    GridModel &detail = m_window.detailGrid();
    // The list of departments behind a roll-up figure has columns of its own.
    if (m_contributions.shown) {
        // Coming from a department list, the detail grid gets its listing columns back and the
        // list is forgotten, so later clicks on the grid no longer open departments.
        明细表格初始化(detail);
        m_contributions = {};
    }

    // The period of the figures shown, whatever the boxes say now.
    const ReportPeriod period = m_window.shownReport().period;
    const TextWidthFunction width = [this](const QString &text) { return textWidth(text); };
    // The tag is cleared first, so a listing that fails leaves no earlier title behind for export
    // or print.
    detail.setTag(QString());
    QString failure;
    {
        // The wait cursor lives only within this block, so it is restored before the message box
        // below appears, also when a listing throws.
        WaitCursor wait;
        try {
            const auto line = listing == DetailPeriod::YearToDate
                ? 累计执行明细(detail, m_window.database(), period, account, width)
                : 月度执行明细(detail, m_window.database(), period, account, width);
            if (line)
                m_window.setDetailFormulaLine(*line);
            // The grid's tag names the listing for its export and printout.
            detail.setTag(detailListingTitle(deptLine, account, listing, period));
        } catch (const DbError &e) {
            failure = e.description();
        } catch (const BadStoredData &e) {
            failure = e.description;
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

void DrillDown::listContributions(int row, AmountVariant variant)
{
    const RollupResult *rollup = m_window.shownRollup();
    // row is a grid row counted from 1 under the header, and contributions are indexed from 0: row
    // 3 reads entry 2. A row past the last entry returns here; row 0 never arrives, because
    // detailButtonClick rejects it.
    if (!rollup || row > rollup->summary.contributions.size())
        return;
    const QVector<RollupContribution> &departments = rollup->summary.contributions.at(row - 1);
    m_window.openDetailPanel(contributionPanelTitle(variant));
    fillContributionGrid(m_window.detailGrid(), departments);
    // Exported or printed, the list says which figure it stands behind.
    m_window.detailGrid().setTag(m_window.shownReport().title() + QStringLiteral("　")
                                 + contributionPanelTitle(variant) + QStringLiteral("　")
                                 + m_window.reportGrid().TextMatrix(row, ReportColumn::AccountCode) + QLatin1Char(' ')
                                 + m_window.reportGrid().TextMatrix(row, ReportColumn::AccountName).trimmed());
    m_window.setDetailFormulaLine(contributionFormulaLine(int(departments.size())));
    // Keeps its own copy of the departments and account code, so a later click still finds them
    // whatever the window shows meanwhile.
    m_contributions = {true, m_window.reportGrid().TextMatrix(row, ReportColumn::AccountCode), variant, departments};
}

void DrillDown::detailGridClick(int row, int)
{
    // The core's own reaction to the click runs for every row, before this checks whether a
    // department was hit.
    kestrova::detailGridClick(m_window.detailGrid());
    if (!m_contributions.shown || row < 1 || row > m_contributions.departments.size())
        return; // a listing of documents, the header or the total
    // This copy is needed because listDocuments resets m_contributions, which would otherwise
    // leave c referring to a vector that is gone.
    const ShownContributions list = m_contributions;
    const RollupContribution &c = list.departments.at(row - 1);
    listDocuments(contributionDetailAccount(list.accountCode, c), list.variant,
                  contributionListingTitle(list.variant, c), QStringLiteral("部门：") + c.deptName);
}

} // namespace kestrova

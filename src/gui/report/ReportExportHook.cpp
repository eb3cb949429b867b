#include "gui/report/ReportExportHook.h"

#include "core/workbook/ExportPeriod.h"
#include "gui/export/frmToExcel.h"
#include "core/grid/GridModel.h"
#include "gui/report/frmOrvanta.h"

namespace kestrova {

ReportExportHook::ReportExportHook(frmOrvanta &window, Messenger &messenger, QWidget *mainClientArea)
    : QObject(&window), m_window(window), m_messenger(messenger), m_mainClientArea(mainClientArea)
{
    connect(&window, &frmOrvanta::exportReportClicked, this, [this] { exportReport(); });
    connect(&window, &frmOrvanta::exportDetailClicked, this, [this] { exportDetail(); });
}

frmToExcel *ReportExportHook::exportWindow() const
{
    return m_export;
}

void ReportExportHook::exportReport()
{
    exportGrid(m_window.reportGrid(), QStringLiteral("月度Orvanta"), m_window.shownReport().title());
}

void ReportExportHook::exportDetail()
{
    // A listing names its account, listing and months (its grid's tag, set
    // by the drill-down), so that two listings in a workbook differ.
    const QString listing = m_window.detailGrid().Tag();
    exportGrid(m_window.detailGrid(), QStringLiteral("月度Orvanta明细"), listing.isEmpty() ? m_window.shownReport().title() : listing);
}

void ReportExportHook::exportGrid(GridModel &grid, const QString &tableName, const QString &title)
{
    if (grid.Rows() <= 1)
        return; // only the header: no report or no listing yet
    if (!m_export) {
        m_export = new frmToExcel(m_messenger, m_mainClientArea, &m_window);
        m_export->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The period is what the choices show now, not necessarily the run's.
    m_export->setTag(exportPeriodLine(m_window.reportYear(), m_window.reportMonth()));
    m_export->Config(grid, tableName, title);
    m_export->show();
    m_export->raise();
    m_export->activateWindow();
}

ReportExportHook *attachReportExport(frmOrvanta &window, Messenger &messenger, QWidget *mainClientArea)
{
    return new ReportExportHook(window, messenger, mainClientArea);
}

} // namespace kestrova

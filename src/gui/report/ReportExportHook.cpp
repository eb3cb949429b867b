#include "gui/report/ReportExportHook.h"

#include "core/workbook/ExportPeriod.h"
#include "gui/export/WorkbookChooser.h"
#include "gui/export/frmToExcel.h"
#include "core/common/Messenger.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ViewExport.h"
#include "core/grid/GridModel.h"
#include "gui/report/frmOrvanta.h"
#include "core/rollup/RollupRun.h"
#include "core/session/UserMemory.h"

#include <QDir>
#include <QWindow>
#include <QFileInfo>

namespace kestrova {

ReportExportHook::ReportExportHook(frmOrvanta &window, Messenger &messenger, QWidget *mainClientArea)
    : QObject(&window), m_window(window), m_messenger(messenger), m_mainClientArea(mainClientArea),
      m_snapshot(new GridModel(this)), m_chooseWorkbook(&chooseWorkbookWithDialog)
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
    // A button that does nothing looks broken: an empty tab says why.
    if (const QString why = m_window.emptyGridReason(); !why.isEmpty()) {
        m_messenger.inform(why, QStringLiteral("系统提示"), MessageIcon::Information);
        return;
    }
    if (m_window.shownView() >= 0) {
        exportView();
        return;
    }
    exportGrid(m_window.reportGrid(), QStringLiteral("月度Orvanta"), m_window.shownReport().title());
}

void ReportExportHook::exportDetail()
{
    // A listing names its account, listing and months (its grid's tag, set
    // by the drill-down), so that two listings in a workbook differ.
    const QString listing = m_window.detailGrid().Tag();
    exportGrid(m_window.detailGrid(), QStringLiteral("月度Orvanta明细"), listing.isEmpty() ? m_window.shownReport().title() : listing);
}

void ReportExportHook::exportView()
{
    // The sheet is taken before the dialog, so that what is written is what
    // the user saw when pressing the button.
    ViewSheet sheet;
    if (!m_window.shownViewSheet(sheet, QDate::currentDate()))
        return;
    const QString sheetName = m_window.shownViewTitle();
    UserMemory *memory = m_window.memory();
    QString path = m_chooseWorkbook(&m_window, exportStartFolder(memory ? memory->exportFolder() : QString()));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    try {
        writeViewSheet(path, sheetName, sheet);
    } catch (const ExportError &e) {
        m_messenger.inform(QStringLiteral("输出到Execl失败: ") + e.description(), {}, MessageIcon::Information);
        return;
    }
    m_window.showNotice(QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    if (memory)
        memory->rememberExportFolder(QFileInfo(path).absolutePath());
}

void ReportExportHook::exportGrid(GridModel &grid, const QString &tableName, const QString &title)
{
    if (grid.Rows() <= 1)
        return; // only the header: no report or no listing yet
    if (!m_export) {
        m_export = new frmToExcel(m_messenger, m_mainClientArea, &m_window);
        m_export->setAttribute(Qt::WA_DeleteOnClose);
        m_export->setWindowModality(Qt::WindowModal);
        // Its window stays above the report window's: a click on the report
        // window (which the modality refuses) must not bury it behind the
        // main window, where the program would look frozen.
        m_export->winId();
        if (QWindow *own = m_export->windowHandle())
            own->setTransientParent(m_window.window()->windowHandle());
        connect(m_export, &frmToExcel::exported, this, [this](const QString &path) {
            const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
            m_window.showNotice(QStringLiteral("已导出到 %1").arg(shown));
            if (UserMemory *memory = m_window.memory()) {
                memory->rememberExportFolder(QFileInfo(path).absolutePath());
                memory->rememberColumnsLeftOut(m_tableName, m_export->columnsLeftOut());
            }
        });
    }
    m_snapshot->assign(grid);
    m_tableName = tableName;
    const ShownReport &shown = m_window.shownReport();
    m_export->setTag(exportPeriodLine(shown.period.year, shown.period.month));
    // A roll-up's departments left out and warnings go where its figures go.
    m_export->setNoteLines(&grid == &m_window.reportGrid() && m_window.shownRollup()
                               ? rollupNoteLines(m_window.shownRollup()->summary)
                               : QStringList());
    m_export->Config(*m_snapshot, tableName, title);
    if (UserMemory *memory = m_window.memory()) {
        m_export->setStartFolder(memory->exportFolder());
        m_export->leaveOutColumns(memory->columnsLeftOut(tableName));
    }
    m_export->show();
    m_export->raise();
    m_export->activateWindow();
}

ReportExportHook *attachReportExport(frmOrvanta &window, Messenger &messenger, QWidget *mainClientArea)
{
    return new ReportExportHook(window, messenger, mainClientArea);
}

} // namespace kestrova

/*
 * Routes the report window's six print, preview and PDF buttons to one TablePrintCommands. Each
 * signal carries a fixed Grid and Command into run(), which asks tableFor() for a table and shows
 * the empty-grid reason when there is none. tableFor() takes a shown view's worksheet as it
 * stands, or builds the table from the report or detail grid with its title, period line and
 * m_today's date. m_today can be replaced, so the date in a printout can be fixed.
 */
#include "gui/report/ReportPrintHook.h"

#include "core/grid/GridModel.h"
#include "core/workbook/ExportPeriod.h"
#include "core/workbook/ViewExport.h"
#include "core/views/ViewKind.h"
#include "gui/report/frmOrvanta.h"
#include "core/rollup/RollupRun.h"
#include "core/common/Messenger.h"

namespace kestrova {

ReportPrintHook::ReportPrintHook(frmOrvanta &window, Messenger &messenger)
    : QObject(&window), m_window(window), m_messenger(messenger), m_commands(messenger, &window), m_today([] { return QDate::currentDate(); })
{
    // There is one row per button, so a new button means one entry here. The lambda captures grid
    // and command by value because the array is gone once the constructor returns.
    const struct { void (frmOrvanta::*signal)(); Grid grid; Command command; } buttons[] = {
        {&frmOrvanta::printReportClicked, Grid::Report, Command::Print},
        {&frmOrvanta::previewReportClicked, Grid::Report, Command::Preview},
        {&frmOrvanta::pdfReportClicked, Grid::Report, Command::Pdf},
        {&frmOrvanta::printDetailClicked, Grid::Detail, Command::Print},
        {&frmOrvanta::previewDetailClicked, Grid::Detail, Command::Preview},
        {&frmOrvanta::pdfDetailClicked, Grid::Detail, Command::Pdf},
    };
    for (const auto &b : buttons)
        connect(&window, b.signal, this, [this, grid = b.grid, command = b.command] { run(grid, command); });
}

bool ReportPrintHook::tableFor(Grid grid, ExportTable &table) const
{
    frmOrvanta &w = m_window;
    // A shownView() of 0 or more means a further view is shown. It replaces only the report grid,
    // never the detail listing.
    if (grid == Grid::Report && w.shownView() >= 0) {
        // A further view prints as its worksheet shows it, marks included.
        ViewSheet sheet;
        if (!w.shownViewSheet(sheet, m_today()))
            return false;
        table = sheet.table;
        return true;
    }
    const GridModel &model = grid == Grid::Report ? w.reportGrid() : w.detailGrid();
    // Row 0 is the header, so one row or fewer leaves nothing to print.
    if (model.Rows() <= 1)
        return false;
    // A listing carries its own title in its grid's tag (DrillDown).
    QString title = w.shownReport().title();
    // The report's title is used when the listing has no tag.
    if (grid == Grid::Detail && !model.Tag().isEmpty())
        title = model.Tag();
    table = buildExportTable(model, captionedColumns(model), title, exportPeriodLine(w.shownReport().period.year, w.shownReport().period.month),
                             m_today());
    // The departments a roll-up leaves out, and its warnings, stay with it on
    // paper, as in the batch.
    if (grid == Grid::Report && w.shownRollup())
        appendNoteLines(table, rollupNoteLines(w.shownRollup()->summary));
    return true;
}

QString ReportPrintHook::pdfName(Grid grid) const
{
    if (grid == Grid::Detail)
        return QStringLiteral("月度Orvanta明细.pdf");
    const int view = m_window.shownView();
    return (view < 0 ? QStringLiteral("月度Orvanta") : m_window.shownViewTitle()) + QStringLiteral(".pdf");
}

void ReportPrintHook::run(Grid grid, Command command)
{
    ExportTable table;
    if (!tableFor(grid, table)) {
        // A button that does nothing looks broken: the report's commands say
        // why its tab is empty.
        if (grid == Grid::Report)
            m_messenger.inform(m_window.emptyGridReason(), QStringLiteral("系统提示"), MessageIcon::Information);
        return;
    }
    switch (command) {
    case Command::Print: m_commands.print(table); break;
    case Command::Preview: m_commands.preview(table); break;
    case Command::Pdf:
        m_commands.savePdf(table, pdfName(grid));
        break;
    }
}

ReportPrintHook *attachReportPrint(frmOrvanta &window, Messenger &messenger)
{
    return new ReportPrintHook(window, messenger);
}

} // namespace kestrova

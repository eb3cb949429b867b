#pragma once

#include "core/workbook/ExportTable.h"
#include "gui/print/TablePrintCommands.h"

#include <QDate>
#include <QObject>

#include <functional>

namespace kestrova {

class frmOrvanta;
class GridModel;
class Messenger;

// 打印, 打印预览 and 输出PDF of the report window, for the report grid and
// for the detail listing.  The printout is the table the export would write
// with every captioned column: the title and period line the export window
// proposes (a listing's title names its account, listing and months), the
// rows the window shows now.  An empty grid (header only) prints nothing; the
// report's commands then say why (frmOrvanta::emptyGridReason).
class ReportPrintHook : public QObject {
    Q_OBJECT
public:
    ReportPrintHook(frmOrvanta &window, Messenger &messenger);

    TablePrintCommands &commands() { return m_commands; }
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    enum class Grid { Report, Detail };
    enum class Command { Print, Preview, Pdf };
    void run(Grid grid, Command command);

    // The table printed for a grid; false when the grid holds only its header.
    // While a further view is shown (执行进度, 同比, 月度趋势) the report's
    // commands print that view.
    bool tableFor(Grid grid, ExportTable &table) const;
    // The file name 输出PDF proposes.
    QString pdfName(Grid grid) const;

private:
    frmOrvanta &m_window;
    Messenger &m_messenger;
    TablePrintCommands m_commands;
    std::function<QDate()> m_today;
};

// Attaches a hook to `window` (owned by it) and returns it.
ReportPrintHook *attachReportPrint(frmOrvanta &window, Messenger &messenger);

} // namespace kestrova

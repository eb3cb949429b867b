#include "gui/report/OrvantaFactory.h"

#include "core/session/UserMemory.h"
#include "gui/report/ReportExportHook.h"
#include "gui/report/ReportPrintHook.h"
#include "gui/mainwin/ReportWindow.h"
#include "gui/report/DrillDown.h"
#include "gui/report/frmOrvanta.h"
#include "core/report/StatementPath.h"

namespace kestrova {

// Builds the Orvanta report window and hangs its drill-down, export and print hooks on it. The
// returned pointers are dropped, because each hook is parented to the window and lives as long as
// it does.
QWidget *orvantaReportWindow(const ReportWindowContext &context)
{
    auto *window = new frmOrvanta(context.user, context.database, context.messenger);
    window->setStatementPath(readStatementPathSetting());
    attachDrillDown(*window);
    attachReportExport(*window, context.messenger, &context.mainClientArea);
    attachReportPrint(*window, context.messenger);
    // Remembered settings are kept per employee number, in the default file.
    window->rememberWith(std::make_shared<UserMemory>(UserMemory::defaultFilePath(), context.user.EmployeeNo));
    return window;
}

} // namespace kestrova

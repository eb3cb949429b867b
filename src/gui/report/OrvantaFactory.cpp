#include "gui/report/OrvantaFactory.h"

#include "gui/report/ReportExportHook.h"
#include "gui/mainwin/ReportWindow.h"
#include "gui/report/DrillDown.h"
#include "gui/report/frmOrvanta.h"
#include "core/report/StatementPath.h"

namespace kestrova {

QWidget *orvantaReportWindow(const ReportWindowContext &context)
{
    auto *window = new frmOrvanta(context.user, context.database, context.messenger);
    window->setStatementPath(readStatementPathSetting());
    attachDrillDown(*window);
    attachReportExport(*window, context.messenger, &context.mainClientArea);
    return window;
}

} // namespace kestrova

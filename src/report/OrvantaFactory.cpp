/*
 * Creates the frmOrvanta report window from the context's user, database and messenger, attaches
 * drill-down and report export to it, and returns it to the caller.
 */
#include "report/OrvantaFactory.h"

#include "export/ReportExportHook.h"
#include "mainwin/ReportWindow.h"
#include "report/DrillDown.h"
#include "report/frmOrvanta.h"

namespace kestrova {

QWidget *orvantaReportWindow(const ReportWindowContext &context)
{
    auto *window = new frmOrvanta(context.user, context.database, context.messenger);
    attachDrillDown(*window);
    attachReportExport(*window, context.messenger, &context.mainClientArea);
    return window;
}

} // namespace kestrova

#include "gui/report/OrvantaFactory.h"

#include "gui/report/ReportExportHook.h"
#include "gui/report/ReportPrintHook.h"
#include "gui/mainwin/ReportWindow.h"
#include "gui/report/DrillDown.h"
#include "gui/report/frmOrvanta.h"

namespace kestrova {

QWidget *orvantaReportWindow(const ReportWindowContext &context)
{
    auto *window = new frmOrvanta(context.user, context.database, context.messenger);
    attachDrillDown(*window);
    attachReportExport(*window, context.messenger, &context.mainClientArea);
    attachReportPrint(*window, context.messenger);
    return window;
}

} // namespace kestrova

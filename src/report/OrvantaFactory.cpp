#include "report/OrvantaFactory.h"

#include "mainwin/ReportWindow.h"
#include "report/DrillDown.h"
#include "report/frmOrvanta.h"

namespace kestrova {

QWidget *orvantaReportWindow(const ReportWindowContext &context)
{
    auto *window = new frmOrvanta(context.user, context.database, context.messenger);
    attachDrillDown(*window);
    return window;
}

} // namespace kestrova

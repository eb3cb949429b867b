#include "report/OrvantaFactory.h"

#include "mainwin/ReportWindow.h"
#include "report/frmOrvanta.h"

namespace kestrova {

QWidget *orvantaReportWindow(const ReportWindowContext &context)
{
    return new frmOrvanta(context.user, context.database, context.messenger);
}

} // namespace kestrova

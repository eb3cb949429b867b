/*
 * Builds the placeholder report window: an empty widget parented to the context's main window,
 * sized 640 by 420.
 */
#include "gui/mainwin/ReportWindow.h"

#include <QWidget>

namespace kestrova {

QWidget *placeholderReportWindow(const ReportWindowContext &context)
{
    auto *window = new QWidget(context.parent);
    window->setObjectName(QStringLiteral("frmOrvanta"));
    window->setWindowTitle(QStringLiteral("月度Orvanta"));
    window->resize(640, 420);
    return window;
}

} // namespace kestrova

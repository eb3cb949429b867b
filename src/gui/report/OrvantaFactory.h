#pragma once

class QWidget;

namespace kestrova {

struct ReportWindowContext;

// The report window for the main window's menu entry 部门月度Orvanta.
QWidget *orvantaReportWindow(const ReportWindowContext &context);

} // namespace kestrova

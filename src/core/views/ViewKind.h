#pragma once

#include <QString>

namespace kestrova {

// The further views of one department, year and month beside the report.
enum class ViewKind {
    Pace,    // 执行进度: year to date against the annual budget and the calendar
    Compare, // 同比: this year beside the same period of last year
    Trend,   // 月度趋势: the months side by side
};

// The view's own title, which is also its worksheet name: "执行进度", "同比", "月度趋势".
QString viewTitle(ViewKind kind);

// The word of the headless tool: "pace", "compare", "trend".
QString viewCommandWord(ViewKind kind);

// Reads a command word; false when it names no view.
bool viewKindFromWord(const QString &word, ViewKind *kind);

} // namespace kestrova

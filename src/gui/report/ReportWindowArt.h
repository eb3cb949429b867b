#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kestrova {

// A font of the designed family, falling back to an installed CJK font where
// the designed one (微软雅黑, 宋体) is not present.
QFont designFont(const QString &family, double pointSize, bool bold = false);

// The two node images of the department tree: 1 a top-level department, 2 a sub-department.
QIcon departmentNodeIcon(int image);
// The title-bar strip of the detail panel (1365 x 26 pixels).
QPixmap detailTitleStrip();
// The close icon of the detail panel (31 x 17 pixels).
QPixmap detailCloseIcon();
// The face of the small detail button laid over an amount (a magnifier):
// the button has no caption, and a blank sliver is easily taken for a glitch.
QIcon detailButtonIcon();

} // namespace kestrova

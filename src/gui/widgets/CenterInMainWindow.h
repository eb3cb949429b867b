#pragma once

class QWidget;

namespace kestrova {

// Places `window` in the middle of the main window's client area (for a
// main window with an MDI area, that area).  A top-level window is placed in
// screen coordinates; a child window in its parent's.
void CenterInMainWindow(QWidget &window, const QWidget &mainClientArea);

} // namespace kestrova

#pragma once

#include "core/grid/GridModel.h"

namespace kestrova {

// Switches the grid's Redraw off for one phase of filling it and back on on
// every way out, so a failing statement never leaves a grid that no longer
// repaints.
class RedrawOffScope {
public:
    explicit RedrawOffScope(GridModel &grid) : m_grid(grid) { m_grid.setRedraw(false); }
    ~RedrawOffScope() { m_grid.setRedraw(true); }
    RedrawOffScope(const RedrawOffScope &) = delete;
    RedrawOffScope &operator=(const RedrawOffScope &) = delete;

private:
    GridModel &m_grid;
};

} // namespace kestrova

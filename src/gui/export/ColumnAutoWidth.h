#pragma once

class QFont;

namespace kestrova {

class GridModel;

// Widens every column of `grid` to its widest cell text measured in `font`,
// plus 90 twips of margin (so a column of empty cells becomes 90 twips wide).
// Columns whose FixedAlignment is 9 keep their width.
void 列宽自适应(GridModel &grid, const QFont &font);

} // namespace kestrova

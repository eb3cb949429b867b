#pragma once

#include "core/grid/GridModel.h"

#include <QStringList>

namespace kestrova::testing {

// The texts of one grid row, column 0 first.
inline QStringList gridRowTexts(const GridModel &grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid.Cols(); ++c)
        texts << grid.TextMatrix(row, c);
    return texts;
}

} // namespace kestrova::testing

#pragma once

#include "core/grid/GridModel.h"

#include <QString>

namespace kestrova {

// Column model of the report grid: header only, 11 columns, the two formula
// columns hidden.  Calling it again clears the grid to its header row.
void 报表表格初始化(GridModel &grid);

// The detail grid as the report window designs it and prepares it at load:
// 9 columns, one fixed row and column, header only, headers centred.
void 明细表格初始化(GridModel &grid);

// The designed format texts, kept here so both grids are described in one place.
QString reportGridFormatText();
QString detailGridFormatText();

} // namespace kestrova

#pragma once

#include <QList>
#include <QString>

namespace kestrova {

class GridModel;

// The formula rows of the report grid (a formula in the last column) that
// refer to themselves, directly or through other formula rows, in row order.
// Their values never settle: each sweep of the formula pass moves them on,
// and the value of the last sweep is what stays.
QList<int> rowsInFormulaCycles(const GridModel &grid);

// The warning for those rows, naming each row with its account and formula;
// empty when there are none.
QString formulaCycleWarning(const GridModel &grid, const QList<int> &rows);

} // namespace kestrova

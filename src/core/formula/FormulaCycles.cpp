/*
 * Finds the formula rows of the report grid that can reach themselves through their row
 * references, and builds a warning naming them. rowsInFormulaCycles builds a graph from each
 * formula row (rows from 1 with text in the last column) to the formula rows it reads, then walks
 * it once from each formula row with an explicit stack; formulaCycleWarning formats the rows that
 * walk returns.
 */
#include "core/formula/FormulaCycles.h"

#include "core/formula/FormulaTemplate.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"

#include <QStringList>

#include <vector>

namespace kestrova {

QList<int> rowsInFormulaCycles(const GridModel &grid)
{
    const int rows = grid.Rows();
    // The last column holds the formulas; a grid with no columns has none, so it has no cycles.
    const int last = grid.Cols() - 1;
    if (last < 0)
        return {};
    // Edges from a formula row to the formula rows it reads.
    std::vector<std::vector<int>> reads(std::size_t(qMax(rows, 0)));
    std::vector<bool> isFormula(reads.size(), false);
    for (int row = 1; row < rows; ++row)
        isFormula[std::size_t(row)] = !grid.TextMatrix(row, last).isEmpty();
    for (int row = 1; row < rows; ++row) {
        if (!isFormula[std::size_t(row)])
            continue;
        // Only references to formula rows become edges: a plain value cannot close a cycle. Row 3
        // holding "R2E+R5E", with a formula in row 2 and a plain number in row 5, gets the single
        // edge 3→2.
        for (const int target : FormulaTemplate(grid.TextMatrix(row, last)).referencedRows())
            if (target >= 1 && target < rows && isFormula[std::size_t(target)])
                reads[std::size_t(row)].push_back(target);
    }
    // A row is in a cycle when it can reach itself; the walks use a stack of
    // their own, so no chain of formulas can exhaust the call stack.
    QList<int> cyclic;
    std::vector<int> stack;
    std::vector<char> seen;
    for (int start = 1; start < rows; ++start) {
        if (!isFormula[std::size_t(start)])
            continue;
        // The visited marks are cleared for each start, so one walk's marks never hide a path from
        // another start.
        seen.assign(reads.size(), 0);
        // The walk starts from the start's targets, not the start itself, and the start is never
        // marked seen, so popping it again means a path back. A row reading itself pushes its own
        // number and is found at once.
        stack.assign(reads[std::size_t(start)].begin(), reads[std::size_t(start)].end());
        bool found = false;
        while (!stack.empty() && !found) {
            const int row = stack.back();
            stack.pop_back();
            if (row == start) {
                found = true;
                break;
            }
            if (seen[std::size_t(row)])
                continue;
            seen[std::size_t(row)] = 1;
            for (const int next : reads[std::size_t(row)])
                stack.push_back(next);
        }
        if (found)
            cyclic.append(start);
    }
    return cyclic;
}

// Rows come from rowsInFormulaCycles; each row shows its account code, trimmed account name and
// the formula from the last column.
QString formulaCycleWarning(const GridModel &grid, const QList<int> &rows)
{
    if (rows.isEmpty())
        return {};
    const int last = grid.Cols() - 1;
    QStringList named;
    for (const int row : rows)
        named.append(QStringLiteral("第%1行【%2 %3】%4")
                         .arg(row)
                         .arg(grid.TextMatrix(row, ReportColumn::AccountCode),
                              grid.TextMatrix(row, ReportColumn::AccountName).trimmed(), grid.TextMatrix(row, last)));
    return QStringLiteral("公式循环引用，结果不会收敛：") + named.join(QStringLiteral("、"));
}

} // namespace kestrova

#include "core/formula/FormulaPass.h"

#include "core/formula/FormulaTemplate.h"
#include "core/formula/NumberFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/RedrawOff.h"

#include <QHash>

#include <memory>

namespace kestrova {

namespace {

// The stored form of a result: the "#.00" text reformatted "0.00".  Both
// round the same 15-digit decimal form, and the "#.00" text has at most 15
// significant digits, so reading it back and formatting it again gives the
// same text as formatting the value "0.00" at once.
QString storedText(double value)
{
    return formatNumber(value, NumberPattern::ZeroDot00);
}

} // namespace

QString 金额计算(const GridModel &grid, const QString &formula, int column)
{
    return formatNumber(FormulaTemplate(formula).evaluate(grid, column), NumberPattern::HashDot00);
}

FormulaPassStatistics runFormulaPass(GridModel &grid, int column)
{
    FormulaPassStatistics stats;
    RedrawOffScope redrawOff(grid);
    // Each distinct formula text is prepared once for the whole pass.
    QHash<QString, std::shared_ptr<FormulaTemplate>> templates;
    const auto templateFor = [&templates](const QString &formula) {
        auto it = templates.find(formula);
        if (it == templates.end())
            it = templates.insert(formula, std::make_shared<FormulaTemplate>(formula));
        return it.value().get();
    };

    const int sweeps = grid.Rows() - 1;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        ++stats.sweeps;
        bool changed = false;
        for (int r = 1; r < grid.Rows(); ++r) {
            const QString formula = grid.TextMatrix(r, grid.Cols() - 1);
            if (formula.isEmpty())
                continue;
            double value = 0.0;
            try {
                value = templateFor(formula)->evaluate(grid, column);
            } catch (const FormulaError &e) {
                throw e.atRow(r, formula);
            }
            ++stats.evaluations;
            const QString text = storedText(value);
            if (grid.TextMatrix(r, column) != text) {
                grid.setTextMatrix(r, column, text);
                changed = true;
            }
        }
        // A sweep depends on nothing but the grid: one that changed no cell
        // leaves the grid as it found it, and so would every sweep after it.
        if (!changed)
            break;
    }
    stats.distinctFormulas = int(templates.size());
    return stats;
}

void 公式计算轮次(GridModel &grid, int column)
{
    runFormulaPass(grid, column);
}

} // namespace kestrova

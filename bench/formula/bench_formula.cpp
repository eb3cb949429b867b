// Cost of the formula pass on a report of 500 accounts with 120 formula
// accounts, against the least work that gives the same figures: each formula
// evaluated once, in the order of its dependencies.
//
//   FormulaPass           the pass as the statistics run calls it
//   FormulaPassNoSettling the same with one account referring to itself, so
//                         no sweep is ever quiet and all Rows-1 sweeps run
//   AllSweepsTextual      Rows-1 sweeps calling 金额计算 for every formula
//                         (parsing the filled-in text each time)
//   FloorTextual          each formula once in dependency order via 金额计算
//   FloorPrepared         each formula once in dependency order, prepared

#include "core/formula/FormulaPass.h"
#include "core/formula/FormulaTemplate.h"
#include "core/formula/NumberFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

using namespace kestrova;

namespace {

constexpr int Accounts = 500;
constexpr int FormulaAccounts = 120;
constexpr int Column = ReportColumn::Monthly;

struct Report {
    GridModel grid;
    std::vector<QString> amounts;  // column 4 before the pass, by row
    std::vector<int> formulaRows;  // in dependency order
};

// Formula accounts sit at random rows; each refers to 2 to 6 accounts, some of
// them formula accounts made earlier, so chains run up and down the grid.
void buildReport(Report &report, bool selfReference)
{
    QRandomGenerator random(500120);
    GridModel &grid = report.grid;
    报表表格初始化(grid);
    grid.setRows(Accounts + 1);
    std::vector<int> rows(Accounts);
    for (int i = 0; i < Accounts; ++i)
        rows[std::size_t(i)] = i + 1;
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    std::vector<int> formulaRows(rows.begin(), rows.begin() + FormulaAccounts);
    std::vector<int> plainRows(rows.begin() + FormulaAccounts, rows.end());
    report.amounts.assign(Accounts + 1, QString());
    for (int r : plainRows) {
        report.amounts[std::size_t(r)] = formatNumber((random.bounded(2000000) - 200000) / 100.0, NumberPattern::ZeroDot00);
        grid.setTextMatrix(r, Column, report.amounts[std::size_t(r)]);
    }
    const QStringList ops = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("+0.5*")};
    for (std::size_t k = 0; k < formulaRows.size(); ++k) {
        QString formula;
        const int terms = 2 + random.bounded(5);
        for (int t = 0; t < terms; ++t) {
            int ref;
            if (k > 0 && random.bounded(3) == 0)
                ref = formulaRows[std::size_t(random.bounded(int(k)))];
            else
                ref = plainRows[std::size_t(random.bounded(int(plainRows.size())))];
            if (t > 0)
                formula += ops.at(random.bounded(ops.size()));
            formula += QStringLiteral("R%1E").arg(ref);
        }
        if (k % 10 == 0)
            formula = QStringLiteral("(") + formula + QStringLiteral(")/12");
        if (selfReference && k == formulaRows.size() - 1)
            formula = QStringLiteral("R%1E+1").arg(formulaRows[k]);
        grid.setTextMatrix(formulaRows[k], ReportColumn::ShownFormula, formula);
        grid.setTextMatrix(formulaRows[k], ReportColumn::Formula, formula);
    }
    report.formulaRows = formulaRows; // made in dependency order
}

void resetAmounts(Report &report)
{
    GridModel &grid = report.grid;
    grid.setRedraw(false);
    for (int r = 1; r <= Accounts; ++r)
        grid.setTextMatrix(r, Column, report.amounts[std::size_t(r)]);
    grid.setRedraw(true);
}

void passBenchmark(benchmark::State &state, bool selfReference)
{
    Report report;
    buildReport(report, selfReference);
    FormulaPassStatistics stats;
    for (auto _ : state) {
        state.PauseTiming();
        resetAmounts(report);
        state.ResumeTiming();
        stats = runFormulaPass(report.grid, Column);
    }
    state.counters["sweeps"] = stats.sweeps;
    state.counters["evaluations"] = stats.evaluations;
    state.counters["distinct"] = stats.distinctFormulas;
}

void BM_FormulaPass(benchmark::State &state)
{
    passBenchmark(state, false);
}

void BM_FormulaPassNoSettling(benchmark::State &state)
{
    passBenchmark(state, true);
}

void BM_AllSweepsTextual(benchmark::State &state)
{
    Report report;
    buildReport(report, false);
    GridModel &grid = report.grid;
    for (auto _ : state) {
        state.PauseTiming();
        resetAmounts(report);
        state.ResumeTiming();
        grid.setRedraw(false);
        for (int sweep = 0; sweep < grid.Rows() - 1; ++sweep)
            for (int r = 1; r < grid.Rows(); ++r) {
                const QString formula = grid.TextMatrix(r, grid.Cols() - 1);
                if (!formula.isEmpty())
                    grid.setTextMatrix(r, Column, formatNumber(leadingNumber(金额计算(grid, formula, Column)),
                                                               NumberPattern::ZeroDot00));
            }
        grid.setRedraw(true);
    }
}

void BM_FloorTextual(benchmark::State &state)
{
    Report report;
    buildReport(report, false);
    GridModel &grid = report.grid;
    for (auto _ : state) {
        state.PauseTiming();
        resetAmounts(report);
        state.ResumeTiming();
        for (int r : report.formulaRows)
            grid.setTextMatrix(r, Column, formatNumber(leadingNumber(金额计算(grid, grid.TextMatrix(r, grid.Cols() - 1), Column)),
                                                       NumberPattern::ZeroDot00));
    }
}

void BM_FloorPrepared(benchmark::State &state)
{
    Report report;
    buildReport(report, false);
    GridModel &grid = report.grid;
    std::vector<FormulaTemplate> prepared;
    for (int r : report.formulaRows)
        prepared.emplace_back(grid.TextMatrix(r, grid.Cols() - 1));
    for (auto _ : state) {
        state.PauseTiming();
        resetAmounts(report);
        state.ResumeTiming();
        for (std::size_t k = 0; k < prepared.size(); ++k)
            grid.setTextMatrix(report.formulaRows[k], Column,
                               formatNumber(prepared[k].evaluate(grid, Column), NumberPattern::ZeroDot00));
    }
}

} // namespace

BENCHMARK(BM_FormulaPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormulaPassNoSettling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllSweepsTextual)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorTextual)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorPrepared)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

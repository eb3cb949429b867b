// Feeds random texts to the evaluator and to 金额计算 on a small report grid.
// Beyond "no crash, no hang, no sanitizer report" it checks that a prepared
// formula gives exactly what evaluating its filled-in text gives, and that
// every successful result is a finite, formattable number.

#include "core/formula/FormulaEvaluator.h"
#include "core/formula/FormulaPass.h"
#include "core/formula/FormulaTemplate.h"
#include "core/formula/NumberFormat.h"
#include "core/grid/GridModel.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace kestrova;

namespace {

// The grid is built once, on the first call, and kept for every later input. Column 4 holds the
// caption in row 0 and one amount per row below it: row r gets amounts[r - 1], so row 4 is empty.
GridModel &sampleGrid()
{
    static GridModel *grid = [] {
        auto *g = new GridModel;
        g->setCols(11);
        g->setRows(11);
        const char *amounts[] = {"10.00", "-20.00", "100.00", "", "20.50", "0.25", "-0.50",
                                 "1e5", "99999999999999999999", "-.5"};
        for (int r = 1; r <= 10; ++r)
            g->setTextMatrix(r, 4, QString::fromLatin1(amounts[r - 1]));
        g->setTextMatrix(0, 4, QStringLiteral("月度执行数"));
        return g;
    }();
    return *grid;
}

[[noreturn]] void mismatch(const char *what, const QString &input)
{
    std::fprintf(stderr, "MISMATCH %s for input: %s\n", what, input.toUtf8().constData());
    std::abort();
}

void checkFinite(double v, const QString &input)
{
    // Infinity and NaN both abort the run, with the input in the message.
    if (!std::isfinite(v))
        mismatch("non-finite result", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    // The evaluator on its own.
    try {
        checkFinite(evaluateExpression(text), text);
    } catch (const FormulaError &e) {
        // A formula error must carry a reason and a non-empty what(); either one missing counts as
        // a failure.
        if (e.reason().isEmpty() || std::strlen(e.what()) == 0)
            mismatch("error without a message", text);
    }

    // The same text as a report formula.
    GridModel &grid = sampleGrid();
    // The template's own evaluation on column 4 is checked against evaluating the text it fills
    // in. They must agree on whether they fail, on the error kind, and on the value.
    const FormulaTemplate prepared(text);
    bool preparedFailed = false;
    double preparedValue = 0.0;
    // Both kinds start as Syntax, but they are compared only when both sides failed.
    FormulaError::Kind preparedKind = FormulaError::Kind::Syntax;
    try {
        preparedValue = prepared.evaluate(grid, 4);
        checkFinite(preparedValue, text);
    } catch (const FormulaError &e) {
        preparedFailed = true;
        preparedKind = e.kind();
    }
    bool textFailed = false;
    double textValue = 0.0;
    FormulaError::Kind textKind = FormulaError::Kind::Syntax;
    try {
        textValue = evaluateExpression(prepared.expressionText(grid, 4));
    } catch (const FormulaError &e) {
        textFailed = true;
        textKind = e.kind();
    }
    if (preparedFailed != textFailed)
        mismatch("prepared and filled-in text disagree on failure", text);
    if (preparedFailed && preparedKind != textKind)
        mismatch("prepared and filled-in text fail differently", text);
    // The values are compared exactly, with no tolerance; a NaN in textValue would also abort
    // here.
    if (!preparedFailed && !(preparedValue == textValue))
        mismatch("prepared and filled-in text disagree on the value", text);

    try {
        const QString result = 金额计算(grid, text, 4);
        // A result passes if it ends in ".00" or has its first '.' three places from the end.
        // "12.34": indexOf is 2 and size - 3 is 2, so it passes. "1234": -1 against 1, so it
        // aborts.
        if (!result.endsWith(QLatin1String(".00")) && result.indexOf(QLatin1Char('.')) != result.size() - 3)
            mismatch("result is not #.00", text);
        // The leading number of the result, formatted again, must not be empty or contain inf or
        // nan. A FormulaError from 金额计算 is accepted and ignored.
        const QString stored = formatNumber(leadingNumber(result), NumberPattern::ZeroDot00);
        if (stored.isEmpty() || stored.contains(QLatin1String("inf")) || stored.contains(QLatin1String("nan")))
            mismatch("stored text is no number", text);
    } catch (const FormulaError &) {
    }
    return 0;
}

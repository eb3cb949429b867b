#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kestrova {

// A formula that is a weighted sum of rows plus a constant: "R7E+R9E",
// "(R7E+R8E)*0.012", "R5E-R30E+100".  The figure of such a row in a roll-up
// is the sum of the departments' figures, and that sum is again the formula
// over the roll-up's rows, provided every department weighs a row the same.
struct LinearFormula {
    QMap<int, double> weights; // grid row -> weight; no zero weights
    double constant = 0.0;

    friend bool operator==(const LinearFormula &a, const LinearFormula &b);
};

// What a formula is, as far as summing departments goes.
struct FormulaShape {
    std::optional<LinearFormula> linear; // empty: rows multiplied, divided by rows, functions...
    bool dividesByRow = false;           // a row in a divisor: the row is a rate
};

FormulaShape formulaShape(const QString &formula);

// The one formula over the roll-up's rows that gives the sum of the
// departments' rows, each department's formula already renumbered to the
// roll-up's rows.  Empty when some formula is not linear, or two departments
// weigh one row differently: no formula over the roll-up's rows then gives the sum.
std::optional<LinearFormula> summedFormula(const QList<QString> &formulas);

// The formula as text, rows in ascending order grouped by weight:
// "R7E+R8E+R9E", "R5E-R30E", "(R7E+R12E)*0.012+100".
QString linearFormulaText(const LinearFormula &formula);

// An account whose figure is a rate: its name says so (率, a "（%）" unit)
// or its formula divides by a row.  Rates of departments are not added up.
bool isRateAccountName(const QString &name);

} // namespace kestrova

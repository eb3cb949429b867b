#pragma once

#include <QString>

namespace kestrova {

// The number texts the report reads and writes, in one place.

// The longest leading decimal number of a cell text ("." as the point);
// empty text or text without a leading number reads as 0.
double leadingNumber(const QString &text);

// Plain decimal form of a number, no trailing zeros, up to 15 significant
// digits: 1234.5, 0, -3.
QString valueText(double value);

enum class NumberPattern {
    ZeroDot00,   // "0.00"  : 0.50, -3.00
    Hash0Dot00,  // "#0.00" : same as "0.00" for the amounts of this system
    HashDot00,   // "#.00"  : a lone leading 0 is dropped: .50, -.25, .00
    Percent,     // "0.00%" : value * 100 with two decimals and "%"
};

// Two decimals, halves rounded away from zero on the number's 15-significant-
// digit decimal form (2.675 -> 2.68, 1.005 -> 1.01); no digit grouping.
QString formatNumber(double value, NumberPattern pattern);

// The number that valueText(value) denotes: value itself unless it needs more
// than 15 significant digits.  Formulas read referenced cells through their
// value text, so this is the number a formula computes with.
double valueTextNumber(double value);

// Rounds to `decimals` fraction digits on the number's 15-significant-digit
// decimal form, exact halves to the even digit (the formula language's Round).
double roundDecimalHalfEven(double value, int decimals);

} // namespace kestrova

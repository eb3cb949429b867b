/*
 * Formats doubles through a 15-significant-digit decimal form taken from printf's %.14e output.
 * valueText prints that form with trailing zeros dropped. formatNumber rounds it half away from
 * zero to two decimals, as a percent or without a leading zero when asked. leadingNumber
 * separately reads the number at the start of a text and gives 0 when there is none.
 */
#include "compute/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace kestrova {

namespace {

// The decimal form of |value| with 15 significant digits: digits and the power
// of ten of the first digit.
struct Decimal15 {
    bool negative = false;
    std::string digits; // 15 digits, first non-zero unless value is 0
    int exponent = 0;   // value = 0.d1d2... * 10^(exponent+1)
};

Decimal15 toDecimal15(double value)
{
    Decimal15 d;
    d.negative = std::signbit(value) && value != 0.0;
    char buf[64];
    // %.14e gives one digit, a point and 14 more, already rounded by printf: for 1234.5 the text
    // is 1.23450000000000e+03, so digits is "123450000000000" and exponent is 3.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf looks like "d.dddddddddddddde+XX"
    std::string s(buf);
    const auto e = s.find('e');
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.exponent = std::stoi(s.substr(e + 1));
    return d;
}

// Rounds to `decimals` fraction digits (half away from zero) and returns the
// integer and fraction digit strings.
void roundDecimal(const Decimal15 &d, int decimals, std::string &intPart, std::string &fracPart)
{
    // Place digits on a fixed-point line: position of digit i is exponent - i.
    std::string all; // digits from 10^max(exponent,0) down to 10^-decimals
    const int top = std::max(d.exponent, 0);
    for (int p = top; p >= -decimals; --p) {
        const int i = d.exponent - p;
        all.push_back(i >= 0 && i < int(d.digits.size()) ? d.digits[i] : '0');
    }
    // The digit just past the last kept place decides the rounding. For 2.345 with two decimals,
    // exponent is 0 and all is "234"; index 3 holds '5', so all becomes "235", split into "2" and
    // "35".
    const int nextIndex = d.exponent - (-decimals - 1);
    const char next = nextIndex >= 0 && nextIndex < int(d.digits.size()) ? d.digits[nextIndex] : '0';
    if (next >= '5') {
        int k = int(all.size()) - 1;
        while (k >= 0) {
            if (all[k] == '9') {
                all[k] = '0';
                --k;
            } else {
                ++all[k];
                break;
            }
        }
        // A carry past the first digit adds a new leading 1: 9.999 to two decimals gives "000",
        // then "1000", that is 10.00.
        if (k < 0)
            all.insert(all.begin(), '1');
    }
    intPart = all.substr(0, all.size() - decimals);
    fracPart = all.substr(all.size() - decimals);
    const auto firstNonZero = intPart.find_first_not_of('0');
    // Leading zeros from the fixed-point line are stripped; an all-zero integer part becomes "0",
    // as for 0.05.
    intPart = firstNonZero == std::string::npos ? std::string("0") : intPart.substr(firstNonZero);
}

} // namespace

double leadingNumber(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    int digits = 0;
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
            ++i;
            ++digits;
        }
    }
    // A lone sign or point, such as "-." or "abc", reads as 0.
    if (digits == 0)
        return 0.0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

QString valueText(double value)
{
    // Zero of either sign prints as "0"; infinity and NaN go to QString::number.
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? QStringLiteral("0") : QString::number(value);
    const Decimal15 d = toDecimal15(value);
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    if (d.negative)
        out.push_back('-');
    // Below 1: 0.05 has exponent -2 and trimmed digits "5", giving "0." plus one zero and then
    // "5".
    if (d.exponent < 0) {
        out += "0.";
        out.append(std::size_t(-d.exponent - 1), '0');
        out += digits;
    } else if (int(digits.size()) <= d.exponent + 1) {
        // A whole number: 1200 has digits "12" and exponent 3, so two zeros are appended.
        out += digits;
        out.append(std::size_t(d.exponent + 1 - int(digits.size())), '0');
    } else {
        out += digits.substr(0, d.exponent + 1);
        out.push_back('.');
        out += digits.substr(d.exponent + 1);
    }
    return QString::fromStdString(out);
}

QString formatNumber(double value, NumberPattern pattern)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (pattern == NumberPattern::Percent)
        value *= 100.0;
    const Decimal15 d = toDecimal15(value);
    std::string intPart, fracPart;
    roundDecimal(d, 2, intPart, fracPart);
    // A negative value that rounds to 0.00 is printed with no minus sign.
    const bool zero = intPart == "0" && fracPart == "00";
    std::string out;
    if (d.negative && !zero)
        out.push_back('-');
    // HashDot00 drops a zero integer part, so 0.5 prints as ".50".
    if (!(pattern == NumberPattern::HashDot00 && intPart == "0"))
        out += intPart;
    out.push_back('.');
    out += fracPart;
    if (pattern == NumberPattern::Percent)
        out.push_back('%');
    return QString::fromStdString(out);
}

} // namespace kestrova

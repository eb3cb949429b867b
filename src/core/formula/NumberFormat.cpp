/*
 * Converts between report cell texts and numbers. leadingNumber reads the number a cell text
 * starts with. The other functions work on the 15-significant-digit decimal form that toDecimal15
 * makes from a double. roundDecimal rounds that form to a fixed number of decimals for
 * formatNumber and roundDecimalHalfEven, and valueText lays it out without an exponent. Working on
 * the decimal form instead of the binary value makes 2.675 round to 2.68 and keeps noise such as
 * 0.30000000000000004 out of results. Every caller returns early for non-finite values before
 * toDecimal15 is reached.
 */
#include "core/formula/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace kestrova {

namespace {

// The decimal form of |value| with 15 significant digits: digits and the power
// of ten of the first digit.
struct Decimal15 {
    bool negative = false;
    std::string digits; // 15 digits, first non-zero unless value is 0
    int exponent = 0;   // value = d1.d2d3... * 10^exponent
};

Decimal15 toDecimal15(double value)
{
    Decimal15 d;
    // -0.0 is not counted as negative, so it never prints a minus sign.
    d.negative = std::signbit(value) && value != 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf looks like "d.dddddddddddddde+XX"
    const std::string s(buf);
    const auto e = s.find('e');
    // The character at position 1 is the point; it is skipped by position, not matched.
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.exponent = std::stoi(s.substr(e + 1));
    return d;
}

enum class Halves { AwayFromZero, ToEven };

// Rounds the 15-digit form to `decimals` fraction digits and returns the
// integer digits (no leading zeros, "0" at least) and the fraction digits.
void roundDecimal(const Decimal15 &d, int decimals, Halves halves, std::string &intPart,
                  std::string &fracPart)
{
    // digitAt(p) is the digit at 10^p. Places outside the 15 digits read as '0'.
    const auto digitAt = [&d](int power) {
        const int i = d.exponent - power;
        return i >= 0 && i < int(d.digits.size()) ? d.digits[std::size_t(i)] : '0';
    };
    // Digits from 10^max(exponent,0) down to 10^-decimals.
    std::string all;
    // Starting no lower than 10^0 keeps a leading 0 for values below 1: 0.125 with 2 decimals
    // gives "012".
    const int top = std::max(d.exponent, 0);
    for (int p = top; p >= -decimals; --p)
        all.push_back(digitAt(p));
    const char next = digitAt(-decimals - 1);
    bool up = next > '5';
    if (next == '5') {
        if (halves == Halves::AwayFromZero) {
            up = true;
        } else {
            bool restZero = true;
            // Scans the digits below the rounding digit, down to the last of the 15. Any non-zero
            // digit makes the remainder more than a half. For 0.125, the rest is zeros and the
            // kept 2 is even, so it stays 0.12.
            for (int p = -decimals - 2; p > d.exponent - int(d.digits.size()); --p)
                restZero = restZero && digitAt(p) == '0';
            up = !restZero || (all.back() - '0') % 2 == 1;
        }
    }
    if (up) {
        int k = int(all.size()) - 1;
        while (k >= 0) {
            if (all[std::size_t(k)] == '9') {
                all[std::size_t(k)] = '0';
                --k;
            } else {
                ++all[std::size_t(k)];
                break;
            }
        }
        // A carry out of the first digit adds a new one: 9.995 to 2 decimals becomes "1000", that
        // is 10.00.
        if (k < 0)
            all.insert(all.begin(), '1');
    }
    intPart = all.substr(0, all.size() - std::size_t(decimals));
    fracPart = all.substr(all.size() - std::size_t(decimals));
    const auto firstNonZero = intPart.find_first_not_of('0');
    // Leading zeros are dropped but "0" remains, so 0.5 gives "0" and "50".
    intPart = firstNonZero == std::string::npos ? std::string("0") : intPart.substr(firstNonZero);
}

double parseDecimal(const std::string &text)
{
    double v = 0.0;
    // The result code is ignored, so text that fails to parse yields 0.0. Only texts built in this
    // file are passed here.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

} // namespace

double leadingNumber(const QString &text)
{
    const int n = int(text.size());
    int i = 0;
    // isSpace accepts any Unicode white space.
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Amounts are short: read them into a buffer on the stack.
    char buffer[64];
    std::string longLiteral;
    int length = 0;
    int digits = 0;
    bool point = false;
    // No exponent is read, so "1e5" gives 1. Reading stops at a second point, so "1.2.3" gives
    // 1.2.
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
        // The first 64 characters go into the stack buffer. The 65th copies them into longLiteral,
        // which from then on holds the whole literal.
        if (length < int(sizeof buffer)) {
            buffer[length] = char(c.unicode());
        } else {
            if (longLiteral.empty())
                longLiteral.assign(buffer, sizeof buffer);
            longLiteral.push_back(char(c.unicode()));
        }
        ++length;
    }
    // A lone sign or point, such as "-" or ".", reads as 0.
    if (digits == 0)
        return 0.0;
    const char *first = longLiteral.empty() ? buffer : longLiteral.data();
    const char *last = first + length;
    // from_chars is correctly rounded and ignores the locale; an absurdly long
    // number reads as infinity, which every consumer rejects.
    double v = 0.0;
    const auto result = std::from_chars(first, last, v);
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view literal(first, std::size_t(length));
        const auto firstNonZero = literal.find_first_of("123456789");
        const auto pointAt = literal.find('.');
        // An out-of-range result is huge only if a non-zero digit comes before the point.
        // Otherwise it is a tiny fraction and reads as 0.
        const bool large = firstNonZero != std::string_view::npos
                           && (pointAt == std::string_view::npos || firstNonZero < pointAt);
        v = large ? HUGE_VAL : 0.0;
    }
    // "-0" gives -0.0 here; valueTextNumber turns that into 0.
    return negative ? -v : v;
}

QString valueText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QString::number(value);
    const Decimal15 d = toDecimal15(value);
    std::string digits = d.digits;
    // Trailing zeros of the 15 digits are dropped, so 1234.5 keeps "12345".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    if (d.negative)
        out.push_back('-');
    // The result never uses an exponent. 0.0025 (exponent -3) becomes "0.00" plus "25", and 1e20
    // is written out with all its zeros.
    if (d.exponent < 0) {
        out += "0.";
        out.append(std::size_t(-d.exponent - 1), '0');
        out += digits;
    } else if (int(digits.size()) <= d.exponent + 1) {
        // 1200 has digits "12" and exponent 3, so two zeros are appended.
        out += digits;
        out.append(std::size_t(d.exponent + 1 - int(digits.size())), '0');
    } else {
        out += digits.substr(0, std::size_t(d.exponent + 1));
        out.push_back('.');
        out += digits.substr(std::size_t(d.exponent + 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

double valueTextNumber(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value == 0.0 ? 0.0 : value;
    // Amounts with two decimals, the usual case, already have at most 15
    // significant digits: r/100 is then exactly the decimal that rounds to value.
    const double cents = std::nearbyint(value * 100.0);
    // Example: 0.1+0.2 gives cents 30, but 30/100 is 0.3, not the sum, so the slow path rounds it
    // to 0.3. The 1e13 limit keeps cents to at most 13 digits.
    if (std::fabs(cents) < 1e13 && cents / 100.0 == value)
        return value;
    const Decimal15 d = toDecimal15(value);
    std::string text = d.negative ? "-" : "";
    // Parsed from "d.ddd...e<exp>", which gives the double nearest the 15-digit decimal.
    text += d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.exponent);
    return parseDecimal(text);
}

double roundDecimalHalfEven(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value == 0.0 ? 0.0 : value;
    // The lowest of the 15 digits sits at 10^(exponent-14). For 1e20 that is 10^6, so rounding to
    // 2 decimals returns the value unchanged.
    const Decimal15 d = toDecimal15(value);
    // Nothing to cut: the 15 digits end at or before the wanted place.
    if (d.exponent - int(d.digits.size()) + 1 >= -decimals)
        return value;
    std::string intPart, fracPart;
    roundDecimal(d, decimals, Halves::ToEven, intPart, fracPart);
    std::string text = d.negative ? "-" : "";
    text += intPart;
    if (!fracPart.empty())
        text += "." + fracPart;
    const double r = parseDecimal(text);
    // Rounding -0.001 gives "-0.00", which parses as -0.0; it is returned as 0.
    return r == 0.0 ? 0.0 : r;
}

QString formatNumber(double value, NumberPattern pattern)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (pattern == NumberPattern::Percent)
        value *= 100.0;
    // Multiplying by 100 can overflow a huge finite value to infinity, hence this second check.
    if (!std::isfinite(value))
        return QString::number(value);
    const Decimal15 d = toDecimal15(value);
    std::string intPart, fracPart;
    roundDecimal(d, 2, Halves::AwayFromZero, intPart, fracPart);
    // A value that rounds to zero shows no sign: -0.001 is 0.00, not -0.00.
    const bool zero = intPart == "0" && fracPart == "00";
    std::string out;
    if (d.negative && !zero)
        out.push_back('-');
    // Only "#.00" drops a zero integer part: -0.25 gives "-.25" and 0 gives ".00". The other three
    // patterns keep it.
    if (!(pattern == NumberPattern::HashDot00 && intPart == "0"))
        out += intPart;
    out.push_back('.');
    out += fracPart;
    if (pattern == NumberPattern::Percent)
        out.push_back('%');
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace kestrova

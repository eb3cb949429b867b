/*
 * Reads plain decimal cell texts into integer hundredths and writes hundredths back as "0.00"
 * text. FigureSum adds cell texts through that parser and falls back to leadingNumber for any
 * other text, so a total equals the sum of the figures as shown.
 */
#include "core/rollup/FigureSum.h"

#include "core/formula/NumberFormat.h"

#include <cmath>

namespace kestrova {

bool parseHundredths(const QString &text, std::int64_t &hundredths)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    // Only a leading '-' is a sign: a '+' makes the text unreadable here, so it goes to the
    // leadingNumber fallback in add.
    const bool negative = i < t.size() && t.at(i) == QLatin1Char('-');
    if (negative)
        ++i;
    std::int64_t whole = 0;
    int wholeDigits = 0;
    // Only ASCII digits count, since QChar::isDigit also accepts other scripts' digits, whose code
    // minus '0' is not their value.
    for (; i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128; ++i, ++wholeDigits) {
        // Report figures stay far below this; a text beyond it is no figure.
        if (whole > 9'000'000'000'000'000LL / 1000)
            return false;
        whole = whole * 10 + (t.at(i).unicode() - '0');
    }
    std::int64_t fraction = 0; // the first two fraction digits
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t.at(i) == QLatin1Char('.')) {
        for (++i; i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128; ++i, ++fractionDigits) {
            const int digit = t.at(i).unicode() - '0';
            if (fractionDigits < 2)
                fraction = fraction * 10 + digit;
            else if (fractionDigits == 2)
                roundUp = digit >= 5;
        }
    }
    // Text left after the digits, or no digit at all (a bare "-" or "."), makes the text no
    // figure.
    if (i != t.size() || wholeDigits + fractionDigits == 0)
        return false;
    // Pads a short fraction: "3.5" gives 50 hundredths, then 350 in all.
    for (int d = fractionDigits; d < 2; ++d)
        fraction *= 10;
    std::int64_t value = whole * 100 + fraction + (roundUp ? 1 : 0);
    hundredths = negative ? -value : value;
    return true;
}

QString hundredthsText(std::int64_t hundredths)
{
    const bool negative = hundredths < 0;
    // The magnitude is negated in unsigned arithmetic, so even the most negative int64 has a
    // magnitude.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(hundredths) : std::uint64_t(hundredths);
    QString out = QString::number(magnitude / 100) + QLatin1Char('.')
        + QStringLiteral("%1").arg(qulonglong(magnitude % 100), 2, 10, QLatin1Char('0'));
    if (negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

void FigureSum::add(const QString &text)
{
    if (text.isEmpty())
        return;
    std::int64_t value = 0;
    if (!parseHundredths(text, value))
        value = std::llround(leadingNumber(text) * 100.0);
    m_hundredths += value;
    m_hasFigure = true;
}

QString FigureSum::text() const
{
    return hundredthsText(m_hundredths);
}

} // namespace kestrova

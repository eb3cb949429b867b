#pragma once

#include <QString>

#include <cstdint>

namespace kestrova {

// The exact sum of report figures as the grids show them ("1234.50", "-3.00",
// ""), kept in hundredths: adding the shown texts of thirty departments must
// give the total an accountant gets on paper, which a running double does not.
class FigureSum {
public:
    // Adds one cell text.  Empty text adds nothing and does not count as a
    // figure.  A text that is not a plain decimal number (no such text is
    // written by the report) is read by its leading number.
    void add(const QString &text);

    bool hasFigure() const { return m_hasFigure; }
    std::int64_t hundredths() const { return m_hundredths; }
    bool isZero() const { return m_hundredths == 0; }

    // The sum formatted "0.00": no digit grouping, "-" only below zero.
    QString text() const;

private:
    std::int64_t m_hundredths = 0;
    bool m_hasFigure = false;
};

// A plain decimal text ("-12.5", "3", "0.125") in hundredths, halves rounded
// away from zero as the report rounds; false when the text is not one.
bool parseHundredths(const QString &text, std::int64_t &hundredths);

// Hundredths as "0.00" text.
QString hundredthsText(std::int64_t hundredths);

} // namespace kestrova

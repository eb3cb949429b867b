/*
 * Turns a grid cell's text into the number a worksheet cell should hold, or leaves it as text.
 * classifyCellText tries a percent first (text ending in '%'), then a two-decimal amount, then an
 * ISO date, and numberXmlText renders the resulting double. Amounts are read digit by digit into
 * an exact count of hundredths, so no decimal rounding enters before the single final division.
 */
#include "core/workbook/CellText.h"

#include <QDate>
#include <QLocale>

namespace kestrova {

namespace {

bool isDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }

// Matches -?(0|[1-9][0-9]*)?\.[0-9][0-9] on text[from, to) and returns the value
// scaled by 100 as an exact integer (so "12.34" gives 1234).
bool parseTwoDecimal(const QString &text, qsizetype to, qint64 *hundredths)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < to && text.at(i) == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    const qsizetype intStart = i;
    while (i < to && isDigit(text.at(i)))
        ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits > 1 && text.at(intStart) == QLatin1Char('0'))
        return false; // "0101.00" is a code, not an amount
    // Exactly a point and two digits must remain, so "12.5" and "12" stay text; checking the
    // length first keeps every text.at call inside the range.
    if (to - i != 3 || text.at(i) != QLatin1Char('.') || !isDigit(text.at(i + 1))
        || !isDigit(text.at(i + 2)))
        return false;
    if (intDigits + 2 > 15)
        return false; // beyond a double's exact decimal digits
    qint64 value = 0;
    for (qsizetype k = intStart; k < intStart + intDigits; ++k)
        value = value * 10 + text.at(k).digitValue();
    // For "-3.00" value is 300 here, and hundredths becomes -300.
    value = value * 100 + text.at(i + 1).digitValue() * 10 + text.at(i + 2).digitValue();
    *hundredths = negative ? -value : value;
    return true;
}

bool parseIsoDate(const QString &text, QDate *date)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text.at(i)))
            return false;
    const QDate d(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    // QDate rejects days such as 2023-02-30, and days before 1900 stay text.
    if (!d.isValid() || d < QDate(1900, 1, 1))
        return false;
    *date = d;
    return true;
}

// Day serial as the spreadsheet counts it: 1900-01-01 is 1, and its phantom
// 1900-02-29 shifts every later day by one.
double daySerial(const QDate &date)
{
    // 1900-02-28 is 59 days after 1899-12-31; from March on the base moves back a day, so
    // 1900-03-01 is 61 and 60 is left for the phantom day.
    if (date < QDate(1900, 3, 1))
        return double(QDate(1899, 12, 31).daysTo(date));
    return double(QDate(1899, 12, 30).daysTo(date));
}

} // namespace

CellValue classifyCellText(const QString &text)
{
    CellValue value;
    if (text.isEmpty())
        return value;
    qint64 hundredths = 0;
    // A trailing '%' decides the case: the text is a percent or stays text, never an amount;
    // "25.00%" gives 2500 hundredths and so 0.25.
    if (text.endsWith(QLatin1Char('%'))) {
        if (parseTwoDecimal(text, text.size() - 1, &hundredths)) {
            value.kind = CellValue::Kind::Percent;
            value.number = double(hundredths) / 10000.0;
        }
        return value;
    }
    if (parseTwoDecimal(text, text.size(), &hundredths)) {
        value.kind = CellValue::Kind::Amount;
        value.number = double(hundredths) / 100.0;
        return value;
    }
    QDate date;
    if (parseIsoDate(text, &date)) {
        value.kind = CellValue::Kind::Date;
        value.number = daySerial(date);
    }
    return value;
}

QString numberXmlText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace kestrova

/*
 * Table-driven Qt tests pin down the number routines from NumberFormat.h. They cover reading the
 * leading decimal out of text, writing a double as plain decimal text with at most 15 significant
 * digits, formatting with fixed patterns, and rounding half to even on the decimal form. Each test
 * pairs a _data method, which adds named rows, with a method that fetches one row per run and
 * compares the routine's result to it. valueTextNumber is checked by comparing it with valueText's
 * text read back as a double.
 */
#include "core/formula/NumberFormat.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace kestrova;

class NumberFormatTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leadingNumberReadsTheLongestLeadingDecimal_data();
    void leadingNumberReadsTheLongestLeadingDecimal();
    void valueTextIsPlainDecimalWith15Digits_data();
    void valueTextIsPlainDecimalWith15Digits();
    void formatsRoundHalvesAwayFromZero_data();
    void formatsRoundHalvesAwayFromZero();
    void valueTextNumberIsWhatTheTextDenotes_data();
    void valueTextNumberIsWhatTheTextDenotes();
    void roundHalfEvenOnDecimalForm_data();
    void roundHalfEvenOnDecimalForm();
};

// Each row gives a text and the number leadingNumber should read from its start. Where no digit
// follows the optional sign and point, the result is 0, as for empty text, a lone sign or point,
// or text with no number at all.
void NumberFormatTest::leadingNumberReadsTheLongestLeadingDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("no number") << QStringLiteral("月度执行数") << 0.0;
    QTest::newRow("amount") << QStringLiteral("1234.50") << 1234.5;
    QTest::newRow("negative") << QStringLiteral("-3.00") << -3.0;
    QTest::newRow("plus sign") << QStringLiteral("+7") << 7.0;
    QTest::newRow("minus point five") << QStringLiteral("-.5") << -0.5;
    QTest::newRow("point five") << QStringLiteral(".50") << 0.5;
    // Reading stops at the first character that cannot continue the number. "1,234.00" gives 1
    // because a comma is not taken as a grouping mark, and "1.2.3" gives 1.2 because reading stops
    // at the second point.
    QTest::newRow("grouping comma stops") << QStringLiteral("1,234.00") << 1.0;
    QTest::newRow("second point stops") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("trailing text") << QStringLiteral("25.00%") << 25.0;
    QTest::newRow("leading blanks") << QStringLiteral("  42") << 42.0;
    QTest::newRow("sign alone") << QStringLiteral("-") << 0.0;
    QTest::newRow("point alone") << QStringLiteral(".") << 0.0;
    // Blanks are skipped only before the sign: "  42" reads 42, while "- 5" reads nothing and
    // gives 0.
    QTest::newRow("sign then blank") << QStringLiteral("- 5") << 0.0;
    // No exponent is recognised, so "1e5" stops after the 1.
    QTest::newRow("exponent not read") << QStringLiteral("1e5") << 1.0;
    QTest::newRow("trailing point") << QStringLiteral("12.") << 12.0;
    QTest::newRow("many digits") << QStringLiteral("123456789012345678") << 123456789012345678.0;
    QTest::newRow("tiny") << QStringLiteral("0.0000001") << 1e-7;
    // A run of 400 nines overflows the double range and must give infinity. A 1 after 400 zeros
    // past the point underflows to 0. Neither case is an error.
    QTest::newRow("huge") << QString(400, QLatin1Char('9')) << std::numeric_limits<double>::infinity();
    QTest::newRow("tiny beyond range") << (QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1")) << 0.0;
    // Only ASCII digits count, so full-width digits end the number before it starts, giving 0.
    QTest::newRow("full-width digit is no digit") << QStringLiteral("１２") << 0.0;
}

void NumberFormatTest::leadingNumberReadsTheLongestLeadingDecimal()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(leadingNumber(text), expected);
}

// valueText writes the plain decimal with at most 15 significant digits, no exponent and no
// trailing zeros. 1234567890123456 keeps 123456789012346 and pads it with a zero to
// 1234567890123460. 0.1 + 0.2, held as 0.30000000000000004, cuts to 0.300000000000000 and trims to
// "0.3".
void NumberFormatTest::valueTextIsPlainDecimalWith15Digits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    // Negative zero must print without a sign.
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
    QTest::newRow("one decimal") << 1234.5 << QStringLiteral("1234.5");
    QTest::newRow("whole") << -3.0 << QStringLiteral("-3");
    QTest::newRow("binary noise") << 0.1 + 0.2 << QStringLiteral("0.3");
    // Small and large values stay in positional form: 1e-7 is written as 0.0000001, and 1e20 as a
    // 1 followed by twenty zeros.
    QTest::newRow("small") << 1e-7 << QStringLiteral("0.0000001");
    QTest::newRow("negative small") << -0.25 << QStringLiteral("-0.25");
    QTest::newRow("large") << 1e20 << QStringLiteral("100000000000000000000");
    QTest::newRow("16 digits cut to 15") << 1234567890123456.0 << QStringLiteral("1234567890123460");
    QTest::newRow("15 digits kept") << 123456789012.345 << QStringLiteral("123456789012.345");
    QTest::newRow("17 digits rounded") << 0.12345678901234567 << QStringLiteral("0.123456789012346");
}

void NumberFormatTest::valueTextIsPlainDecimalWith15Digits()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(valueText(value), expected);
}

// Each row gives one value and its expected text under three columns. The test checks ZeroDot00
// and Hash0Dot00 against the same column, so those two patterns must agree. HashDot00 differs from
// them only by dropping the zero before the point when the magnitude is below 1.
void NumberFormatTest::formatsRoundHalvesAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("zeroDot00");
    QTest::addColumn<QString>("hashDot00");
    QTest::addColumn<QString>("percent");
    // The double nearest 2.675 lies just below it, yet 2.68 is expected, so halves are judged on
    // the decimal form rather than the binary one; 1.005 likewise gives 1.01. Percent multiplies
    // by 100 first, so 2.675 becomes 267.50%.
    QTest::newRow("2.675") << 2.675 << QStringLiteral("2.68") << QStringLiteral("2.68") << QStringLiteral("267.50%");
    QTest::newRow("1.005") << 1.005 << QStringLiteral("1.01") << QStringLiteral("1.01") << QStringLiteral("100.50%");
    QTest::newRow("-2.675") << -2.675 << QStringLiteral("-2.68") << QStringLiteral("-2.68") << QStringLiteral("-267.50%");
    QTest::newRow("113.5") << 113.5 << QStringLiteral("113.50") << QStringLiteral("113.50") << QStringLiteral("11350.00%");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.00") << QStringLiteral(".00") << QStringLiteral("0.00%");
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("0.00") << QStringLiteral(".00") << QStringLiteral("0.00%");
    // -0.004 rounds to zero at two places and shows no minus sign. As a percent it is -0.40, which
    // is large enough to keep its sign.
    QTest::newRow("rounds to negative zero") << -0.004 << QStringLiteral("0.00") << QStringLiteral(".00") << QStringLiteral("-0.40%");
    QTest::newRow("half") << 0.5 << QStringLiteral("0.50") << QStringLiteral(".50") << QStringLiteral("50.00%");
    QTest::newRow("minus quarter") << -0.25 << QStringLiteral("-0.25") << QStringLiteral("-.25") << QStringLiteral("-25.00%");
    // Rounding can add a digit: 999.995 carries to 1000.00, and 0.995 carries to 1.00.
    QTest::newRow("carry into new digit") << 999.995 << QStringLiteral("1000.00") << QStringLiteral("1000.00") << QStringLiteral("99999.50%");
    QTest::newRow("carry to one") << 0.995 << QStringLiteral("1.00") << QStringLiteral("1.00") << QStringLiteral("99.50%");
    QTest::newRow("1e-7") << 1e-7 << QStringLiteral("0.00") << QStringLiteral(".00") << QStringLiteral("0.00%");
    QTest::newRow("0.005") << 0.005 << QStringLiteral("0.01") << QStringLiteral(".01") << QStringLiteral("0.50%");
    QTest::newRow("ratio 50/200") << 50.0 / 200.0 << QStringLiteral("0.25") << QStringLiteral(".25") << QStringLiteral("25.00%");
    QTest::newRow("ratio 1/3") << 1.0 / 3.0 << QStringLiteral("0.33") << QStringLiteral(".33") << QStringLiteral("33.33%");
    QTest::newRow("large") << 1e20 << QStringLiteral("100000000000000000000.00") << QStringLiteral("100000000000000000000.00") << QStringLiteral("10000000000000000000000.00%");
    // Past 15 significant digits the value is cut before the pattern applies. 12345678901234.567
    // becomes 12345678901234.6 and prints as 12345678901234.60. Its percent, 1234567890123456.7,
    // becomes 1234567890123460.00%.
    QTest::newRow("16 digits") << 12345678901234.567 << QStringLiteral("12345678901234.60") << QStringLiteral("12345678901234.60") << QStringLiteral("1234567890123460.00%");
    // No pattern inserts thousands separators.
    QTest::newRow("no grouping") << 1234567.891 << QStringLiteral("1234567.89") << QStringLiteral("1234567.89") << QStringLiteral("123456789.10%");
}

void NumberFormatTest::formatsRoundHalvesAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(QString, zeroDot00);
    QFETCH(QString, hashDot00);
    QFETCH(QString, percent);
    QCOMPARE(formatNumber(value, NumberPattern::ZeroDot00), zeroDot00);
    QCOMPARE(formatNumber(value, NumberPattern::Hash0Dot00), zeroDot00);
    QCOMPARE(formatNumber(value, NumberPattern::HashDot00), hashDot00);
    QCOMPARE(formatNumber(value, NumberPattern::Percent), percent);
}

// valueTextNumber must give the double that valueText's text denotes when it is read back. The
// rows cover binary noise, 16- and 17-digit values, and tiny and very large magnitudes.
void NumberFormatTest::valueTextNumberIsWhatTheTextDenotes_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("amount") << 1234.5;
    QTest::newRow("cents") << 0.29;
    QTest::newRow("negative cents") << -20.07;
    QTest::newRow("binary noise") << 0.1 + 0.2;
    QTest::newRow("17 digits") << 0.12345678901234567;
    QTest::newRow("16 digits") << 1234567890123456.0;
    QTest::newRow("tiny") << 1e-7;
    QTest::newRow("large") << 9.87654321e200;
    QTest::newRow("largest amount of the fast path") << 99999999999.99;
}

void NumberFormatTest::valueTextNumberIsWhatTheTextDenotes()
{
    QFETCH(double, value);
    QCOMPARE(valueTextNumber(value), valueText(value).toDouble());
}

// roundDecimalHalfEven rounds to the given number of decimals, and an exact half goes to the even
// neighbour. So 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, and 0.5 gives 0.
void NumberFormatTest::roundHalfEvenOnDecimalForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.5") << 2.5 << 0 << 2.0;
    QTest::newRow("3.5") << 3.5 << 0 << 4.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
    QTest::newRow("0.5") << 0.5 << 0 << 0.0;
    // 2.675 to two places gives 2.68 because the digit before the half, 7, is odd. 0.285 gives
    // 0.28 because 8 is even. As with formatting, the halves are those of the decimal form.
    QTest::newRow("2.675 to 2") << 2.675 << 2 << 2.68;
    QTest::newRow("0.285 to 2") << 0.285 << 2 << 0.28;
    QTest::newRow("2.6751 to 2") << 2.6751 << 2 << 2.68;
    QTest::newRow("1.23456 to 3") << 1.23456 << 3 << 1.235;
    QTest::newRow("nothing to cut") << 1.25 << 5 << 1.25;
    // 9.995 carries through both places to 10. Asking for more decimals than the value has, as
    // with 1.25 to 5, leaves the value unchanged.
    QTest::newRow("carry") << 9.995 << 2 << 10.0;
    QTest::newRow("large whole") << 1e20 << 0 << 1e20;
}

void NumberFormatTest::roundHalfEvenOnDecimalForm()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    QCOMPARE(roundDecimalHalfEven(value, decimals), expected);
}

QTEST_APPLESS_MAIN(NumberFormatTest)
#include "tst_number_format.moc"

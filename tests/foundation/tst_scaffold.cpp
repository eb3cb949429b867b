/*
 * Checks small shared helpers: sqlEscape doubling single quotes, two fixed two-decimal number
 * patterns, the shortest text for a value, and reading the leading number from a string.
 */
#include "compute/NumberFormat.h"
#include "foundation/SqlQuote.h"

#include <QtTest>

using namespace kestrova;

class ScaffoldTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quotesAreDoubled() { QCOMPARE(sqlEscape(QStringLiteral("' or '1'='1")), QStringLiteral("'' or ''1''=''1")); }
    void formats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("zero");
        QTest::addColumn<QString>("hash");
        // 2.675, 1.005 and 99.995 are stored as doubles just below their halves, yet each must
        // round up, so formatNumber has to round as the decimal text reads.
        QTest::newRow("2.675") << 2.675 << "2.68" << "2.68";
        QTest::newRow("1.005") << 1.005 << "1.01" << "1.01";
        // HashDot00 drops a lone leading zero, so 0.5 gives .50 and -0.25 gives -.25, while
        // ZeroDot00 keeps it.
        QTest::newRow("0.5") << 0.5 << "0.50" << ".50";
        QTest::newRow("-0.25") << -0.25 << "-0.25" << "-.25";
        QTest::newRow("0") << 0.0 << "0.00" << ".00";
        QTest::newRow("113.5") << 113.5 << "113.50" << "113.50";
        QTest::newRow("-3") << -3.0 << "-3.00" << "-3.00";
        // -0.001 rounds to zero and must lose its minus sign in both patterns.
        QTest::newRow("-0.001") << -0.001 << "0.00" << ".00";
        QTest::newRow("99.995") << 99.995 << "100.00" << "100.00";
    }
    void formats()
    {
        QFETCH(double, value);
        QFETCH(QString, zero);
        QFETCH(QString, hash);
        QCOMPARE(formatNumber(value, NumberPattern::ZeroDot00), zero);
        QCOMPARE(formatNumber(value, NumberPattern::HashDot00), hash);
    }
    void valueTexts()
    {
        QCOMPARE(valueText(1234.5), QStringLiteral("1234.5"));
        QCOMPARE(valueText(0), QStringLiteral("0"));
        QCOMPARE(valueText(-3), QStringLiteral("-3"));
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet the text must read 0.3.
        QCOMPARE(valueText(0.1 + 0.2), QStringLiteral("0.3"));
        // Reading stops at the comma, so 1,234.00 gives 1; an empty string gives 0.
        QCOMPARE(leadingNumber(QStringLiteral("1,234.00")), 1.0);
        QCOMPARE(leadingNumber(QStringLiteral("-20.00")), -20.0);
        QCOMPARE(leadingNumber(QString()), 0.0);
    }
};

QTEST_GUILESS_MAIN(ScaffoldTest)
#include "tst_scaffold.moc"

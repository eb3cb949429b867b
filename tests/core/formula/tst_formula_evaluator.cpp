#include "core/formula/FormulaEvaluator.h"

#include <QTest>

using namespace kestrova;
using Kind = FormulaError::Kind;

// Registers the error kind with Qt's metatype system so it can serve as a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(FormulaError::Kind)

class FormulaEvaluatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void evaluatesArithmetic_data();
    void evaluatesArithmetic();
    void rejectsWhatCannotBeEvaluated_data();
    void rejectsWhatCannotBeEvaluated();
    void deepNestingIsAnErrorNotACrash();
    void longFlatExpressionsEvaluateWithoutRecursion();
    void compiledFormIsReusable();
    void errorsNameTheExpressionAndTheRow();
};

void FormulaEvaluatorTest::evaluatesArithmetic_data()
{
    // Each row pairs an expression with the double it must produce; QCOMPARE on doubles allows
    // only a tiny relative difference.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("expected");
    // Literals
    QTest::newRow("integer") << QStringLiteral("42") << 42.0;
    QTest::newRow("decimal") << QStringLiteral("20.5") << 20.5;
    QTest::newRow("leading point") << QStringLiteral(".5") << 0.5;
    QTest::newRow("trailing point") << QStringLiteral("2.") << 2.0;
    QTest::newRow("exponent") << QStringLiteral("1.5e3") << 1500.0;
    QTest::newRow("upper exponent with sign") << QStringLiteral("25E-2") << 0.25;
    QTest::newRow("exponent plus") << QStringLiteral("2e+2") << 200.0;
    // A literal too small for a double becomes 0 rather than an error, unlike 1e400, which the
    // error table expects to overflow.
    QTest::newRow("underflowing literal") << QStringLiteral("1e-400") << 0.0;
    QTest::newRow("blanks and tabs") << QStringLiteral(" 1 +\t2 ") << 3.0;
    // The worked example after substitution and its relatives
    QTest::newRow("worked example") << QStringLiteral("100+20.5-7") << 113.5;
    // Every minus after the first operator is a unary sign, so 100--20 is 100-(-20)=120 and 5---2
    // is 5-(-(-2))=3.
    QTest::newRow("double minus") << QStringLiteral("100--20") << 120.0;
    QTest::newRow("plus minus") << QStringLiteral("100+-20") << 80.0;
    QTest::newRow("times negative") << QStringLiteral("100*-2") << -200.0;
    QTest::newRow("triple minus") << QStringLiteral("5---2") << 3.0;
    QTest::newRow("unary plus") << QStringLiteral("+5") << 5.0;
    // Precedence and associativity
    QTest::newRow("mul before add") << QStringLiteral("2+3*4") << 14.0;
    QTest::newRow("left to right minus") << QStringLiteral("10-4-3") << 3.0;
    QTest::newRow("left to right divide") << QStringLiteral("100/10/5") << 2.0;
    // ^ groups left to right here: 2^3^2 is (2^3)^2=64, not 2^9=512.
    QTest::newRow("power left assoc") << QStringLiteral("2^3^2") << 64.0;
    // The leading minus binds looser than ^, so -2^2 is -(2^2)=-4, while a sign right after ^
    // belongs to the exponent: 2^-1^2 is (2^-1)^2=0.25.
    QTest::newRow("power before unary minus") << QStringLiteral("-2^2") << -4.0;
    QTest::newRow("parenthesised negative power") << QStringLiteral("(-2)^2") << 4.0;
    QTest::newRow("negative exponent") << QStringLiteral("2^-1") << 0.5;
    QTest::newRow("negative exponent then power") << QStringLiteral("2^-1^2") << 0.25;
    QTest::newRow("unary minus before mul") << QStringLiteral("-2*3") << -6.0;
    QTest::newRow("power before mul") << QStringLiteral("2*3^2") << 18.0;
    QTest::newRow("mul before intdiv") << QStringLiteral("7\\2*2") << 1.0;
    QTest::newRow("intdiv before mod") << QStringLiteral("7 Mod 5\\2") << 1.0;
    QTest::newRow("mod before add") << QStringLiteral("1+7 Mod 4") << 4.0;
    QTest::newRow("mod before minus") << QStringLiteral("10-7 mod 4") << 7.0;
    QTest::newRow("parentheses") << QStringLiteral("(1+2)*(3+4)") << 21.0;
    QTest::newRow("ratio in parentheses") << QStringLiteral("(10+11)*0.5") << 10.5;
    // \ and Mod round their operands first, halves to even
    QTest::newRow("intdiv truncates") << QStringLiteral("7\\2") << 3.0;
    QTest::newRow("intdiv negative truncates") << QStringLiteral("-7\\2") << -3.0;
    QTest::newRow("intdiv rounds 2.5 down") << QStringLiteral("2.5\\1") << 2.0;
    QTest::newRow("intdiv rounds 3.5 up") << QStringLiteral("3.5\\1") << 4.0;
    QTest::newRow("intdiv divisor rounds") << QStringLiteral("10\\2.5") << 5.0;
    QTest::newRow("intdiv 5.6 by 1.4") << QStringLiteral("5.6\\1.4") << 6.0;
    QTest::newRow("mod") << QStringLiteral("10 Mod 3") << 1.0;
    // Mod takes the sign of the dividend, and 10.5 Mod 3.5 rounds to 10 Mod 4=2; the keyword
    // matches in any letter case and needs no blank after a number.
    QTest::newRow("mod sign of dividend") << QStringLiteral("-10 Mod 3") << -1.0;
    QTest::newRow("mod rounds operands") << QStringLiteral("10.5 Mod 3.5") << 2.0;
    QTest::newRow("mod upper case") << QStringLiteral("7MOD 4") << 3.0;
    // Functions, any letter case
    QTest::newRow("Abs") << QStringLiteral("Abs(-3)") << 3.0;
    // Int rounds toward minus infinity and Fix toward zero, so they differ only on negative
    // fractions: -3 against -2.
    QTest::newRow("Int floors") << QStringLiteral("Int(-2.5)") << -3.0;
    QTest::newRow("Fix truncates") << QStringLiteral("Fix(-2.5)") << -2.0;
    // Sgn gives -1, 0 or 1, so the sum is -1+0*10+1*100=99.
    QTest::newRow("Sgn") << QStringLiteral("Sgn(-0.1)+Sgn(0)*10+Sgn(5)*100") << 99.0;
    QTest::newRow("Sqr") << QStringLiteral("sqr(16)") << 4.0;
    QTest::newRow("Round half to even") << QStringLiteral("Round(2.5)+round(3.5)") << 6.0;
    // With a places argument, the expected values treat 2.675 and 0.285 as exact decimal halves
    // and round each to the even hundredth, giving 2.68 and 0.28.
    QTest::newRow("Round decimals") << QStringLiteral("Round(2.675, 2)") << 2.68;
    QTest::newRow("Round tie to even decimals") << QStringLiteral("Round(0.285,2)") << 0.28;
    QTest::newRow("CDbl") << QStringLiteral("CDBL(1.25)") << 1.25;
    // CLng and CInt also round halves to even: 2+(-4)=-2 and 0+2=2.
    QTest::newRow("CLng banker") << QStringLiteral("CLng(2.5)+clng(-3.5)") << -2.0;
    QTest::newRow("CInt banker") << QStringLiteral("CInt(0.5)+CInt(1.5)") << 2.0;
    QTest::newRow("blank before argument list") << QStringLiteral("Abs (-1)") << 1.0;
    // A call binds tighter than ^, which binds tighter than the leading minus: -(Abs(-2)^2)=-4.
    QTest::newRow("power of function") << QStringLiteral("-Abs(-2)^2") << -4.0;
    QTest::newRow("nested functions") << QStringLiteral("Int(Sqr(Abs(-17)))") << 4.0;
    QTest::newRow("zero to zero") << QStringLiteral("0^0") << 1.0;
    // Together with the sign-bit check in evaluatesArithmetic, this row requires -0 to come out as
    // +0.
    QTest::newRow("negative zero is zero") << QStringLiteral("-0") << 0.0;
}

void FormulaEvaluatorTest::evaluatesArithmetic()
{
    QFETCH(QString, expression);
    QFETCH(double, expected);
    const double value = evaluateExpression(expression);
    QCOMPARE(value, expected);
    // QCOMPARE treats -0.0 and 0.0 as equal, so the sign bit is checked separately to rule out a
    // negative zero result.
    QVERIFY(!std::signbit(value) || value != 0.0);
}

void FormulaEvaluatorTest::rejectsWhatCannotBeEvaluated_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<FormulaError::Kind>("kind");
    // Every row must throw; empty and blank input are syntax errors rather than a value of 0.
    QTest::newRow("empty") << QString() << Kind::Syntax;
    QTest::newRow("blank") << QStringLiteral("  ") << Kind::Syntax;
    QTest::newRow("dangling operator") << QStringLiteral("1+") << Kind::Syntax;
    QTest::newRow("two numbers") << QStringLiteral("1 2") << Kind::Syntax;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << Kind::Syntax;
    QTest::newRow("open parenthesis") << QStringLiteral("(1+2") << Kind::Syntax;
    QTest::newRow("close parenthesis") << QStringLiteral("1+2)") << Kind::Syntax;
    QTest::newRow("empty parentheses") << QStringLiteral("()") << Kind::Syntax;
    QTest::newRow("exponent without digits") << QStringLiteral("2E+") << Kind::Syntax;
    QTest::newRow("lone point") << QStringLiteral(".") << Kind::Syntax;
    // Operators outside the arithmetic set, such as & and =, the full-width plus sign, and a comma
    // outside an argument list are all syntax errors.
    QTest::newRow("string concatenation") << QStringLiteral("1&2") << Kind::Syntax;
    QTest::newRow("comparison") << QStringLiteral("1=1") << Kind::Syntax;
    QTest::newRow("full-width plus") << QStringLiteral("1＋2") << Kind::Syntax;
    QTest::newRow("comma outside call") << QStringLiteral("1,2") << Kind::Syntax;
    // An identifier that is not a known function is UnknownName, whether used as a variable or as
    // a call.
    QTest::newRow("unknown name") << QStringLiteral("x+1") << Kind::UnknownName;
    QTest::newRow("unknown function") << QStringLiteral("Log(1)") << Kind::UnknownName;
    // A function name without parentheses fails on argument count, not syntax; Round accepts at
    // most two arguments.
    QTest::newRow("function without arguments") << QStringLiteral("Abs") << Kind::ArgumentCount;
    QTest::newRow("too many arguments") << QStringLiteral("Abs(1,2)") << Kind::ArgumentCount;
    QTest::newRow("Round with three") << QStringLiteral("Round(1,2,3)") << Kind::ArgumentCount;
    QTest::newRow("division by zero") << QStringLiteral("1/0") << Kind::DivisionByZero;
    QTest::newRow("zero by zero") << QStringLiteral("0/0") << Kind::DivisionByZero;
    QTest::newRow("intdiv by zero") << QStringLiteral("1\\0") << Kind::DivisionByZero;
    // The divisor is rounded before the zero test, so 1\0.4 divides by 0; 0^-1 is reported as
    // division by zero rather than infinity.
    QTest::newRow("intdiv by rounded zero") << QStringLiteral("1\\0.4") << Kind::DivisionByZero;
    QTest::newRow("mod by zero") << QStringLiteral("5 Mod 0") << Kind::DivisionByZero;
    QTest::newRow("zero to negative power") << QStringLiteral("0^-1") << Kind::DivisionByZero;
    // Any result beyond the double range is Overflow rather than infinity; \, Mod, CLng and CInt
    // also reject values outside the 32-bit Long or 16-bit Integer range after rounding, e.g.
    // CLng(2147483647.5) rounds to 2147483648.
    QTest::newRow("literal too large") << QStringLiteral("1e400") << Kind::Overflow;
    QTest::newRow("product too large") << QStringLiteral("1e200*1e200") << Kind::Overflow;
    QTest::newRow("power too large") << QStringLiteral("10^400") << Kind::Overflow;
    QTest::newRow("intdiv beyond long") << QStringLiteral("3e9\\2") << Kind::Overflow;
    QTest::newRow("mod beyond long") << QStringLiteral("2147483648 Mod 2") << Kind::Overflow;
    QTest::newRow("CLng beyond long") << QStringLiteral("CLng(2147483647.5)") << Kind::Overflow;
    QTest::newRow("CInt beyond integer") << QStringLiteral("CInt(32767.5)") << Kind::Overflow;
    // -2147483648\-1 would be 2147483648, one past the largest Long.
    QTest::newRow("smallest long by -1") << QStringLiteral("-2147483648\\-1") << Kind::Overflow;
    // A negative base with a fractional exponent has no real result, so it is InvalidArgument, as
    // are Sqr of a negative and negative Round places.
    QTest::newRow("Sqr of negative") << QStringLiteral("Sqr(-1)") << Kind::InvalidArgument;
    QTest::newRow("root of negative") << QStringLiteral("(-8)^(1/3)") << Kind::InvalidArgument;
    QTest::newRow("Round negative places") << QStringLiteral("Round(1.5,-1)") << Kind::InvalidArgument;
    // 5000 unary minus signs exceed the depth limit even though the expression contains no
    // parentheses.
    QTest::newRow("long sign chain") << QString(5000, QLatin1Char('-')) + QStringLiteral("1") << Kind::TooDeep;
}

void FormulaEvaluatorTest::rejectsWhatCannotBeEvaluated()
{
    QFETCH(QString, expression);
    QFETCH(FormulaError::Kind, kind);
    try {
        const double value = evaluateExpression(expression);
        // Reaching QFAIL means the expression evaluated; the value is printed to show what it
        // gave.
        QFAIL(qPrintable(QStringLiteral("evaluated to %1").arg(value)));
    } catch (const FormulaError &e) {
        QCOMPARE(e.kind(), kind);
        // An error from evaluateExpression carries the expression exactly as given, a non-empty
        // reason and row -1, meaning it is not tied to any grid row.
        QCOMPARE(e.expression(), expression);
        QVERIFY(!e.reason().isEmpty());
        QCOMPARE(e.row(), -1);
    }
}

void FormulaEvaluatorTest::deepNestingIsAnErrorNotACrash()
{
    // Both 10000 and 100000 nested parentheses must raise TooDeep instead of exhausting the stack.
    for (int depth : {10000, 100000}) {
        const QString text = QString(depth, QLatin1Char('(')) + QStringLiteral("1") + QString(depth, QLatin1Char(')'));
        QVERIFY_THROWS_EXCEPTION(FormulaError, evaluateExpression(text));
        // QVERIFY_THROWS_EXCEPTION does not hand back the exception, so the expression is
        // evaluated again to inspect its kind.
        try {
            evaluateExpression(text);
        } catch (const FormulaError &e) {
            QCOMPARE(e.kind(), Kind::TooDeep);
        }
    }
    // Exactly MaxExpressionDepth pairs of parentheses are still accepted, so the limit is
    // inclusive.
    const QString allowed = QString(MaxExpressionDepth, QLatin1Char('(')) + QStringLiteral("1")
                            + QString(MaxExpressionDepth, QLatin1Char(')'));
    QCOMPARE(evaluateExpression(allowed), 1.0);
    // Nesting through function calls counts toward the same limit as bare parentheses.
    const QString calls = QString("abs(").repeated(10000) + QStringLiteral("1") + QString(10000, QLatin1Char(')'));
    QVERIFY_THROWS_EXCEPTION(FormulaError, evaluateExpression(calls));
}

void FormulaEvaluatorTest::longFlatExpressionsEvaluateWithoutRecursion()
{
    // Long chains build a postfix program, not a deep tree.
    const QString sum = QStringLiteral("1") + QStringLiteral("+1").repeated(200000);
    // 1 plus 200000 ones gives 200001, and 1 raised to 1 a hundred thousand times stays 1.
    QCOMPARE(evaluateExpression(sum), 200001.0);
    const QString powers = QStringLiteral("1") + QStringLiteral("^1").repeated(100000);
    QCOMPARE(evaluateExpression(powers), 1.0);
}

void FormulaEvaluatorTest::compiledFormIsReusable()
{
    // compile parses once; evaluate works on a const object and returns the same value on each
    // call: (100+20.5-7)*2=227.
    const CompiledExpression e = CompiledExpression::compile(QStringLiteral("(100+20.5-7)*2"));
    QCOMPARE(e.evaluate(), 227.0);
    QCOMPARE(e.evaluate(), 227.0);
    QCOMPARE(e.text(), QStringLiteral("(100+20.5-7)*2"));
    // 1/(2-2) compiles without error because the divisor is only known once evaluated, and each
    // evaluate call throws.
    const CompiledExpression failing = CompiledExpression::compile(QStringLiteral("1/(2-2)"));
    QVERIFY_THROWS_EXCEPTION(FormulaError, failing.evaluate());
    QVERIFY_THROWS_EXCEPTION(FormulaError, failing.evaluate());
}

void FormulaEvaluatorTest::errorsNameTheExpressionAndTheRow()
{
    try {
        evaluateExpression(QStringLiteral("100/0"));
        QFAIL("no error");
    } catch (const FormulaError &e) {
        // message() contains both the expression and the division-by-zero reason text.
        QVERIFY(e.message().contains(QStringLiteral("100/0")));
        QVERIFY(e.message().contains(QStringLiteral("除数为零")));
        // atRow returns an error with the grid row and stored formula attached and the kind kept;
        // what() then gives UTF-8 text naming the row, the formula and the expression.
        const FormulaError located = e.atRow(7, QStringLiteral("R3E/R4E"));
        QCOMPARE(located.row(), 7);
        QCOMPARE(located.formula(), QStringLiteral("R3E/R4E"));
        QCOMPARE(located.kind(), Kind::DivisionByZero);
        const QString message = QString::fromUtf8(located.what());
        QVERIFY(message.contains(QStringLiteral("第7行")));
        QVERIFY(message.contains(QStringLiteral("R3E/R4E")));
        QVERIFY(message.contains(QStringLiteral("100/0")));
    }
}

// QTEST_APPLESS_MAIN creates no QApplication, so these tests need no GUI objects or event loop.
QTEST_APPLESS_MAIN(FormulaEvaluatorTest)
#include "tst_formula_evaluator.moc"

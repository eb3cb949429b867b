/*
 * Compiles an arithmetic expression text in three steps and runs it: tokenize splits the text,
 * Parser turns the tokens into postfix instructions by recursive descent, and evaluate runs them
 * on a value stack with no recursion. While parsing, Parser records the deepest stack height the
 * program reaches, and evaluate sizes its stack from that. Every failure is thrown as a
 * FormulaError holding kind, reason and expression. atRow and countedInFormula copy an error and
 * attach a grid row or renumber its character position against the formula as stored.
 */
#include "core/formula/FormulaEvaluator.h"

#include "core/formula/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kestrova {

namespace {

// Long texts are cut in messages: a message box must stay readable.
QString shortened(const QString &text)
{
    // A 200-character text shows as its first 160 characters and an ellipsis.
    constexpr int limit = 160;
    return text.size() <= limit ? text : text.left(limit) + QStringLiteral("…");
}

QString composeMessage(const QString &reason, const QString &expression, int row,
                       const QString &formula)
{
    // There are three forms. With no row and no separate formula, only the expression is named.
    // With no row but a formula that differs, the formula comes first and the expression follows.
    // With a row, the row and formula are named, and the expression is added only when it differs
    // from the formula.
    if (row < 0 && (formula.isEmpty() || formula == expression))
        return QStringLiteral("表达式“%1”无法计算：%2").arg(shortened(expression), reason);
    if (row < 0)
        return QStringLiteral("公式“%1”无法计算：%2（表达式“%3”）")
            .arg(shortened(formula), reason, shortened(expression));
    QString text = QStringLiteral("第%1行的公式“%2”无法计算：%3")
                       .arg(row)
                       .arg(shortened(formula), reason);
    if (!expression.isEmpty() && expression != formula)
        text += QStringLiteral("（表达式“%1”）").arg(shortened(expression));
    return text;
}

bool isIdentifierStart(QChar c)
{
    // Only ASCII letters start a name, so any other letter falls through to the unknown-character
    // error in tokenize.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

using Token = CompiledExpression::Token;
using Op = CompiledExpression::Op;
using Kind = FormulaError::Kind;

// Halves to even on the binary value, as the language's integer conversions do.
double roundHalfEven(double x)
{
    const double lower = std::floor(x);
    const double diff = x - lower;
    // The tie test is exact on the binary value. 2.5 gives lower 2, diff 0.5 and even 2, so 2. 3.5
    // gives 4. -2.5 gives lower -3, fmod -1, so -2.
    if (diff > 0.5)
        return lower + 1.0;
    if (diff < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

struct FunctionInfo {
    const char *name;
    Op op;
    int minArgs;
    int maxArgs;
};

// Each entry gives the allowed argument counts. Round takes one or two arguments, and call()
// switches it to Round2 when there are two.
constexpr FunctionInfo functions[] = {
    {"abs", Op::Abs, 1, 1},   {"int", Op::Int, 1, 1},   {"fix", Op::Fix, 1, 1},
    {"sgn", Op::Sgn, 1, 1},   {"sqr", Op::Sqr, 1, 1},   {"round", Op::Round1, 1, 2},
    {"cdbl", Op::CDbl, 1, 1}, {"clng", Op::CLng, 1, 1}, {"cint", Op::CInt, 1, 1},
};

const FunctionInfo *findFunction(const QString &name)
{
    for (const FunctionInfo &f : functions)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Recursive descent over the token stream, emitting postfix code.  Every
// level of nesting (parenthesis, sign, function call) is counted so that a
// hostile text cannot exhaust the stack.
class Parser {
public:
    Parser(const std::vector<Token> &tokens, const QString &text)
        : m_tokens(tokens), m_text(text)
    {
    }

    // Instructions are appended in postfix order. maxStack is the highest value-stack height the
    // program reaches, and evaluate uses it to size its stack.
    std::vector<CompiledExpression::Instruction> program;
    int maxStack = 0;

    void parse()
    {
        // A stream holding only End is rejected before any rule runs.
        if (peek().type == Token::End)
            fail(Kind::Syntax, QStringLiteral("表达式为空"));
        addSub();
        // Tokens left over after a complete expression are reported at the first of them: "1 2"
        // fails at its third character.
        if (peek().type != Token::End)
            unexpected();
    }

private:
    // The stream must end with End. No rule consumes End, because every next() follows a type
    // check, so m_pos stays in range.
    const Token &peek() const { return m_tokens[m_pos]; }
    const Token &next() { return m_tokens[m_pos++]; }

    [[noreturn]] void fail(Kind kind, const QString &reason) const
    {
        throw FormulaError(kind, reason, m_text);
    }

    [[noreturn]] void unexpected() const
    {
        const Token &t = peek();
        if (t.type == Token::End)
            fail(Kind::Syntax, QStringLiteral("表达式不完整"));
        throw FormulaError::atCharacter(Kind::Syntax, t.position, QStringLiteral("处有多余或不该出现的内容"), m_text);
    }

    // Tracks the stack height each instruction leaves. Push and PushSlot add one, and binary
    // operators and Round2 remove one. Negate and the one-argument functions leave it as it is.
    // "1+2*3" reaches 3.
    void emit(Op op, double operand = 0.0)
    {
        program.push_back({op, operand});
        switch (op) {
        case Op::Push:
        case Op::PushSlot:
            ++m_stack;
            break;
        case Op::Add: case Op::Subtract: case Op::Multiply: case Op::Divide:
        case Op::IntDivide: case Op::Modulo: case Op::Power: case Op::Round2:
            --m_stack;
            break;
        default:
            break;
        }
        if (m_stack > maxStack)
            maxStack = m_stack;
    }

    // Only self-recursive constructs take a guard: signs, parentheses and argument lists. Binary
    // operators loop instead of recursing, so long chains such as "1+1+…" cost no depth.
    struct DepthGuard {
        explicit DepthGuard(Parser &p) : parser(p)
        {
            if (++parser.m_depth > MaxExpressionDepth)
                parser.fail(Kind::TooDeep, QStringLiteral("嵌套层数超过%1层").arg(MaxExpressionDepth));
        }
        ~DepthGuard() { --parser.m_depth; }
        Parser &parser;
    };

    // The chain runs from weakest to strongest: addSub, modulo, intDivide, mulDiv, unary, power.
    // The loops make each level left-associative, so "8-3-2" emits 8 3 - 2 - and gives 3.
    void addSub()
    {
        modulo();
        for (;;) {
            const auto type = peek().type;
            if (type != Token::Plus && type != Token::Minus)
                return;
            next();
            modulo();
            emit(type == Token::Plus ? Op::Add : Op::Subtract);
        }
    }

    void modulo()
    {
        intDivide();
        while (peek().type == Token::Mod) {
            next();
            intDivide();
            emit(Op::Modulo);
        }
    }

    void intDivide()
    {
        mulDiv();
        while (peek().type == Token::Backslash) {
            next();
            mulDiv();
            emit(Op::IntDivide);
        }
    }

    void mulDiv()
    {
        unary();
        for (;;) {
            const auto type = peek().type;
            if (type != Token::Star && type != Token::Slash)
                return;
            next();
            unary();
            emit(type == Token::Star ? Op::Multiply : Op::Divide);
        }
    }

    // Signs bind more weakly than ^: -2^2 is -(2^2).
    void unary()
    {
        // A unary + emits nothing. "--2" becomes Negate(Negate(2)).
        const auto type = peek().type;
        if (type == Token::Minus || type == Token::Plus) {
            DepthGuard guard(*this);
            next();
            unary();
            if (type == Token::Minus)
                emit(Op::Negate);
            return;
        }
        power();
    }

    // ^ is left-associative; its right operand may carry its own signs (2^-1).
    void power()
    {
        // The loop makes "2^3^2" evaluate as (2^3)^2, which is 64.
        primary();
        while (peek().type == Token::Caret) {
            next();
            // The right operand takes only signs and a primary, so in 2^-1^2 the second ^ is
            // handled by this loop and the result is (2^-1)^2.
            signedPrimary();
            emit(Op::Power);
        }
    }

    void signedPrimary()
    {
        const auto type = peek().type;
        if (type == Token::Minus || type == Token::Plus) {
            DepthGuard guard(*this);
            next();
            signedPrimary();
            if (type == Token::Minus)
                emit(Op::Negate);
            return;
        }
        primary();
    }

    void primary()
    {
        const Token &t = peek();
        switch (t.type) {
        case Token::Number:
            next();
            emit(Op::Push, t.number);
            return;
        case Token::Slot:
            next();
            emit(Op::PushSlot, t.number);
            return;
        case Token::LeftParen: {
            // A parenthesis restarts at the weakest level, so anything may stand inside it.
            DepthGuard guard(*this);
            next();
            addSub();
            if (peek().type != Token::RightParen)
                fail(Kind::Syntax, QStringLiteral("缺少右括号“)”"));
            next();
            return;
        }
        case Token::Name:
            call();
            return;
        default:
            unexpected();
        }
    }

    void call()
    {
        const Token &nameToken = next();
        // An unknown name fails before its arguments are parsed.
        const FunctionInfo *f = findFunction(nameToken.name);
        if (!f)
            fail(Kind::UnknownName, QStringLiteral("不认识的名称“%1”").arg(shortened(nameToken.name)));
        const QString name = nameToken.name;
        int args = 0;
        // A name with no parentheses, like "abs", and an empty list like "Abs()" both count zero
        // arguments. Every function needs at least one, so both fail the count check.
        if (peek().type == Token::LeftParen) {
            DepthGuard guard(*this);
            next();
            if (peek().type != Token::RightParen) {
                for (;;) {
                    addSub();
                    ++args;
                    if (peek().type != Token::Comma)
                        break;
                    next();
                }
            }
            if (peek().type != Token::RightParen)
                fail(Kind::Syntax, QStringLiteral("缺少右括号“)”"));
            next();
        }
        if (args < f->minArgs || args > f->maxArgs)
            fail(Kind::ArgumentCount, QStringLiteral("函数 %1 的参数个数不对").arg(name));
        // Round with two arguments becomes Round2, which pops the decimals.
        emit(f->op == Op::Round1 && args == 2 ? Op::Round2 : f->op);
    }

    // These are references to the caller's tokens and text, so a Parser must not outlive them.
    // compileTokens keeps its Parser local.
    const std::vector<Token> &m_tokens;
    const QString &m_text;
    std::size_t m_pos = 0;
    int m_depth = 0;
    int m_stack = 0;
};

// Reads a number literal starting at `i`; `i` ends after it.
double readNumber(const QString &text, int &i, const QString &expression)
{
    // Copies the digits, the point and the exponent into an ASCII string for from_chars. The
    // counters below estimate the decimal magnitude in case from_chars reports the value out of
    // range.
    const int n = int(text.size());
    std::string literal;
    int digits = 0;
    bool nonZero = false;
    int intDigits = 0; // significant digits before the point
    int leadingFractionZeros = 0;
    bool inFraction = false;
    while (i < n) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            ++digits;
            if (c != QLatin1Char('0'))
                nonZero = true;
            // intDigits counts from the first nonzero digit before the point: "0012.5" gives 2.
            // leadingFractionZeros counts zeros after the point before any nonzero digit: "0.0003"
            // gives 3.
            if (!inFraction && nonZero)
                ++intDigits;
            if (inFraction && !nonZero)
                ++leadingFractionZeros;
        } else if (c == QLatin1Char('.') && !inFraction) {
            // A second point ends the number, so "1.2.3" reads 1.2 and then .3, and the parser
            // rejects the two numbers in a row.
            inFraction = true;
        } else {
            break;
        }
        literal.push_back(char(c.unicode()));
        ++i;
    }
    long long exponent = 0;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-'))) {
            negativeExponent = text.at(j) == QLatin1Char('-');
            ++j;
        }
        // A sign must be followed by at least one digit. The message quotes the number from its
        // start through the sign.
        if (j >= n || !isDigit(text.at(j)))
            throw FormulaError(Kind::Syntax, QStringLiteral("数字“%1”的指数不完整").arg(shortened(text.mid(i - int(literal.size()), j - i + int(literal.size())))), expression);
        literal.push_back('e');
        if (negativeExponent)
            literal.push_back('-');
        while (j < n && isDigit(text.at(j))) {
            literal.push_back(char(text.at(j).unicode()));
            // The magnitude estimate stops growing once it reaches 100000, which is enough to
            // decide the overflow test. The literal still keeps every exponent digit.
            if (exponent < 100000)
                exponent = exponent * 10 + (text.at(j).unicode() - '0');
            ++j;
        }
        if (negativeExponent)
            exponent = -exponent;
        i = j;
    }
    // A lone "." or ".e5" has no digits.
    if (digits == 0)
        throw FormulaError(Kind::Syntax, QStringLiteral("“.”后缺少数字"), expression);
    double value = 0.0;
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small underflows to 0 as the language does; too large is an overflow.
        const long long magnitude = nonZero ? (intDigits > 0 ? intDigits : -leadingFractionZeros) + exponent : -1;
        if (magnitude > 0)
            throw FormulaError(Kind::Overflow, QStringLiteral("数字超出范围"), expression);
        value = 0.0;
    } else if (result.ec != std::errc() || result.ptr != literal.data() + literal.size()) {
        throw FormulaError(Kind::Syntax, QStringLiteral("数字格式不正确"), expression);
    }
    if (!std::isfinite(value))
        throw FormulaError(Kind::Overflow, QStringLiteral("数字超出范围"), expression);
    return value;
}

void checkLongRange(double v, const CompiledExpression &e)
{
    // This is the signed 32-bit range. NaN also fails, because both comparisons are false.
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        throw FormulaError(Kind::Overflow, QStringLiteral("数值溢出"), e.text());
}

} // namespace

// The message is composed once, for runtime_error. The parts are kept so that atRow and
// countedInFormula can rebuild it.
FormulaError::FormulaError(Kind kind, const QString &reason, const QString &expression, int row,
                           const QString &formula)
    : std::runtime_error(composeMessage(reason, expression, row, formula).toStdString()),
      m_kind(kind), m_reason(reason), m_expression(expression), m_row(row), m_formula(formula)
{
}

FormulaError FormulaError::atCharacter(Kind kind, int position, const QString &what, const QString &expression)
{
    // Position 4 gives "第5个字符". The text after that count is kept in m_what so the count can be
    // replaced later.
    FormulaError e(kind, QStringLiteral("第%1个字符").arg(position + 1) + what, expression);
    e.m_position = position;
    e.m_what = what;
    return e;
}

FormulaError FormulaError::atRow(int row, const QString &formula) const
{
    FormulaError e(m_kind, m_reason, m_expression, row, formula);
    e.m_position = m_position;
    e.m_what = m_what;
    return e;
}

FormulaError FormulaError::countedInFormula(const QString &formula, int formulaPosition) const
{
    // Without a character position, only the formula is attached. With one, the reason is
    // renumbered: an error found at formula offset 2 reads "第3个字符".
    if (m_position < 0)
        return FormulaError(m_kind, m_reason, m_expression, m_row, formula);
    FormulaError e(m_kind, QStringLiteral("第%1个字符").arg(formulaPosition + 1) + m_what, m_expression, m_row,
                   formula);
    e.m_position = formulaPosition;
    e.m_what = m_what;
    return e;
}

std::vector<Token> CompiledExpression::tokenize(const QString &text)
{
    std::vector<Token> tokens;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        // Only spaces and tabs separate tokens.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            ++i;
            continue;
        }
        Token t;
        t.position = i;
        if (isDigit(c) || c == QLatin1Char('.')) {
            t.type = Token::Number;
            t.number = readNumber(text, i, text);
            tokens.push_back(std::move(t));
            continue;
        }
        if (isIdentifierStart(c)) {
            const int start = i;
            while (i < n && isIdentifierPart(text.at(i)))
                ++i;
            t.name = text.mid(start, i - start);
            // "mod" in any letter case is the operator, not a name.
            if (t.name.compare(QLatin1String("mod"), Qt::CaseInsensitive) == 0)
                t.type = Token::Mod;
            else
                t.type = Token::Name;
            tokens.push_back(std::move(t));
            continue;
        }
        switch (c.unicode()) {
        case '+': t.type = Token::Plus; break;
        case '-': t.type = Token::Minus; break;
        case '*': t.type = Token::Star; break;
        case '/': t.type = Token::Slash; break;
        case '\\': t.type = Token::Backslash; break;
        case '^': t.type = Token::Caret; break;
        case '(': t.type = Token::LeftParen; break;
        case ')': t.type = Token::RightParen; break;
        case ',': t.type = Token::Comma; break;
        default: {
            // A character that cannot be printed is shown as U+ and four hex digits.
            const QString shown = c.isPrint() ? QString(c) : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            throw FormulaError::atCharacter(Kind::Syntax, i, QStringLiteral("“%1”不能用在公式中").arg(shown), text);
        }
        }
        // Only the one-character tokens advance here; numbers and names have already moved i past
        // themselves.
        ++i;
        tokens.push_back(std::move(t));
    }
    Token end;
    end.type = Token::End;
    // End sits at the text's length, so an "incomplete" error points just past the last character.
    end.position = n;
    tokens.push_back(std::move(end));
    return tokens;
}

// The tokens may already hold Slot tokens. slotCount is only stored, and evaluate checks slot
// indexes against the span it is given.
CompiledExpression CompiledExpression::compileTokens(const std::vector<Token> &tokens, const QString &text,
                                                     int slotCount)
{
    Parser parser(tokens, text);
    parser.parse();
    CompiledExpression e;
    e.m_program = std::move(parser.program);
    e.m_maxStack = parser.maxStack;
    e.m_slotCount = slotCount;
    e.m_text = text;
    return e;
}

CompiledExpression CompiledExpression::compile(const QString &text)
{
    // Tokens from tokenize never contain slots, so the slot count is 0.
    return compileTokens(tokenize(text), text, 0);
}

void CompiledExpression::fail(FormulaError::Kind kind, const QString &reason) const
{
    throw FormulaError(kind, reason, m_text);
}

double CompiledExpression::evaluate(std::span<const double> slots) const
{
    // Only a default-constructed expression has no program.
    if (m_program.empty())
        fail(Kind::Syntax, QStringLiteral("表达式为空"));
    // Small expressions, the usual case, need no allocation.
    double fixed[32];
    std::vector<double> heap;
    double *stack = fixed;
    // The parser's maxStack bounds every push, so a program deeper than 32 values runs on a heap
    // buffer.
    if (m_maxStack > 32) {
        heap.resize(std::size_t(m_maxStack));
        stack = heap.data();
    }
    // top is -1 when the stack is empty. The parser emits only well-formed postfix, so no operator
    // finds too few values.
    int top = -1;
    // Infinity and NaN are rejected after each arithmetic step and on each slot value, so no
    // non-finite value spreads.
    const auto overflowCheck = [this](double v) {
        if (!std::isfinite(v))
            fail(Kind::Overflow, QStringLiteral("数值溢出"));
        return v;
    };
    const auto toLong = [this](double v) {
        const double r = roundHalfEven(v);
        checkLongRange(r, *this);
        return static_cast<long long>(r);
    };
    for (const Instruction &ins : m_program) {
        switch (ins.op) {
        case Op::Push:
            stack[++top] = ins.operand;
            break;
        case Op::PushSlot: {
            const auto index = std::size_t(ins.operand);
            // A slot index beyond the supplied values fails rather than reading past the span.
            if (index >= slots.size())
                fail(Kind::Syntax, QStringLiteral("缺少引用的数值"));
            stack[++top] = overflowCheck(slots[index]);
            break;
        }
        case Op::Negate:
            stack[top] = -stack[top];
            break;
        case Op::Add:
            --top;
            stack[top] = overflowCheck(stack[top] + stack[top + 1]);
            break;
        case Op::Subtract:
            --top;
            stack[top] = overflowCheck(stack[top] - stack[top + 1]);
            break;
        case Op::Multiply:
            --top;
            stack[top] = overflowCheck(stack[top] * stack[top + 1]);
            break;
        case Op::Divide:
            --top;
            // -0.0 also compares equal to zero here.
            if (stack[top + 1] == 0.0)
                fail(Kind::DivisionByZero, QStringLiteral("除数为零"));
            stack[top] = overflowCheck(stack[top] / stack[top + 1]);
            break;
        case Op::IntDivide: {
            --top;
            const long long a = toLong(stack[top]);
            const long long b = toLong(stack[top + 1]);
            if (b == 0)
                fail(Kind::DivisionByZero, QStringLiteral("除数为零"));
            const double q = double(a / b);
            checkLongRange(q, *this);
            stack[top] = q;
            break;
        }
        case Op::Modulo: {
            --top;
            const long long a = toLong(stack[top]);
            const long long b = toLong(stack[top + 1]);
            if (b == 0)
                fail(Kind::DivisionByZero, QStringLiteral("除数为零"));
            // The sign follows the dividend: -7 Mod 3 gives -1.
            stack[top] = double(a % b);
            break;
        }
        case Op::Power: {
            --top;
            const double base = stack[top];
            const double exponent = stack[top + 1];
            // 0^-1 is reported as division by zero. A negative base with a fractional exponent,
            // such as (-8)^(1/3), is rejected before pow.
            if (base == 0.0 && exponent < 0.0)
                fail(Kind::DivisionByZero, QStringLiteral("除数为零"));
            if (base < 0.0 && exponent != std::trunc(exponent))
                fail(Kind::InvalidArgument, QStringLiteral("负数不能开非整数次方"));
            stack[top] = overflowCheck(std::pow(base, exponent));
            break;
        }
        case Op::Abs:
            stack[top] = std::fabs(stack[top]);
            break;
        case Op::Int:
            // Int floors and Fix truncates: -2.5 gives -3 and -2 respectively.
            stack[top] = std::floor(stack[top]);
            break;
        case Op::Fix:
            stack[top] = std::trunc(stack[top]);
            break;
        case Op::Sgn:
            stack[top] = stack[top] > 0.0 ? 1.0 : (stack[top] < 0.0 ? -1.0 : 0.0);
            break;
        case Op::Sqr:
            if (stack[top] < 0.0)
                fail(Kind::InvalidArgument, QStringLiteral("Sqr 的参数不能为负数"));
            stack[top] = std::sqrt(stack[top]);
            break;
        case Op::Round1:
            stack[top] = roundDecimalHalfEven(stack[top], 0);
            break;
        case Op::Round2: {
            --top;
            // The decimal count is rounded half to even, so Round(x, 2.5) uses 2. Negative counts
            // are rejected and large ones are capped at 400.
            const double places = roundHalfEven(stack[top + 1]);
            if (places < 0.0)
                fail(Kind::InvalidArgument, QStringLiteral("Round 的小数位数不能为负数"));
            stack[top] = overflowCheck(roundDecimalHalfEven(stack[top], int(std::min(places, 400.0))));
            break;
        }
        case Op::CDbl:
            break;
        case Op::CLng:
            stack[top] = double(toLong(stack[top]));
            break;
        case Op::CInt: {
            // CInt needs the 16-bit range, so 32767.5 rounds to 32768 and overflows.
            const double r = roundHalfEven(stack[top]);
            if (!(r >= -32768.0 && r <= 32767.0))
                fail(Kind::Overflow, QStringLiteral("数值溢出"));
            stack[top] = r;
            break;
        }
        }
    }
    // -0 reads as 0 everywhere downstream.
    return stack[0] == 0.0 ? 0.0 : stack[0];
}

double evaluateExpression(const QString &text)
{
    // The text is compiled anew on every call and evaluated with no slots.
    return CompiledExpression::compile(text).evaluate();
}

} // namespace kestrova

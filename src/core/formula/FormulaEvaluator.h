#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace kestrova {

// An expression or a report formula that cannot be evaluated.  It names the
// expression that failed and, once the formula pass has added them, the grid
// row and the formula text of the account, so the caller can say which
// account failed.
class FormulaError : public std::runtime_error {
public:
    enum class Kind {
        Syntax,             // not a valid expression
        UnknownName,        // a name that is no function of the language
        ArgumentCount,      // a function called with the wrong number of arguments
        DivisionByZero,
        Overflow,           // a result or an operand out of the number range
        InvalidArgument,    // e.g. Sqr of a negative number
        TooDeep,            // nesting deeper than the evaluator allows
        Reference,          // R<n>E whose n is no number or names no grid row, or a column outside the grid
    };

    FormulaError(Kind kind, const QString &reason, const QString &expression,
                 int row = -1, const QString &formula = {});
    // An error at one character: the reason reads "第<position+1>个字符" + `what`.
    static FormulaError atCharacter(Kind kind, int position, const QString &what, const QString &expression);

    Kind kind() const { return m_kind; }
    // What went wrong, without the expression: "除数为零".
    QString reason() const { return m_reason; }
    // The expression text that was evaluated (row references already replaced).
    QString expression() const { return m_expression; }
    // Grid row of the formula, -1 when not known.
    int row() const { return m_row; }
    // The formula text as stored with the account, empty when not known.
    QString formula() const { return m_formula; }
    // The full message, as what() gives it in UTF-8.
    QString message() const { return QString::fromUtf8(what()); }

    // The offset of the character the reason counts from, -1 when the reason
    // names none.  It counts in formula() when that is set, else in expression().
    int position() const { return m_position; }

    // The same error, attributed to the formula of a grid row.
    FormulaError atRow(int row, const QString &formula) const;
    // The same error found in the filled-in text of `formula`, its character
    // counted at `formulaPosition` of the formula as stored.
    FormulaError countedInFormula(const QString &formula, int formulaPosition) const;

private:
    Kind m_kind;
    QString m_reason;
    QString m_expression;
    int m_row;
    QString m_formula;
    int m_position = -1;
    QString m_what; // the reason after "第n个字符"
};

// Deepest nesting of parentheses, signs and function calls an expression may have.
constexpr int MaxExpressionDepth = 200;

// An arithmetic expression of the report formulas' script language (VBScript's
// arithmetic on numbers), parsed once and evaluated any number of times.
//
// Numbers: decimal literals with an optional exponent (1.5, .5, 2., 1e3, 2.5E-2).
// Operators, strongest first: ^ (left-associative), unary - and +, * and /,
// \ (integer division), Mod, binary + and -.  \ and Mod round their operands to
// whole numbers first (halves to even).  Functions (any letter case): Abs, Int,
// Fix, Sgn, Sqr, Round(x[, decimals]), CDbl, CLng, CInt.
//
// An expression may hold slots: numbers supplied at evaluation time, each
// standing where a number literal would.  The formula pass uses them for row
// references so that a formula is parsed once per pass.
class CompiledExpression {
public:
    CompiledExpression() = default;

    // Throws FormulaError (Syntax, UnknownName, ArgumentCount, TooDeep, Overflow).
    static CompiledExpression compile(const QString &text);

    // Throws FormulaError (DivisionByZero, Overflow, InvalidArgument).
    // The result is always a finite number.
    double evaluate(std::span<const double> slots = {}) const;

    // The text the expression was compiled from (for messages).
    QString text() const { return m_text; }
    int slotCount() const { return m_slotCount; }

    // Building blocks shared with the formula templates: a token stream in
    // which slots already stand as tokens.
    struct Token {
        enum Type : std::uint8_t {
            Number, Slot, Name, Plus, Minus, Star, Slash, Backslash, Caret, Mod,
            LeftParen, RightParen, Comma, End,
        };
        Type type = End;
        double number = 0.0; // Number: its value; Slot: its index
        int position = 0;    // offset in the text, for messages
        QString name;        // Name: as written
    };
    // Splits an expression text into tokens (no slots).  Throws FormulaError.
    static std::vector<Token> tokenize(const QString &text);
    // Parses a token stream that ends with an End token.  `text` is the
    // expression text used in messages.
    static CompiledExpression compileTokens(const std::vector<Token> &tokens, const QString &text,
                                            int slotCount);

    enum class Op : std::uint8_t {
        Push, PushSlot, Negate, Add, Subtract, Multiply, Divide, IntDivide, Modulo, Power,
        Abs, Int, Fix, Sgn, Sqr, Round1, Round2, CDbl, CLng, CInt,
    };
    struct Instruction {
        Op op;
        double operand = 0.0; // Push: the value; PushSlot: the slot index
    };

private:
    [[noreturn]] void fail(FormulaError::Kind kind, const QString &reason) const;

    std::vector<Instruction> m_program; // postfix: evaluated with a value stack, no recursion
    int m_maxStack = 0;
    int m_slotCount = 0;
    QString m_text;
};

// Compiles and evaluates an expression text in one go.  Throws FormulaError.
double evaluateExpression(const QString &text);

} // namespace kestrova

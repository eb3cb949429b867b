/*
 * Turns a report formula into literal texts and row references once, then evaluates it against the
 * grid many times. The constructor cuts the formula at each "R" and records where every kept
 * character came from. prepareTemplate then tokenizes the literals, with one Slot token per
 * reference, when the literals keep every reference apart. evaluate reads the referenced cells
 * first, so a bad reference is reported before any syntax error. It then runs a token list
 * compiled once per pattern of value signs and cached in m_compiled; a formula that could not be
 * tokenized has its filled-in text compiled each time instead. formulaPosition maps error
 * positions back into the stored formula.
 */
#include "core/formula/FormulaTemplate.h"

#include "core/formula/NumberFormat.h"
#include "core/grid/GridModel.h"

#include <charconv>
#include <cmath>

namespace kestrova {

namespace {

using Kind = FormulaError::Kind;
using Token = CompiledExpression::Token;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Characters that would run together with a number put next to them.
bool joinsNumber(QChar c)
{
    // Only ASCII letters, digits, '.' and '_' count. prepareTemplate applies this to the character
    // on each side of a reference, so the "x" in xR3E sends the formula down the text route.
    return isDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('_')
           || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The row number between "R" and "E": a number converted to a 16-bit whole
// number the way the language converts text (blanks around it allowed,
// halves to even).  Returns an empty text on success, else the reason.
QString readRowNumber(const QString &text, int &row)
{
    const QString trimmed = text.trimmed();
    std::string literal;
    int i = 0;
    const int n = int(trimmed.size());
    bool negative = false;
    // The sign is kept out of literal, so std::from_chars only ever sees an unsigned number.
    if (i < n && (trimmed.at(i) == QLatin1Char('+') || trimmed.at(i) == QLatin1Char('-'))) {
        negative = trimmed.at(i) == QLatin1Char('-');
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = trimmed.at(i);
        if (isDigit(c))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
        literal.push_back(char(c.unicode()));
    }
    // An exponent is taken only after at least one digit, and only when it has digits itself. For
    // "3e", i stays on the "e" and the text is rejected below as not a number.
    if (digits > 0 && i < n && (trimmed.at(i) == QLatin1Char('e') || trimmed.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        std::string exponent = "e";
        if (j < n && (trimmed.at(j) == QLatin1Char('+') || trimmed.at(j) == QLatin1Char('-')))
            exponent.push_back(char(trimmed.at(j++).unicode()));
        const int firstDigit = j;
        while (j < n && isDigit(trimmed.at(j)))
            exponent.push_back(char(trimmed.at(j++).unicode()));
        if (j > firstDigit) {
            literal += exponent;
            i = j;
        }
    }
    // Messages quote the untrimmed text, cut to 40 characters.
    const QString shown = text.size() > 40 ? text.left(40) + QStringLiteral("…") : text;
    // Nothing may follow the number: "3x", an empty text and "." are all errors.
    if (digits == 0 || i != n)
        return QStringLiteral("行号“%1”不是数字").arg(shown);
    double value = 0.0;
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    // A literal too large for a double, such as 1e400, is reported as out of range.
    if (result.ec == std::errc::result_out_of_range)
        return QStringLiteral("行号“%1”超出范围").arg(shown);
    if (negative)
        value = -value;
    // Halves to even, as the conversion to a whole number does.
    const double lower = std::floor(value);
    const double diff = value - lower;
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -0.5, floor is -1, which is
    // odd, so the result is 0.
    const double rounded = diff > 0.5 ? lower + 1 : (diff < 0.5 ? lower : (std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1));
    // The range is checked after rounding: 32767.4 passes as 32767, but 32767.5 rounds to 32768
    // and is rejected.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return QStringLiteral("行号“%1”超出范围").arg(shown);
    row = int(rounded);
    return {};
}

} // namespace

FormulaTemplate::FormulaTemplate(const QString &formula) : m_formula(formula)
{
    // Cut at every upper-case R; a piece with an upper-case E is a reference
    // (its row number before the first E, ordinary text after it).
    const QStringList pieces = formula.split(QLatin1Char('R'));
    QString literal;
    std::vector<int> origins;
    int start = 0; // where the piece starts in the formula
    for (const QString &piece : pieces) {
        const qsizetype e = piece.indexOf(QLatin1Char('E'));
        if (e < 0) {
            literal += piece;
            for (int k = 0; k < piece.size(); ++k)
                origins.push_back(start + k);
            // The +1 steps over the "R" that split removed. A piece without "E" drops that "R"
            // from the literal, yet the origins still point at the right characters of the
            // formula.
            start += int(piece.size()) + 1;
            continue;
        }
        Reference ref;
        ref.rowText = piece.left(e);
        ref.rowError = readRowNumber(ref.rowText, ref.row);
        m_literals.push_back(literal);
        m_literalOrigins.push_back(std::move(origins));
        m_references.push_back(std::move(ref));
        // A reference's position is that of its "R", one before the piece. Example R3E+R5E: the
        // pieces "", "3E+" and "5E" give literals "", "+" and "", rows 3 and 5 with their "R"s at
        // 0 and 4, and origin 3 for the "+".
        m_referenceOrigins.push_back(start > 0 ? start - 1 : 0);
        // Text after the first "E" is literal again, so in R3E2E the text "2E" follows the
        // reference.
        literal = piece.mid(e + 1);
        origins.clear();
        for (int k = 0; k < literal.size(); ++k)
            origins.push_back(start + int(e) + 1 + k);
        start += int(piece.size()) + 1;
    }
    // The closing literal is always pushed, so there is one more literal than references.
    // prepareTemplate, textWith and formulaPosition rely on m_literals[i + 1] existing.
    m_literals.push_back(literal);
    m_literalOrigins.push_back(std::move(origins));
    prepareTemplate();
}

void FormulaTemplate::prepareTemplate()
{
    const std::size_t refs = m_references.size();
    for (std::size_t i = 0; i < refs; ++i) {
        const QString &before = m_literals[i];
        const QString &after = m_literals[i + 1];
        // An empty literal between two references means they touch, as in R3ER5E. An empty literal
        // at the very start or end of the formula is fine.
        if (before.isEmpty() ? i > 0 : joinsNumber(before.back()))
            return;
        if (after.isEmpty() ? i + 1 < refs : joinsNumber(after.front()))
            return;
    }
    try {
        for (std::size_t i = 0; i <= refs; ++i) {
            std::vector<Token> part = CompiledExpression::tokenize(m_literals[i]);
            part.pop_back(); // End
            for (Token &t : part)
                m_tokens.push_back(std::move(t));
            if (i < refs) {
                Token slot;
                slot.type = Token::Slot;
                // The slot number is the reference index; compiledFor uses it to pick the sign,
                // and evaluation uses it to pick the magnitude.
                slot.number = double(i);
                m_tokens.push_back(std::move(slot));
            }
        }
    } catch (const FormulaError &) {
        // Reported, in the order the references are read, by the text route.
        m_tokens.clear();
        return;
    }
    Token end;
    end.type = Token::End;
    m_tokens.push_back(std::move(end));
    // Set only once every literal has tokenized; until then evaluate compiles the filled-in text.
    m_tokenizable = true;
}

void FormulaTemplate::readReferences(const GridModel &grid, int column, Magnitudes &magnitudes,
                                     std::string &signs) const
{
    magnitudes.clear();
    // Every sign starts as '+'; only negative values flip theirs.
    signs.assign(m_references.size(), '+');
    for (std::size_t i = 0; i < m_references.size(); ++i) {
        const Reference &ref = m_references[i];
        // References are checked in formula order, so the first bad one is reported.
        if (!ref.rowError.isEmpty())
            throw FormulaError(Kind::Reference, ref.rowError, m_formula);
        // Row 0 is the header: its texts are column titles, no figure.
        if (ref.row < 1 || ref.row >= grid.Rows())
            throw FormulaError(Kind::Reference, QStringLiteral("第%1行不存在").arg(ref.row), m_formula);
        // The column is checked only while reading a reference, so a formula without references
        // never consults the grid.
        if (column < 0 || column >= grid.Cols())
            throw FormulaError(Kind::Reference, QStringLiteral("第%1列不存在").arg(column), m_formula);
        // A cell counts as the number its value text denotes. A cell holding "0.30000000000000004"
        // computes as 0.3.
        const double value = valueTextNumber(leadingNumber(grid.TextMatrix(ref.row, column)));
        if (!std::isfinite(value))
            throw FormulaError(Kind::Overflow,
                               QStringLiteral("第%1行的数值超出范围").arg(ref.row), m_formula);
        // The sign goes into the pattern and the magnitude into the slot value, so cells that
        // differ only in size share one compiled expression.
        if (value < 0)
            signs[i] = '-';
        magnitudes.push_back(std::fabs(value));
    }
}

QString FormulaTemplate::textWith(const Magnitudes &magnitudes, const std::string &signs) const
{
    QString text = m_literals[0];
    for (qsizetype i = 0; i < magnitudes.size(); ++i) {
        // Example: literals "", "+" and "" with values 1.5 and -2 give "1.5+-2".
        text += valueText(signs[std::size_t(i)] == '-' ? -magnitudes[i] : magnitudes[i]);
        text += m_literals[i + 1];
    }
    return text;
}

const CompiledExpression &FormulaTemplate::compiledFor(const std::string &signs,
                                                       const Magnitudes &magnitudes) const
{
    // This is a linear search over the sign patterns seen so far; n references allow up to 2^n
    // entries. The returned reference points into m_compiled and holds only until a later call
    // adds a pattern.
    for (const auto &entry : m_compiled)
        if (entry.first == signs)
            return entry.second;
    // A negative value is a minus sign and a number, as in the filled-in text:
    // R3E^2 with -2 in row 3 is -2^2.
    std::vector<Token> tokens;
    tokens.reserve(m_tokens.size() + signs.size());
    for (const Token &t : m_tokens) {
        if (t.type == Token::Slot && signs[std::size_t(t.number)] == '-') {
            Token minus;
            minus.type = Token::Minus;
            tokens.push_back(std::move(minus));
        }
        tokens.push_back(t);
    }
    try {
        // Only a successful compile is cached, so a failing sign pattern is compiled again at
        // every evaluation.
        m_compiled.emplace_back(signs, CompiledExpression::compileTokens(tokens, m_formula, int(signs.size())));
    } catch (const FormulaError &) {
        // Let the error name the filled-in text, pointing into the formula.
        compileFilledIn(magnitudes, signs);
        // compileFilledIn normally throws the mapped error itself. This rethrow is reached only
        // when the filled-in text compiles although the tokens did not.
        throw;
    }
    return m_compiled.back().second;
}

double FormulaTemplate::evaluate(const GridModel &grid, int column) const
{
    std::string signs;
    Magnitudes magnitudes;
    // Both routes read the references first, so reference and overflow errors come before syntax
    // errors.
    readReferences(grid, column, magnitudes, signs);
    if (!m_tokenizable)
        return compileFilledIn(magnitudes, signs).evaluate();
    const CompiledExpression &compiled = compiledFor(signs, magnitudes);
    try {
        return compiled.evaluate(std::span<const double>(magnitudes.data(), std::size_t(magnitudes.size())));
    } catch (const FormulaError &e) {
        // Errors raised while computing keep their kind and reason but name the filled-in text.
        throw FormulaError(e.kind(), e.reason(), textWith(magnitudes, signs));
    }
}

CompiledExpression FormulaTemplate::compileFilledIn(const Magnitudes &magnitudes, const std::string &signs) const
{
    const QString text = textWith(magnitudes, signs);
    try {
        return CompiledExpression::compile(text);
    } catch (const FormulaError &e) {
        // An error without a position is passed on unchanged.
        if (e.position() < 0)
            throw;
        throw e.countedInFormula(m_formula, formulaPosition(magnitudes, signs, e.position()));
    }
}

int FormulaTemplate::formulaPosition(const Magnitudes &magnitudes, const std::string &signs,
                                     int filledInPosition) const
{
    // Example: R3E+R5E with 1.5 and -2 is filled in as "1.5+-2". Position 3 (the "+") falls in the
    // second literal and maps to 3. Position 4 lies in "-2" and maps to 4, the "R" of R5E.
    int rest = filledInPosition;
    for (std::size_t i = 0; i < m_literalOrigins.size(); ++i) {
        const std::vector<int> &origins = m_literalOrigins[i];
        if (rest < int(origins.size()))
            return origins[std::size_t(rest)];
        rest -= int(origins.size());
        if (i < std::size_t(magnitudes.size())) {
            const QString value = valueText(signs[i] == '-' ? -magnitudes[qsizetype(i)] : magnitudes[qsizetype(i)]);
            if (rest < value.size())
                return m_referenceOrigins[i]; // a character of a filled-in value: its reference
            rest -= int(value.size());
        }
    }
    // A position past the filled-in text points just past the formula.
    return int(m_formula.size());
}

QString FormulaTemplate::expressionText(const GridModel &grid, int column) const
{
    std::string signs;
    Magnitudes magnitudes;
    readReferences(grid, column, magnitudes, signs);
    return textWith(magnitudes, signs);
}

std::vector<int> FormulaTemplate::referencedRows() const
{
    std::vector<int> rows;
    // Rows outside the grid are still listed, since the grid is not consulted here.
    for (const Reference &ref : m_references)
        if (ref.rowError.isEmpty())
            rows.push_back(ref.row);
    return rows;
}

} // namespace kestrova

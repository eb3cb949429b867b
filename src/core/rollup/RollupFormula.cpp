/*
 * Parses report formulas with a small recursive-descent reader into a weighted sum of rows plus a
 * constant, noting whether the result stays linear and whether a row ever falls in a divisor.
 * formulaShape exposes that result. summedFormula merges several departments' shapes into one
 * formula and fails on conflicting weights, and linearFormulaText writes a LinearFormula back in
 * R…E notation. Weights are compared with a small relative tolerance throughout.
 */
#include "core/rollup/RollupFormula.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace kestrova {

namespace {

bool sameWeight(double a, double b)
{
    // The tolerance is relative (1e-12 of the larger magnitude), so 0.006*2 matches 0.012, while
    // zero matches only an exact zero.
    return a == b || std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

// What a piece of a formula is: a weighted sum of rows (linear) or not.
struct Piece {
    LinearFormula form;
    // False once rows are multiplied together, divided by a row or divided by zero; the weights
    // are then not the formula's meaning.
    bool linear = true;
    bool hasRows() const { return !form.weights.isEmpty(); }
};

Piece scaled(Piece p, double factor)
{
    for (auto it = p.form.weights.begin(); it != p.form.weights.end(); ++it)
        it.value() *= factor;
    p.form.constant *= factor;
    return p;
}

Piece added(Piece a, const Piece &b, double sign)
{
    // A sum is linear only when both of its sides are.
    a.linear = a.linear && b.linear;
    for (auto it = b.form.weights.cbegin(); it != b.form.weights.cend(); ++it) {
        // operator[] inserts a zero weight for a row that is new to `a` before adding to it.
        double &w = a.form.weights[it.key()];
        w += sign * it.value();
    }
    // A row that cancels out (R5E-R5E) is no part of the sum.
    for (auto it = a.form.weights.begin(); it != a.form.weights.end();)
        it = it.value() == 0.0 ? a.form.weights.erase(it) : std::next(it);
    a.form.constant += sign * b.form.constant;
    return a;
}

// Recursive descent over the arithmetic the report formulas use: numbers,
// row references, + - * / and brackets.  Anything else (functions, powers,
// comparisons) makes the formula unreadable here, which callers treat as
// not linear.
class Reader {
public:
    explicit Reader(const QString &text) : m_text(text) {}

    std::optional<Piece> read()
    {
        Piece p = expression();
        skipBlanks();
        // Stopping early or leaving text unread fails the whole formula: "R1E R2E" or "(R1E" gives
        // nullopt.
        if (m_failed || m_at != m_text.size())
            return std::nullopt;
        return p;
    }

    bool dividesByRow() const { return m_dividesByRow; }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
    }

    bool take(QChar c)
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text.at(m_at) == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    Piece expression()
    {
        Piece p = term();
        for (;;) {
            // A failure deeper down ends the loop; m_failed then makes read() return nullopt.
            if (m_failed)
                return p;
            if (take(QLatin1Char('+')))
                p = added(p, term(), 1.0);
            else if (take(QLatin1Char('-')))
                p = added(p, term(), -1.0);
            else
                return p;
        }
    }

    Piece term()
    {
        Piece p = factor();
        for (;;) {
            if (m_failed)
                return p;
            if (take(QLatin1Char('*'))) {
                const Piece q = factor();
                // A product stays linear only if at most one side has rows. The side with rows is
                // scaled by the other side's constant: "2*R7E" scales q by 2, and "(R7E+1)*2"
                // gives weight 2 and constant 2.
                const bool linear = p.linear && q.linear && !(p.hasRows() && q.hasRows());
                p = q.hasRows() ? scaled(q, p.form.constant) : scaled(p, q.form.constant);
                p.linear = linear;
            } else if (take(QLatin1Char('/'))) {
                const Piece q = factor();
                // A row in a divisor marks the formula as a rate; a zero divisor makes it
                // non-linear without failing the parse.
                if (q.hasRows()) {
                    m_dividesByRow = true;
                    p.linear = false;
                } else if (q.form.constant == 0.0) {
                    p.linear = false;
                } else {
                    // "R7E/4" becomes weight 0.25.
                    p = scaled(p, 1.0 / q.form.constant);
                    p.linear = p.linear && q.linear;
                }
            } else {
                return p;
            }
        }
    }

    Piece factor()
    {
        skipBlanks();
        if (take(QLatin1Char('-')))
            return scaled(factor(), -1.0);
        if (take(QLatin1Char('+')))
            return factor();
        if (take(QLatin1Char('('))) {
            Piece p = expression();
            if (!take(QLatin1Char(')')))
                m_failed = true;
            return p;
        }
        // \G anchors each match at m_at, the offset the match starts from. Blanks may sit inside a
        // reference, as in "R 12 E".
        static const QRegularExpression reference(QStringLiteral("\\GR\\s*(\\d+)\\s*E"));
        // Accepts "12", "12.", "12.5" and ".5"; no sign or exponent, since signs are read as unary
        // operators above.
        static const QRegularExpression number(QStringLiteral("\\G(\\d+\\.?\\d*|\\.\\d+)"));
        Piece p;
        if (const auto m = reference.match(m_text, m_at); m.hasMatch()) {
            bool ok = false;
            const int row = m.captured(1).toInt(&ok);
            // toInt fails for a row number too long for int, which fails the formula.
            if (!ok) {
                m_failed = true;
                return p;
            }
            p.form.weights.insert(row, 1.0);
            m_at = m.capturedEnd();
            return p;
        }
        if (const auto m = number.match(m_text, m_at); m.hasMatch()) {
            p.form.constant = m.captured(1).toDouble();
            m_at = m.capturedEnd();
            return p;
        }
        m_failed = true;
        return p;
    }

    const QString &m_text;
    qsizetype m_at = 0;
    bool m_failed = false;
    bool m_dividesByRow = false;
};

QString numberText(double value)
{
    // Shortest text that reads back as the same double, so 0.012 prints as "0.012", not with
    // trailing noise digits.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

bool operator==(const LinearFormula &a, const LinearFormula &b)
{
    // Comparing sizes first means every key of `a` found in `b` with a matching weight implies the
    // same key set.
    if (!sameWeight(a.constant, b.constant) || a.weights.size() != b.weights.size())
        return false;
    for (auto it = a.weights.cbegin(); it != a.weights.cend(); ++it) {
        const auto other = b.weights.constFind(it.key());
        if (other == b.weights.cend() || !sameWeight(it.value(), other.value()))
            return false;
    }
    return true;
}

FormulaShape formulaShape(const QString &formula)
{
    FormulaShape shape;
    Reader reader(formula);
    const std::optional<Piece> piece = reader.read();
    if (piece) {
        shape.dividesByRow = reader.dividesByRow();
        if (piece->linear)
            shape.linear = piece->form;
        return shape;
    }
    // Unreadable here: a row after a "/" is taken as a divisor.
    static const QRegularExpression rowAfterSlash(QStringLiteral("/.*R\\s*\\d+\\s*E"));
    // For example "SUM(R1E)/R2E" cannot be read here, yet is still marked as dividing by a row.
    shape.dividesByRow = rowAfterSlash.match(formula).hasMatch();
    return shape;
}

std::optional<LinearFormula> summedFormula(const QList<QString> &formulas)
{
    LinearFormula sum;
    for (const QString &formula : formulas) {
        const FormulaShape shape = formulaShape(formula);
        // A single non-linear formula leaves the whole sum without a formula.
        if (!shape.linear)
            return std::nullopt;
        for (auto it = shape.linear->weights.cbegin(); it != shape.linear->weights.cend(); ++it) {
            const auto known = sum.weights.constFind(it.key());
            // A row must carry the same weight in every formula that names it; a row that only
            // some formulas name keeps its weight. "R7E+R8E" and "R7E+R9E" give R7E+R8E+R9E, while
            // "R7E" and "R7E*2" give none.
            if (known != sum.weights.cend() && !sameWeight(known.value(), it.value()))
                return std::nullopt;
            sum.weights.insert(it.key(), it.value());
        }
        // Constants add once per formula: "R5E+100" from two departments gives constant 200.
        sum.constant += shape.linear->constant;
    }
    return sum;
}

QString linearFormulaText(const LinearFormula &formula)
{
    // Rows added, then rows taken away, each in row order ("R2E+R5E-R1E-R3E":
    // income less cost, as the account systems write them); then each other
    // weight with its rows in brackets.
    QString added;
    QString taken;
    QList<double> weights;
    QList<QStringList> rowsOf;
    for (auto it = formula.weights.cbegin(); it != formula.weights.cend(); ++it) {
        const QString row = QStringLiteral("R%1E").arg(it.key());
        // Only an exact ±1 goes in the plain parts; 0.9999999999999 lands in a weighted group.
        if (it.value() == 1.0) {
            added += QLatin1Char('+') + row;
            continue;
        }
        if (it.value() == -1.0) {
            taken += QLatin1Char('-') + row;
            continue;
        }
        qsizetype at = -1;
        // Weights equal within sameWeight share one bracket, printed with the first value seen.
        for (qsizetype i = 0; i < weights.size() && at < 0; ++i)
            if (sameWeight(weights.at(i), it.value()))
                at = i;
        if (at < 0) {
            weights.append(it.value());
            rowsOf.append(QStringList());
            at = weights.size() - 1;
        }
        rowsOf[at].append(row);
    }
    // QMap iterates keys in ascending order, so the rows within each part come out in row order.
    QString text = added + taken;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        const double w = weights.at(i);
        const QStringList &rows = rowsOf.at(i);
        const QString group =
            rows.size() == 1 ? rows.first() : QLatin1Char('(') + rows.join(QLatin1Char('+')) + QLatin1Char(')');
        // {7: 0.012, 12: 0.012} with constant 100 writes "+(R7E+R12E)*0.012+100", and the leading
        // "+" is removed below.
        text += (w < 0 ? QStringLiteral("-") : QStringLiteral("+")) + group + QLatin1Char('*') + numberText(std::abs(w));
    }
    // With no rows and a zero constant this writes "+0", which ends up as "0".
    if (formula.constant != 0.0 || text.isEmpty())
        text += (formula.constant < 0 ? QStringLiteral("-") : QStringLiteral("+")) + numberText(std::abs(formula.constant));
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    return text;
}

bool isRateAccountName(const QString &name)
{
    // Both the full-width and the ASCII bracketed percent unit count.
    return name.contains(QStringLiteral("率")) || name.contains(QStringLiteral("（%）"))
        || name.contains(QStringLiteral("(%)"));
}

} // namespace kestrova

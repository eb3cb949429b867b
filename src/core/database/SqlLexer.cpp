/*
 * Walks a T-SQL string once from left to right and cuts it into tokens whose texts are views into
 * that string, so the caller must keep the string alive while it holds them. Lexer::run calls
 * next() until the position reaches the end. Each branch of next() picks a token kind from the
 * first one or two characters and advances by at least one, so the loop always ends. isSqlWord and
 * isSqlPunct let callers test tokens without caring about case or about operators longer than one
 * character.
 */
#include "core/database/SqlLexer.h"

namespace kestrova {

namespace {

// '@' and '#' start a word, so @variables and #temp names are single tokens. A digit never starts
// one, so "1exec" splits into a number and a word. Both halves of a surrogate pair pass this test,
// which keeps such a pair inside one word; '$' may continue a word but not begin it.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')
        || c.isSurrogate();
}

bool isWordPart(QChar c)
{
    return isWordStart(c) || c.isDigit() || c.isMark() || c == QLatin1Char('$') || c.isLetterOrNumber();
}

class Lexer {
public:
    explicit Lexer(const QString &text) : m_s(text) {}

    QList<SqlToken> run()
    {
        QList<SqlToken> out;
        while (m_pos < m_s.size())
            out.append(next());
        return out;
    }

private:
    // Past the end this yields a null QChar, which matches no character tested here, so lookaheads
    // need no bounds check.
    QChar at(qsizetype i) const { return i < m_s.size() ? m_s.at(i) : QChar(); }

    SqlToken make(SqlToken::Kind kind, qsizetype start) const
    {
        SqlToken t;
        t.kind = kind;
        t.text = QStringView(m_s).mid(start, m_pos - start);
        return t;
    }

    // Reads up to and including the closing `close`; a doubled `close` is part
    // of the text.  False when the text ends first.
    bool skipQuoted(QChar close)
    {
        // Steps over the opening character. With close = '\'', 'it''s' is one token: at the first
        // inner quote the next character matches, both are skipped, and only the final quote ends
        // it.
        ++m_pos;
        while (m_pos < m_s.size()) {
            if (m_s.at(m_pos) == close) {
                if (at(m_pos + 1) == close) {
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return true;
            }
            ++m_pos;
        }
        return false;
    }

    SqlToken makeQuoted(SqlToken::Kind kind, qsizetype start, QChar close)
    {
        const bool closed = skipQuoted(close);
        SqlToken t = make(kind, start);
        t.unterminated = !closed;
        return t;
    }

    static bool isHexDigit(QChar c)
    {
        return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    }
    static bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    // A binary constant, or digits and points with an optional exponent.
    void skipNumber()
    {
        // A hex constant takes only hex digits. "0x" alone, or "0xZZ", leaves the token at "0x",
        // and the letters become a word.
        if (m_s.at(m_pos) == QLatin1Char('0') && (at(m_pos + 1) == QLatin1Char('x') || at(m_pos + 1) == QLatin1Char('X'))) {
            m_pos += 2;
            while (m_pos < m_s.size() && isHexDigit(m_s.at(m_pos)))
                ++m_pos;
            return;
        }
        // Points are taken as freely as digits, so "1.2.3" is one number.
        while (m_pos < m_s.size() && (isAsciiDigit(m_s.at(m_pos)) || m_s.at(m_pos) == QLatin1Char('.')))
            ++m_pos;
        if (at(m_pos) == QLatin1Char('e') || at(m_pos) == QLatin1Char('E')) {
            qsizetype digits = m_pos + 1;
            if (at(digits) == QLatin1Char('+') || at(digits) == QLatin1Char('-'))
                ++digits;
            // The exponent is taken only when a digit follows the e and its sign. "1e5" and "1e-5"
            // are whole numbers, while in "1e" or "1e+" the number stops before the e.
            if (isAsciiDigit(at(digits))) {
                m_pos = digits;
                while (m_pos < m_s.size() && isAsciiDigit(m_s.at(m_pos)))
                    ++m_pos;
            }
        }
    }

    SqlToken next()
    {
        const qsizetype start = m_pos;
        const QChar c = m_s.at(m_pos);
        if (c.isSpace()) {
            while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
                ++m_pos;
            return make(SqlToken::Kind::Filler, start);
        }
        if (c == QLatin1Char('-') && at(m_pos + 1) == QLatin1Char('-')) {
            // The CR or LF itself is left for the blank branch above.
            while (m_pos < m_s.size() && m_s.at(m_pos) != QLatin1Char('\n') && m_s.at(m_pos) != QLatin1Char('\r'))
                ++m_pos;
            return make(SqlToken::Kind::Filler, start);
        }
        if (c == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('*')) {
            const qsizetype end = m_s.indexOf(QLatin1String("*/"), m_pos + 2);
            m_pos = end < 0 ? m_s.size() : end + 2;
            SqlToken t = make(SqlToken::Kind::Filler, start);
            t.unterminated = end < 0;
            return t;
        }
        if (c == QLatin1Char('\''))
            return makeQuoted(SqlToken::Kind::Literal, start, QLatin1Char('\''));
        if (c == QLatin1Char('"'))
            return makeQuoted(SqlToken::Kind::QuotedName, start, QLatin1Char('"'));
        if (c == QLatin1Char('['))
            return makeQuoted(SqlToken::Kind::QuotedName, start, QLatin1Char(']'));
        if (isWordStart(c)) {
            while (m_pos < m_s.size() && isWordPart(m_s.at(m_pos)))
                ++m_pos;
            // N'…' only when the N stands alone, never the last letter of a longer name.
            if (m_pos - start == 1 && (c == QLatin1Char('N') || c == QLatin1Char('n'))
                && at(m_pos) == QLatin1Char('\'')) {
                // The token starts at the quote, so the N belongs to no token's text; the unicode
                // flag carries it instead.
                SqlToken t = makeQuoted(SqlToken::Kind::Literal, m_pos, QLatin1Char('\''));
                t.unicode = true;
                return t;
            }
            return make(SqlToken::Kind::Word, start);
        }
        if (isAsciiDigit(c) || (c == QLatin1Char('.') && isAsciiDigit(at(m_pos + 1)))) {
            skipNumber();
            return make(SqlToken::Kind::Number, start);
        }
        static const QLatin1String twoCharOperators[] = {QLatin1String("<="), QLatin1String(">="),
                                                          QLatin1String("<>"), QLatin1String("!="),
                                                          QLatin1String("!<"), QLatin1String("!>"),
                                                          QLatin1String("||")};
        for (const QLatin1String &op : twoCharOperators) {
            // At the last character mid() yields one character, which equals no two-character
            // operator.
            if (QStringView(m_s).mid(m_pos, 2) == op) {
                m_pos += 2;
                return make(SqlToken::Kind::Punct, start);
            }
        }
        // A surrogate pair stays whole (it starts a word above); anything else is one character.
        ++m_pos;
        return make(SqlToken::Kind::Punct, start);
    }

    const QString &m_s;
    qsizetype m_pos = 0;
};

} // namespace

QList<SqlToken> lexSql(const QString &sql)
{
    return Lexer(sql).run();
}

bool isSqlWord(const SqlToken &token, QLatin1String word)
{
    return token.kind == SqlToken::Kind::Word && token.text.compare(word, Qt::CaseInsensitive) == 0;
}

bool isSqlPunct(const SqlToken &token, char c)
{
    // The size check keeps a two-character operator such as "<=" from counting as '<'.
    return token.kind == SqlToken::Kind::Punct && token.text.size() == 1 && token.text.at(0) == QLatin1Char(c);
}

} // namespace kestrova

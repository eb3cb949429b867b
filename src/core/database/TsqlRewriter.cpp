#include "core/database/TsqlRewriter.h"

#include <QList>

namespace kestrova {

namespace {

// The statement is cut into tokens that keep their exact text, then nested by
// parentheses, so that every rewrite sees whole literals, identifiers and
// argument lists and never looks inside a literal or a quoted name.
enum class Kind { Filler, Literal, Word, QuotedName, Number, Punct, Group };

struct Node {
    Kind kind = Kind::Punct;
    QStringView text;       // exact source text (for a literal without its N prefix)
    bool unicode = false;   // a literal written N'…'
    bool closed = true;     // a group whose closing parenthesis was present
    QList<Node> children;   // a group's content
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')
        || c.isSurrogate();
}

bool isWordPart(QChar c)
{
    return isWordStart(c) || c.isDigit() || c.isMark() || c == QLatin1Char('$') || c.isLetterOrNumber();
}

class Tokenizer {
public:
    explicit Tokenizer(const QString &text) : m_s(text) {}

    // Reads a sequence up to the closing parenthesis of the current group (or the end).
    QList<Node> readSequence(bool inGroup, bool *closed)
    {
        QList<Node> out;
        *closed = false;
        while (m_pos < m_s.size()) {
            const QChar c = m_s.at(m_pos);
            if (c == QLatin1Char(')')) {
                if (inGroup) {
                    ++m_pos;
                    *closed = true;
                    return out;
                }
                out.append(punct(1));
            } else if (c == QLatin1Char('(')) {
                ++m_pos;
                Node group;
                group.kind = Kind::Group;
                group.children = readSequence(true, &group.closed);
                out.append(std::move(group));
            } else {
                out.append(readToken());
            }
        }
        return out;
    }

private:
    Node make(Kind kind, qsizetype start)
    {
        Node n;
        n.kind = kind;
        n.text = QStringView(m_s).mid(start, m_pos - start);
        return n;
    }
    Node punct(qsizetype length)
    {
        const qsizetype start = m_pos;
        m_pos += length;
        return make(Kind::Punct, start);
    }
    QChar at(qsizetype i) const { return i < m_s.size() ? m_s.at(i) : QChar(); }

    // Reads up to and including the closing `close`; a doubled `close` is part of the text.
    void skipQuoted(QChar close)
    {
        ++m_pos;
        while (m_pos < m_s.size()) {
            if (m_s.at(m_pos) == close) {
                if (at(m_pos + 1) == close) {
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return;
            }
            ++m_pos;
        }
    }

    Node readToken()
    {
        const qsizetype start = m_pos;
        const QChar c = m_s.at(m_pos);
        if (c.isSpace()) {
            while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
                ++m_pos;
            return make(Kind::Filler, start);
        }
        if (c == QLatin1Char('-') && at(m_pos + 1) == QLatin1Char('-')) {
            while (m_pos < m_s.size() && m_s.at(m_pos) != QLatin1Char('\n'))
                ++m_pos;
            return make(Kind::Filler, start);
        }
        if (c == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('*')) {
            const qsizetype end = m_s.indexOf(QLatin1String("*/"), m_pos + 2);
            m_pos = end < 0 ? m_s.size() : end + 2;
            return make(Kind::Filler, start);
        }
        if (c == QLatin1Char('\'')) {
            skipQuoted(QLatin1Char('\''));
            return make(Kind::Literal, start);
        }
        if (c == QLatin1Char('"')) {
            skipQuoted(QLatin1Char('"'));
            return make(Kind::QuotedName, start);
        }
        if (c == QLatin1Char('[')) {
            skipQuoted(QLatin1Char(']'));
            return make(Kind::QuotedName, start);
        }
        if (isWordStart(c)) {
            while (m_pos < m_s.size() && isWordPart(m_s.at(m_pos)))
                ++m_pos;
            // N'…' only when the N stands alone, never the last letter of a longer name.
            if (m_pos - start == 1 && (c == QLatin1Char('N') || c == QLatin1Char('n'))
                && at(m_pos) == QLatin1Char('\'')) {
                const qsizetype literalStart = m_pos;
                skipQuoted(QLatin1Char('\''));
                Node n = make(Kind::Literal, literalStart);
                n.unicode = true;
                return n;
            }
            return make(Kind::Word, start);
        }
        if (c.isDigit() || (c == QLatin1Char('.') && at(m_pos + 1).isDigit())) {
            while (m_pos < m_s.size()
                   && (m_s.at(m_pos).isLetterOrNumber() || m_s.at(m_pos) == QLatin1Char('.')))
                ++m_pos;
            return make(Kind::Number, start);
        }
        static const QLatin1String twoCharOperators[] = {QLatin1String("<="), QLatin1String(">="),
                                                          QLatin1String("<>"), QLatin1String("!="),
                                                          QLatin1String("!<"), QLatin1String("!>"),
                                                          QLatin1String("||")};
        for (const QLatin1String &op : twoCharOperators) {
            if (QStringView(m_s).mid(m_pos, 2) == op)
                return punct(2);
        }
        return punct(1);
    }

    const QString &m_s;
    qsizetype m_pos = 0;
};

bool isPunct(const Node &n, char c)
{
    return n.kind == Kind::Punct && n.text.size() == 1 && n.text.at(0) == QLatin1Char(c);
}

bool isWord(const Node &n, const char *word)
{
    return n.kind == Kind::Word && n.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The nodes without leading and trailing blanks or comments.
QList<Node> trimmed(const QList<Node> &nodes)
{
    qsizetype b = 0, e = nodes.size();
    while (b < e && nodes.at(b).kind == Kind::Filler)
        ++b;
    while (e > b && nodes.at(e - 1).kind == Kind::Filler)
        --e;
    return nodes.mid(b, e - b);
}

QList<QList<Node>> splitAtCommas(const QList<Node> &nodes)
{
    QList<QList<Node>> parts(1);
    for (const Node &n : nodes) {
        if (isPunct(n, ','))
            parts.append(QList<Node>());
        else
            parts.last().append(n);
    }
    return parts;
}

QString render(const QList<Node> &sequence);

QString renderGroup(const Node &group)
{
    return QLatin1Char('(') + render(group.children) + (group.closed ? QStringLiteral(")") : QString());
}

// CONVERT(datetime, 'yyyymmdd', 112) reads a date from its yyyymmdd text: the
// bound of a date range that an index can use.  Dates are stored as ISO texts
// here, so the bound becomes the ISO text of that day, which orders before
// every time of the day and after every earlier day.  A literal is rewritten
// to a literal so that the bound stays a constant for the planner.
QString isoDateText(const QList<Node> &expr)
{
    if (expr.size() == 1 && expr.first().kind == Kind::Literal) {
        const QStringView text = expr.first().text;
        const QStringView digits = text.mid(1, text.size() - 2);
        bool allDigits = digits.size() == 8;
        for (QChar c : digits)
            allDigits = allDigits && c.isDigit();
        if (allDigits && text.endsWith(QLatin1Char('\'')))
            return QLatin1Char('\'') + digits.left(4).toString() + QLatin1Char('-') + digits.mid(4, 2).toString()
                + QLatin1Char('-') + digits.mid(6, 2).toString() + QLatin1Char('\'');
    }
    const QString e = render(expr);
    return QStringLiteral("(substr(%1,1,4)||'-'||substr(%1,5,2)||'-'||substr(%1,7,2))").arg(e);
}

// CONVERT(<text type>(n), <expr>, 112): the yyyymmdd text of an ISO date text, cut
// to n.  Working on the text keeps a date stored as "yyyy-mm-dd hh:mm:ss" or as
// "yyyy-mm-dd" exact, and lets NULL stay NULL.
bool convertStyle112(const Node &group, QString *out)
{
    if (!group.closed)
        return false;
    const QList<QList<Node>> args = splitAtCommas(group.children);
    if (args.size() != 3)
        return false;
    const QList<Node> type = trimmed(args.at(0));
    const QList<Node> style = trimmed(args.at(2));
    const QList<Node> expr = trimmed(args.at(1));
    if (style.size() != 1 || style.first().kind != Kind::Number || style.first().text != QLatin1String("112")
        || expr.isEmpty() || type.isEmpty())
        return false;
    if (type.size() == 1 && (isWord(type.first(), "datetime") || isWord(type.first(), "smalldatetime")
                             || isWord(type.first(), "date"))) {
        *out = isoDateText(expr);
        return true;
    }
    if (!(isWord(type.first(), "nvarchar") || isWord(type.first(), "varchar") || isWord(type.first(), "char")
          || isWord(type.first(), "nchar")))
        return false;
    int length = 30; // SQL Server's length of a text type written without one
    if (type.size() > 1) {
        const QList<Node> rest = trimmed(type.mid(1));
        if (rest.size() != 1 || rest.first().kind != Kind::Group)
            return false;
        const QList<Node> size = trimmed(rest.first().children);
        bool ok = false;
        if (size.size() == 1 && size.first().kind == Kind::Number)
            length = size.first().text.toString().toInt(&ok);
        if (!ok || length <= 0)
            return false;
    }
    *out = QStringLiteral("substr(replace(substr(%1,1,10),'-',''),1,%2)").arg(render(expr)).arg(length);
    return true;
}

// One unit of a `+` chain: an operand, a `+`, or anything else (fillers are separate).
// Its text is a piece of the statement unless a rewrite made a new one.
struct Piece {
    enum Role { Filler, Operand, Plus, Other } role;
    QStringView source;
    bool isText = false; // an operand known to be text: then its `+` chain concatenates
    QString made;
    QStringView text() const { return made.isNull() ? source : QStringView(made); }
};

// The source text from the start of `first` to the end of `last` (tokens of one statement).
QStringView span(const Node &first, const Node &last)
{
    return QStringView(first.text.data(), last.text.data() + last.text.size());
}

QString render(const QList<Node> &seq)
{
    QList<Piece> pieces;
    pieces.reserve(seq.size());
    for (qsizetype i = 0; i < seq.size(); ++i) {
        const Node &n = seq.at(i);
        switch (n.kind) {
        case Kind::Filler:
            pieces.append(Piece{Piece::Filler, n.text, false, {}});
            break;
        case Kind::Literal:
            pieces.append(Piece{Piece::Operand, n.text, true, {}});
            break;
        case Kind::Number:
            pieces.append(Piece{Piece::Operand, n.text, false, {}});
            break;
        case Kind::Group:
            pieces.append(Piece{Piece::Operand, {}, false, renderGroup(n)});
            break;
        case Kind::Word:
        case Kind::QuotedName: {
            // CONVERT and LEN may have blanks before their parenthesis; any other
            // function call is a name directly followed by its arguments.
            if (n.kind == Kind::Word && (isWord(n, "convert") || isWord(n, "len"))) {
                qsizetype j = i + 1;
                while (j < seq.size() && seq.at(j).kind == Kind::Filler)
                    ++j;
                if (j < seq.size() && seq.at(j).kind == Kind::Group) {
                    const Node &group = seq.at(j);
                    QString converted;
                    if (isWord(n, "convert") && convertStyle112(group, &converted)) {
                        pieces.append(Piece{Piece::Operand, {}, true, converted});
                        i = j;
                        break;
                    }
                    if (isWord(n, "len") && group.closed) {
                        pieces.append(Piece{Piece::Operand, {}, false,
                                            QStringLiteral("length(rtrim(") + render(group.children)
                                                + QStringLiteral("))")});
                        i = j;
                        break;
                    }
                }
            }
            // A qualified name (a.b, a.*), possibly a call a.b(…), is one operand.
            const qsizetype first = i;
            while (i + 2 < seq.size() && isPunct(seq.at(i + 1), '.')
                   && (seq.at(i + 2).kind == Kind::Word || seq.at(i + 2).kind == Kind::QuotedName
                       || isPunct(seq.at(i + 2), '*')))
                i += 2;
            Piece name{Piece::Operand, span(seq.at(first), seq.at(i)), false, {}};
            if (i + 1 < seq.size() && seq.at(i + 1).kind == Kind::Group) {
                name.made = name.source.toString() + renderGroup(seq.at(i + 1));
                ++i;
            }
            pieces.append(std::move(name));
            break;
        }
        case Kind::Punct:
            pieces.append(Piece{isPunct(n, '+') ? Piece::Plus : Piece::Other, n.text, false, {}});
            break;
        }
    }

    // operand (+ operand)*: with a text operand anywhere in it, every `+` concatenates.
    auto nextSolid = [&pieces](qsizetype from) {
        while (from < pieces.size() && pieces.at(from).role == Piece::Filler)
            ++from;
        return from;
    };
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces.at(i).role != Piece::Operand)
            continue;
        QList<qsizetype> pluses;
        bool anyText = pieces.at(i).isText;
        qsizetype last = i;
        for (;;) {
            const qsizetype plus = nextSolid(last + 1);
            if (plus >= pieces.size() || pieces.at(plus).role != Piece::Plus)
                break;
            const qsizetype operand = nextSolid(plus + 1);
            if (operand >= pieces.size() || pieces.at(operand).role != Piece::Operand)
                break;
            pluses.append(plus);
            anyText = anyText || pieces.at(operand).isText;
            last = operand;
        }
        if (anyText) {
            for (qsizetype p : pluses)
                pieces[p].made = QStringLiteral("||");
        }
        i = last;
    }

    qsizetype length = 0;
    for (const Piece &p : pieces)
        length += p.text().size();
    QString out;
    out.reserve(length);
    for (const Piece &p : pieces)
        out += p.text();
    return out;
}

} // namespace

QString rewriteTsqlForSqlite(const QString &tsql)
{
    // Without a quote, a "+", LEN or CONVERT there is nothing to translate.
    if (!tsql.contains(QLatin1Char('\'')) && !tsql.contains(QLatin1Char('+'))
        && !tsql.contains(QLatin1String("len"), Qt::CaseInsensitive)
        && !tsql.contains(QLatin1String("convert"), Qt::CaseInsensitive))
        return tsql;
    Tokenizer tokenizer(tsql);
    bool closed = false;
    return render(tokenizer.readSequence(false, &closed));
}

} // namespace kestrova

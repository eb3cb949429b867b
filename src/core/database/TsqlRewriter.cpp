#include "core/database/TsqlRewriter.h"

#include "core/database/Database.h"
#include "core/database/SqlLexer.h"

#include <QList>

#include <vector>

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

Node leaf(const SqlToken &token)
{
    Node n;
    switch (token.kind) {
    case SqlToken::Kind::Filler: n.kind = Kind::Filler; break;
    case SqlToken::Kind::Literal: n.kind = Kind::Literal; break;
    case SqlToken::Kind::Word: n.kind = Kind::Word; break;
    case SqlToken::Kind::QuotedName: n.kind = Kind::QuotedName; break;
    case SqlToken::Kind::Number: n.kind = Kind::Number; break;
    case SqlToken::Kind::Punct: n.kind = Kind::Punct; break;
    }
    n.text = token.text;
    n.unicode = token.unicode;
    return n;
}

// Groups the tokens by parentheses without recursing, so that no statement
// can exhaust the stack here; the rendering below recurses once per level,
// which is why the depth is bounded.  A ")" without its "(" stays a token,
// a "(" without its ")" a group that runs to the end.
QList<Node> nest(const QList<SqlToken> &tokens)
{
    QList<Node> top;
    std::vector<Node> open;
    const auto current = [&]() -> QList<Node> & { return open.empty() ? top : open.back().children; };
    for (const SqlToken &token : tokens) {
        if (isSqlPunct(token, '(')) {
            if (open.size() >= size_t(maxSqlNesting))
                throw DbError(QStringLiteral("语句中的括号嵌套超过 %1 层，不能执行").arg(maxSqlNesting));
            Node group;
            group.kind = Kind::Group;
            group.closed = false;
            open.push_back(std::move(group));
        } else if (isSqlPunct(token, ')') && !open.empty()) {
            Node group = std::move(open.back());
            open.pop_back();
            group.closed = true;
            current().append(std::move(group));
        } else {
            current().append(leaf(token));
        }
    }
    while (!open.empty()) {
        Node group = std::move(open.back());
        open.pop_back();
        current().append(std::move(group));
    }
    return top;
}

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
    return render(nest(lexSql(tsql)));
}

} // namespace kestrova

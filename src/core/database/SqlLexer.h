#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace kestrova {

// One token of a T-SQL statement, its exact text a view into the statement.
struct SqlToken {
    enum class Kind {
        Filler,     // blanks and comments
        Literal,    // '…' (for N'…' the text without the N)
        Word,       // a name or keyword, @variables and #temp names included
        QuotedName, // "…" or […]
        Number,
        Punct       // an operator or a single character (parentheses included)
    };
    Kind kind = Kind::Punct;
    QStringView text;
    bool unicode = false; // a literal written N'…'
    // A literal, quoted name or block comment that the text ends inside of.
    bool unterminated = false;
};

// Cuts a statement into tokens that keep every character, so that whoever
// reads them sees whole literals, comments and quoted names and never looks
// inside one.  Where SQL Server and SQLite differ the cut is the cautious
// one: a line comment ends at the first CR or LF, a block comment at the
// first "*/" (SQL Server nests them, which only makes its comment longer).
// An unterminated literal, name or comment runs to the end.  A number is
// what SQL Server reads as one (digits and points, an exponent, 0x and hex
// digits): "1exec" is the number 1 and the word exec, as the server sees it.
QList<SqlToken> lexSql(const QString &sql);

bool isSqlWord(const SqlToken &token, QLatin1String word);
bool isSqlPunct(const SqlToken &token, char c);

} // namespace kestrova

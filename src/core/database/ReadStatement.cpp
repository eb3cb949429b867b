#include "core/database/ReadStatement.h"

#include "core/database/SqlLexer.h"

#include <QList>

namespace kestrova {

namespace {

// Words that have no place in a query that only reads.  Some are statements
// (a second one would follow a ";"), some turn a SELECT into a write (INTO),
// some reach files, other servers or code (OPENROWSET, EXEC, ATTACH,
// load_extension) on one of the two back ends.
const QLatin1String ForbiddenWords[] = {
    QLatin1String("INSERT"),   QLatin1String("UPDATE"),        QLatin1String("DELETE"),
    QLatin1String("MERGE"),    QLatin1String("UPSERT"),        QLatin1String("INTO"),
    QLatin1String("CREATE"),   QLatin1String("ALTER"),         QLatin1String("DROP"),
    QLatin1String("TRUNCATE"), QLatin1String("RENAME"),        QLatin1String("GRANT"),
    QLatin1String("REVOKE"),   QLatin1String("DENY"),          QLatin1String("EXEC"),
    QLatin1String("EXECUTE"),  QLatin1String("BACKUP"),        QLatin1String("RESTORE"),
    QLatin1String("DBCC"),     QLatin1String("BULK"),          QLatin1String("OPENROWSET"),
    QLatin1String("OPENQUERY"), QLatin1String("OPENDATASOURCE"), QLatin1String("OPENXML"),
    QLatin1String("SHUTDOWN"), QLatin1String("KILL"),          QLatin1String("RECONFIGURE"),
    QLatin1String("CHECKPOINT"), QLatin1String("USE"),         QLatin1String("SET"),
    QLatin1String("DECLARE"),  QLatin1String("BEGIN"),         QLatin1String("COMMIT"),
    QLatin1String("ROLLBACK"), QLatin1String("SAVE"),          QLatin1String("TRANSACTION"),
    QLatin1String("WAITFOR"),  QLatin1String("GOTO"),          QLatin1String("VACUUM"),
    QLatin1String("ATTACH"),   QLatin1String("DETACH"),        QLatin1String("PRAGMA"),
    QLatin1String("REINDEX"),  QLatin1String("ANALYZE"),       QLatin1String("LOAD_EXTENSION"),
    QLatin1String("WRITEFILE"),
    // The words that start a T-SQL statement of their own.  SQL Server needs
    // no ";" between two statements, so "select 1 raiserror(…) with log" is a
    // query and then an entry in the error log, which no rollback takes back.
    // None of them is part of a query; the few that are not reserved
    // (THROW, SEND, RECEIVE, ENABLE, DISABLE, CONVERSATION) have to be
    // written [throw] as names.
    QLatin1String("RAISERROR"), QLatin1String("WRITETEXT"),     QLatin1String("UPDATETEXT"),
    QLatin1String("READTEXT"), QLatin1String("PRINT"),          QLatin1String("IF"),
    QLatin1String("WHILE"),    QLatin1String("BREAK"),          QLatin1String("CONTINUE"),
    QLatin1String("RETURN"),   QLatin1String("THROW"),          QLatin1String("OPEN"),
    QLatin1String("CLOSE"),    QLatin1String("DEALLOCATE"),     QLatin1String("REVERT"),
    QLatin1String("SETUSER"),  QLatin1String("ENABLE"),         QLatin1String("DISABLE"),
    QLatin1String("ADD"),      QLatin1String("SEND"),           QLatin1String("RECEIVE"),
    QLatin1String("CONVERSATION"), QLatin1String("DUMP"),       QLatin1String("LOAD"),
};

// Words before "(SELECT" that make it a subquery; a number, a literal or a
// closing parenthesis there means the parenthesis starts a statement.
const QLatin1String SubqueryOpeners[] = {
    QLatin1String("FROM"),   QLatin1String("JOIN"),     QLatin1String("APPLY"),   QLatin1String("IN"),
    QLatin1String("EXISTS"), QLatin1String("ANY"),      QLatin1String("SOME"),    QLatin1String("ALL"),
    QLatin1String("AS"),     QLatin1String("SELECT"),   QLatin1String("WHERE"),   QLatin1String("AND"),
    QLatin1String("OR"),     QLatin1String("NOT"),      QLatin1String("ON"),      QLatin1String("WHEN"),
    QLatin1String("THEN"),   QLatin1String("ELSE"),     QLatin1String("CASE"),    QLatin1String("BETWEEN"),
    QLatin1String("HAVING"), QLatin1String("BY"),       QLatin1String("TOP"),     QLatin1String("DISTINCT"),
    QLatin1String("LIKE"),   QLatin1String("UNION"),    QLatin1String("EXCEPT"),  QLatin1String("INTERSECT"),
    QLatin1String("ESCAPE"),
};

// The forbidden words that are never a statement's first: they make a
// query write or reach outside, wherever they stand.
const QLatin1String InsideWords[] = {
    QLatin1String("INTO"),       QLatin1String("OPENROWSET"), QLatin1String("OPENQUERY"),
    QLatin1String("OPENDATASOURCE"), QLatin1String("OPENXML"), QLatin1String("LOAD_EXTENSION"),
    QLatin1String("WRITEFILE"),  QLatin1String("TRANSACTION"),
};

bool isAnyWord(const SqlToken &token, const QLatin1String *begin, const QLatin1String *end)
{
    if (token.kind != SqlToken::Kind::Word)
        return false;
    for (const QLatin1String *w = begin; w != end; ++w) {
        if (isSqlWord(token, *w))
            return true;
    }
    return false;
}

QString shown(const SqlToken &token)
{
    return token.text.toString();
}

QString insideProblem(const SqlToken &token)
{
    return QStringLiteral("查询语句中不能有“%1”：数据库只读，只能执行一条只读的查询").arg(shown(token));
}

QString secondStatementProblem(const SqlToken &token)
{
    return QStringLiteral("只能执行一条语句：查询之后的“%1”开始了另一条语句（SQL Server 的两条语句之间不必有“;”）")
        .arg(shown(token));
}

QString missingSelectProblem()
{
    return QStringLiteral("WITH 之后没有 SELECT 查询");
}

class Checker {
public:
    explicit Checker(QList<SqlToken> tokens) : m_t(std::move(tokens)) {}

    QString run()
    {
        if (m_t.isEmpty())
            return QStringLiteral("没有要执行的语句");
        for (qsizetype i = 0; i < m_t.size(); ++i) {
            if (isSqlPunct(m_t.at(i), ';')) {
                if (i + 1 < m_t.size())
                    return QStringLiteral("只能执行一条语句：“;”之后还有“%1”").arg(shown(m_t.at(i + 1)));
                m_t.removeLast();
                break;
            }
        }
        if (m_t.isEmpty())
            return QStringLiteral("没有要执行的语句");
        for (const SqlToken &t : std::as_const(m_t)) {
            if (t.unterminated)
                return QStringLiteral("语句不完整：“%1”没有结束").arg(shown(t).left(12));
        }

        const SqlToken &first = m_t.first();
        if (!isSqlWord(first, QLatin1String("SELECT")) && !isSqlWord(first, QLatin1String("WITH")))
            return QStringLiteral("只能执行查询语句（SELECT 或 WITH … SELECT），不能执行“%1”").arg(shown(first));

        // The query proper starts at its SELECT, after the common tables.
        const bool withFirst = isSqlWord(first, QLatin1String("WITH"));
        const qsizetype mainSelect = withFirst ? afterCommonTables() : 0;
        m_queryStart = mainSelect < 0 ? m_t.size() : mainSelect;

        // Words anywhere, parentheses balanced.
        int depth = 0;
        for (qsizetype i = 0; i < m_t.size(); ++i) {
            const SqlToken &t = m_t.at(i);
            if (isSqlPunct(t, '('))
                ++depth;
            else if (isSqlPunct(t, ')') && --depth < 0)
                return QStringLiteral("括号不配对：多了一个“)”");
            const QString problem = wordProblem(i, depth);
            if (!problem.isEmpty())
                return problem;
        }
        if (depth != 0)
            return QStringLiteral("括号不配对：少了 %1 个“)”").arg(depth);
        if (mainSelect < 0)
            return missingSelectProblem();

        // Every SELECT opens the query, a subquery or a branch of UNION /
        // EXCEPT / INTERSECT; any other is a second statement.
        for (qsizetype i = 1; i < m_t.size(); ++i) {
            if (i != mainSelect && isSqlWord(m_t.at(i), QLatin1String("SELECT")) && !selectContinuesQuery(i))
                return secondStatementProblem(m_t.at(i));
        }
        return {};
    }

private:
    const SqlToken *at(qsizetype i) const { return i >= 0 && i < m_t.size() ? &m_t.at(i) : nullptr; }

    bool wordAt(qsizetype i, const char *word) const
    {
        const SqlToken *t = at(i);
        return t && isSqlWord(*t, QLatin1String(word));
    }

    QString wordProblem(qsizetype i, int depth) const
    {
        const SqlToken &t = m_t.at(i);
        if (t.kind != SqlToken::Kind::Word)
            return {};
        // NEXT VALUE FOR takes a number of a sequence for good: a rollback
        // does not give it back.
        if (isSqlWord(t, QLatin1String("NEXT")) && wordAt(i + 1, "VALUE") && wordAt(i + 2, "FOR"))
            return QStringLiteral("查询语句中不能有“%1 %2 %3”：它取走序列的下一个号，回滚也退不回去")
                .arg(shown(t), shown(m_t.at(i + 1)), shown(m_t.at(i + 2)));
        // FETCH belongs to the query in "OFFSET … ROWS FETCH NEXT … ROWS ONLY".
        if (isSqlWord(t, QLatin1String("FETCH")))
            return wordAt(i - 1, "ROWS") || wordAt(i - 1, "ROW") ? QString() : statementWordProblem(i, depth);
        // xp_cmdshell and its kind, and every stored procedure of the system.
        if (t.text.startsWith(QLatin1String("xp_"), Qt::CaseInsensitive)
            || t.text.startsWith(QLatin1String("sp_"), Qt::CaseInsensitive))
            return insideProblem(t);
        if (isAnyWord(t, std::begin(ForbiddenWords), std::end(ForbiddenWords)))
            return statementWordProblem(i, depth);
        return {};
    }

    // At the top level, after the query began, a statement word is the start
    // of a second statement; "FOR UPDATE" and words inside parentheses are
    // part of the query.
    QString statementWordProblem(qsizetype i, int depth) const
    {
        const SqlToken &t = m_t.at(i);
        if (depth == 0 && i > m_queryStart && !wordAt(i - 1, "FOR")
            && !isAnyWord(t, std::begin(InsideWords), std::end(InsideWords)))
            return secondStatementProblem(t);
        return insideProblem(t);
    }

    // The index of the query's SELECT after "WITH name [(columns)] AS (…), …"
    // (or XMLNAMESPACES (…)); -1 when something else follows.
    qsizetype afterCommonTables() const
    {
        qsizetype i = 1;
        for (;;) {
            const SqlToken *name = at(i);
            if (!name || (name->kind != SqlToken::Kind::Word && name->kind != SqlToken::Kind::QuotedName))
                return -1;
            if (isSqlWord(*name, QLatin1String("XMLNAMESPACES"))) {
                i = skipGroup(i + 1);
            } else {
                ++i;
                if (at(i) && isSqlPunct(*at(i), '('))
                    i = skipGroup(i);
                if (!wordAt(i, "AS"))
                    return -1;
                i = skipGroup(i + 1);
            }
            if (i < 0 || !at(i))
                return -1;
            if (isSqlPunct(*at(i), ','))
                ++i;
            else
                return isSqlWord(*at(i), QLatin1String("SELECT")) ? i : -1;
        }
    }

    // The index after the parenthesised group opening at `i`; -1 when there is none.
    qsizetype skipGroup(qsizetype i) const
    {
        if (!at(i) || !isSqlPunct(*at(i), '('))
            return -1;
        int depth = 0;
        for (; i < m_t.size(); ++i) {
            if (isSqlPunct(m_t.at(i), '('))
                ++depth;
            else if (isSqlPunct(m_t.at(i), ')') && --depth == 0)
                return i + 1;
        }
        return -1;
    }

    bool selectContinuesQuery(qsizetype i) const
    {
        const SqlToken &before = m_t.at(i - 1);
        if (isSqlWord(before, QLatin1String("UNION")) || isSqlWord(before, QLatin1String("EXCEPT"))
            || isSqlWord(before, QLatin1String("INTERSECT")))
            return true;
        if (isSqlWord(before, QLatin1String("ALL")))
            return wordAt(i - 2, "UNION");
        if (!isSqlPunct(before, '('))
            return false;
        // "(SELECT", "((SELECT": what stands before the parentheses decides.
        qsizetype j = i - 1;
        while (j >= 0 && isSqlPunct(m_t.at(j), '('))
            --j;
        if (j < 0)
            return false;
        const SqlToken &opener = m_t.at(j);
        switch (opener.kind) {
        case SqlToken::Kind::Number:
            return wordAt(j - 1, "TOP"); // SELECT TOP 1 (SELECT …)
        case SqlToken::Kind::Literal:
            return false;
        case SqlToken::Kind::Punct:
            return !isSqlPunct(opener, ')');
        case SqlToken::Kind::QuotedName:
            return true; // a function's name: [dbo].[f]((SELECT …))
        case SqlToken::Kind::Word:
            if (isAnyWord(opener, std::begin(SubqueryOpeners), std::end(SubqueryOpeners)))
                return true;
            // After a query's last word, NULL or END, the parenthesis starts a statement.
            return !isSqlWord(opener, QLatin1String("NULL")) && !isSqlWord(opener, QLatin1String("END"));
        case SqlToken::Kind::Filler:
            break;
        }
        return false;
    }

    QList<SqlToken> m_t;
    qsizetype m_queryStart = 0;
};

} // namespace

QString readStatementProblem(const QString &sql)
{
    QList<SqlToken> tokens = lexSql(sql);
    for (const SqlToken &t : std::as_const(tokens)) {
        // A block comment the text ends in hides nothing from this check but
        // would swallow whatever came after it.
        if (t.kind == SqlToken::Kind::Filler && t.unterminated)
            return QStringLiteral("语句不完整：注释“/*”没有结束");
    }
    tokens.removeIf([](const SqlToken &t) { return t.kind == SqlToken::Kind::Filler; });
    return Checker(std::move(tokens)).run();
}

} // namespace kestrova

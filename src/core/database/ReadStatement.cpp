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
};

bool isForbidden(const SqlToken &token)
{
    if (token.kind != SqlToken::Kind::Word)
        return false;
    // xp_cmdshell and its kind, and every stored procedure of the system.
    if (token.text.startsWith(QLatin1String("xp_"), Qt::CaseInsensitive)
        || token.text.startsWith(QLatin1String("sp_"), Qt::CaseInsensitive))
        return true;
    for (const QLatin1String &word : ForbiddenWords) {
        if (isSqlWord(token, word))
            return true;
    }
    return false;
}

bool isSolid(const SqlToken &token)
{
    return token.kind != SqlToken::Kind::Filler;
}

} // namespace

QString readStatementProblem(const QString &sql)
{
    QList<SqlToken> tokens = lexSql(sql);
    tokens.removeIf([](const SqlToken &t) { return !isSolid(t); });
    if (tokens.isEmpty())
        return QStringLiteral("没有要执行的语句");

    const SqlToken &first = tokens.first();
    if (!isSqlWord(first, QLatin1String("SELECT")) && !isSqlWord(first, QLatin1String("WITH")))
        return QStringLiteral("只能执行查询语句（SELECT 或 WITH … SELECT），不能执行“%1”").arg(first.text.toString());

    bool sawSelect = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken &t = tokens.at(i);
        if (isSqlPunct(t, ';')) {
            if (i + 1 < tokens.size())
                return QStringLiteral("只能执行一条语句：“;”之后还有“%1”").arg(tokens.at(i + 1).text.toString());
            continue;
        }
        if (isForbidden(t))
            return QStringLiteral("查询语句中不能有“%1”：数据库只读，只能执行一条只读的查询").arg(t.text.toString());
        if (isSqlWord(t, QLatin1String("SELECT")))
            sawSelect = true;
    }
    if (!sawSelect)
        return QStringLiteral("WITH 之后没有 SELECT 查询");
    return {};
}

} // namespace kestrova

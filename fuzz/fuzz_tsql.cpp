// The T-SQL tokenizer, the rewriter for the embedded database and the check
// of typed statements, on any text: long, deeply nested, unterminated.
// Beyond "no crash, no hang, no sanitizer report" it checks that the
// tokenizer keeps every character, that the rewriter leaves a statement
// without anything to translate as it is, that rewriting never turns an
// accepted read into something the check refuses, and that nothing can be
// appended to an accepted read: SQL Server would run a second statement
// after it without any ";".

#include "core/database/Database.h"
#include "core/database/ReadStatement.h"
#include "core/database/SqlLexer.h"
#include "core/database/TsqlRewriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kestrova;

namespace {

[[noreturn]] void broken(const char *what, const QString &input, const QString &detail = QString())
{
    std::fprintf(stderr, "BROKEN: %s\ninput: %s\ndetail: %s\n", what, input.toUtf8().constData(),
                 detail.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    // The tokens cover the statement without gap or overlap (an N'…'
    // literal's token leaves out its N).
    qsizetype from = 0;
    for (const SqlToken &token : lexSql(sql)) {
        if (token.text.isEmpty())
            broken("empty token", sql);
        const qsizetype at = token.text.data() - sql.constData();
        if (at < from)
            broken("tokens overlap", sql);
        if (at > from && !(token.unicode && at == from + 1))
            broken("a character belongs to no token", sql);
        from = at + token.text.size();
    }
    if (from != sql.size())
        broken("the tail belongs to no token", sql);

    const QString problem = readStatementProblem(sql);
    if (problem.isEmpty()) {
        static const QString tails[] = {QStringLiteral("\nraiserror('x',16,1) with log"),
                                        QStringLiteral("\nexec sp_who")};
        for (const QString &tail : tails) {
            if (readStatementProblem(sql + tail).isEmpty())
                broken("a second statement after an accepted read was accepted", sql + tail);
        }
    }
    QString rewritten;
    try {
        rewritten = rewriteTsqlForSqlite(sql);
    } catch (const DbError &e) {
        if (!e.description().contains(QString::number(maxSqlNesting)))
            broken("rewriter failed for another reason", sql, e.description());
        return 0;
    }
    const bool nothingToTranslate = !sql.contains(QLatin1Char('\'')) && !sql.contains(QLatin1Char('+'))
        && !sql.contains(QLatin1String("len"), Qt::CaseInsensitive)
        && !sql.contains(QLatin1String("convert"), Qt::CaseInsensitive);
    if (nothingToTranslate && rewritten != sql)
        broken("changed a statement with nothing to translate", sql, rewritten);
    if (problem.isEmpty()) {
        const QString after = readStatementProblem(rewritten);
        if (!after.isEmpty())
            broken("rewriting made an accepted read unacceptable", sql, rewritten + QStringLiteral(" -> ") + after);
    }
    return 0;
}

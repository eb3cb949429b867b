#include "foundation/TsqlRewriter.h"

namespace kestrova {

QString rewriteTsqlForSqlite(const QString &tsql)
{
    return tsql; // placeholder until the token-aware rewriter lands
}

} // namespace kestrova

/*
 * Maps each view kind to its title and to its command word, and maps a command word back to its
 * kind.
 */
#include "core/views/ViewKind.h"

namespace kestrova {

QString viewTitle(ViewKind kind)
{
    switch (kind) {
    case ViewKind::Pace: return QStringLiteral("执行进度");
    case ViewKind::Compare: return QStringLiteral("同比");
    case ViewKind::Trend: return QStringLiteral("月度趋势");
    }
    // Reached only for a value outside the three kinds; it gives an empty string.
    return {};
}

QString viewCommandWord(ViewKind kind)
{
    switch (kind) {
    case ViewKind::Pace: return QStringLiteral("pace");
    case ViewKind::Compare: return QStringLiteral("compare");
    case ViewKind::Trend: return QStringLiteral("trend");
    }
    return {};
}

bool viewKindFromWord(const QString &word, ViewKind *kind)
{
    // A word is matched exactly against viewCommandWord, so the two always agree. When nothing
    // matches, *kind is left as it was.
    for (ViewKind k : {ViewKind::Pace, ViewKind::Compare, ViewKind::Trend}) {
        if (word == viewCommandWord(k)) {
            *kind = k;
            return true;
        }
    }
    return false;
}

} // namespace kestrova

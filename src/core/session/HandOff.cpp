/*
 * Splits a start-up command line into the user-context fields and the connection string, and
 * returns nothing when the text has too few parts or fields.
 */
#include "core/session/HandOff.h"

#include "core/common/UserContext.h"

namespace kestrova {

std::optional<HandOff> parseHandOff(const QString &commandLine)
{
    const QStringList parts = commandLine.split(HandOffPartSeparator);
    if (parts.size() < 3)
        return std::nullopt;
    const QStringList fields = parts.at(0).split(HandOffFieldSeparator);
    if (fields.size() < UserContext::FieldCount)
        return std::nullopt;
    return HandOff{fields, parts.at(1)};
}

} // namespace kestrova

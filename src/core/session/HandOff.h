#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// A launching program starts us with a ready-made user context and the
// connection string on the command line:
//   <ten fields separated by "{}">【】<connection string>【】<not interpreted>
struct HandOff {
    QStringList fields;       // at least the ten user-context values, untrimmed
    QString connectionString; // used verbatim
};

inline const QString HandOffPartSeparator = QStringLiteral("【】");
inline const QString HandOffFieldSeparator = QStringLiteral("{}");

// Null when the text is no usable hand-off: fewer than three parts, or fewer
// than ten fields in the first part.  Such a line is rejected rather than
// filling the user context with whatever happens to be there.
std::optional<HandOff> parseHandOff(const QString &commandLine);

} // namespace kestrova

#pragma once

#include <QString>

namespace kestrova::cli {

// Text from the database made safe to print on a terminal: control characters
// (C0, DEL, C1, so escape sequences too) and the characters that reorder a
// line (bidirectional overrides and isolates) are written as \xNN or \uNNNN,
// so a department name can neither steer the terminal nor break the line.
QString terminalSafe(const QString &text);

} // namespace kestrova::cli

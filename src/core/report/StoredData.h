#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace kestrova {

// A stored value the run cannot use, worded for the user: the record, the
// field and what it holds.  The run stops at it, as at any other bad data,
// rather than putting a figure on the wrong row or printing "inf".
struct BadStoredData {
    QString description;
};

// The whole number a numbering field (序) holds: an integer, a whole
// floating value, or a text of digits with an optional sign.  Null for
// anything else (a text such as "七", a fraction, a number out of range).
std::optional<int> storedWholeNumber(const QVariant &value);

} // namespace kestrova

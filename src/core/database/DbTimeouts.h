#pragma once

#include "core/database/ConnectionString.h"

#include <QList>

namespace kestrova {

// How long the program waits for the database server: for the login, and for
// each statement.  0 waits for ever.  A server that accepts the connection and
// then never answers would otherwise hold the program for good.
struct DbTimeouts {
    static constexpr int DefaultLoginSeconds = 15;
    static constexpr int DefaultQuerySeconds = 300;
    // The longest wait that can be set: a day.  FreeTDS counts milliseconds
    // in an int, so far larger numbers would turn into nonsense.
    static constexpr int MaxSeconds = 86400;

    int loginSeconds = DefaultLoginSeconds;
    int querySeconds = DefaultQuerySeconds;
};

// The keywords a connection string may carry ("Connect Timeout" or "Connection
// Timeout", and "Command Timeout", in seconds); what is absent or not a whole
// number of seconds from 0 to MaxSeconds keeps its default.
DbTimeouts timeoutsFromConnectionString(const QList<ConnectionStringPart> &parts);

// Whether `text` is a usable number of seconds (blanks around it allowed).
bool usableTimeoutSeconds(const QString &text, int *seconds = nullptr);

// The sentence for a setting `key` (LoginTimeout, QueryTimeout) written as
// `value` that cannot be used: what is wrong and the `fallback` used
// instead.  Empty when the value is usable or not set.
QString unusableTimeoutText(const QString &key, const QString &value, int fallback);

} // namespace kestrova

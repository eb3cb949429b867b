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

    int loginSeconds = DefaultLoginSeconds;
    int querySeconds = DefaultQuerySeconds;
};

// The keywords a connection string may carry ("Connect Timeout" or "Connection
// Timeout", and "Command Timeout", in seconds); what is absent or not a whole
// number of seconds keeps its default.
DbTimeouts timeoutsFromConnectionString(const QList<ConnectionStringPart> &parts);

} // namespace kestrova

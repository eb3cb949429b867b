#pragma once

#include <QList>
#include <QString>

namespace kestrova {

// One diagnostic record of an ODBC call: SQLSTATE, the server's (native)
// error number, 0 when the driver itself complains, and the message.
struct OdbcDiagnostic {
    QString state;
    long native = 0;
    QString message;
};

// The number a failure is known by: the most telling server error among the
// records (a missing database says more than the login failure it causes).
long odbcFailureNumber(const QList<OdbcDiagnostic> &records);

// What the user reads: one sentence in plain words on what went wrong and
// what to look at, then every record as the server and the driver gave it
// ("[SQLSTATE] message").  `connecting` tells a failed login from a failed
// statement; `connectionLost` that the driver found the connection dead
// after a statement failed, whatever the records say.  Empty when there are
// no records.
QString odbcFailureText(const QList<OdbcDiagnostic> &records, bool connecting, bool connectionLost = false);

} // namespace kestrova

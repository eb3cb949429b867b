#pragma once

#include <QString>

namespace kestrova {

// Two questions the program asks SQL Server itself, each within a deadline,
// because the driver either waits longer than the user allowed or cannot
// tell why it failed.  Plain sockets: the core links no network module.

// What SQL Server Browser (UDP 1434) says of a named instance.
struct BrowserAnswer {
    bool answered = false; // some answer came before the deadline
    QString tcpPort;       // the instance's TCP port; empty when it named none
    QString problem;       // why there is no port, in the user's words
};

// Asks the Browser on `host` for the TCP port of `instance` and waits at most
// `timeoutMs`.  FreeTDS asks the same question sixteen times a second apart
// whatever the login time-out says; asked here, the wait is the user's.
BrowserAnswer askSqlBrowser(const QString &host, const QString &instance, int timeoutMs);

// Sends a TDS PRELOGIN that offers no encryption and reads the server's
// answer: true when the server demands encryption (ENCRYPT_REQ), false when
// it does not or cannot be asked within `timeoutMs`.
bool serverDemandsEncryption(const QString &host, int port, int timeoutMs);

} // namespace kestrova

#pragma once

#include "core/database/Database.h"

#include <QString>

#include <memory>

namespace kestrova {

// Opens a connection string the way the desktop program does: a server is
// reached on a worker thread while a small window says where the program is
// connecting to (the login can take up to the login time-out), so the
// windows keep painting; the embedded database opens at once.  Throws DbError
// like openDatabase.
std::unique_ptr<Database> openShowingConnecting(const QString &connectionString);

} // namespace kestrova

#pragma once

#include "demo/DemoGenerator.h"

#include <QString>

namespace kestrova::demo {

// Where the ready-made demo database lives: the user's data directory
// (XDG: ~/.local/share/kestrova/demo-<year>-v<generator version>.sqlite).
QString demoDatabasePath();

// Returns demoDatabasePath(), creating the database first when it is not
// there yet (atomically: a crash never leaves a broken file behind).
// Throws std::runtime_error when it cannot be created.
// `progress` hears how the making goes.
QString ensureDemoDatabase(const DemoProgress &progress = {});

} // namespace kestrova::demo

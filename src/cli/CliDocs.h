#pragma once

#include "cli/CommandLine.h"

#include <QString>

namespace kestrova::cli {

// The manual page and the shell completion are written from the command
// table at build time, so a command or option added to the table appears in
// --help, in kestrova-report(1) and in the completion alike.

// The man page: `manTemplate` with "@COMMANDS@" replaced by one subsection
// per command (synopsis, summary, arguments, options, example),
// "@GLOBAL_OPTIONS@" by the global options and "@VERSION@" by the version.
QString manualPage(const CommandTable &table, const QString &manTemplate);

// A bash completion script for kestrova-report: command words, the options
// of the command being typed, file names where an option or argument takes a
// file.  It needs nothing but bash.
QString bashCompletion(const CommandTable &table);

} // namespace kestrova::cli

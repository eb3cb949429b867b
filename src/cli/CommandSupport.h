#pragma once

#include "cli/Commands.h"
#include "core/common/Messenger.h"

#include <QString>
#include <QTextStream>

#include <memory>

namespace kestrova::cli {

// What the window would show in a message box goes to stderr, one line per
// line of text.  A question is answered "no": nobody is there to answer it.
class StderrMessenger : public Messenger {
public:
    explicit StderrMessenger(QTextStream &err) : m_err(err) {}
    void inform(const QString &text, const QString &caption, MessageIcon icon) override;
    bool askYesNo(const QString &text, const QString &caption) override;

private:
    QTextStream &m_err;
};

// Prints "kestrova-report: <text>" on stderr.
void reportCliProblem(const CliContext &context, const QString &text);

// A usage error found by the command itself, printed as the parser prints
// its own.  Returns ExitUsage.
int reportUsageError(const CliContext &context, const QString &problem);

// openCliDatabase, with a failure printed on stderr: then null.
std::unique_ptr<Database> openCliDatabaseOrReport(const CliContext &context);

} // namespace kestrova::cli

/*
 * Helpers the commands share: a messenger that sends message-box text to stderr, the prefixed
 * problem line, usage errors printed the parser's way for the current command only, and a database
 * opener that turns a DbError into a printed message and null.
 */
#include "cli/CommandSupport.h"

namespace kestrova::cli {

void StderrMessenger::inform(const QString &text, const QString &, MessageIcon)
{
    QString line = text;
    // CRLF pairs become plain newlines, so a message from the window code keeps one line per line
    // on stderr.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_err << line << "\n";
}

bool StderrMessenger::askYesNo(const QString &text, const QString &caption)
{
    inform(text, caption, MessageIcon::Information);
    return false;
}

void reportCliProblem(const CliContext &context, const QString &text)
{
    context.err << "kestrova-report: " << text << "\n";
}

int reportUsageError(const CliContext &context, const QString &problem)
{
    return printUsageError(context.err, commandTable(), {context.command.spec}, problem);
}

std::unique_ptr<Database> openCliDatabaseOrReport(const CliContext &context)
{
    try {
        return openCliDatabase(context);
    } catch (const DbError &e) {
        reportCliProblem(context, e.description());
        return nullptr;
    }
}

} // namespace kestrova::cli

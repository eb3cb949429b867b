#pragma once

#include "cli/Commands.h"
#include "core/common/Messenger.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <initializer_list>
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

// One option a command accepts; made by one of the three functions below,
// which set exactly one of the targets.
struct CliOption {
    QLatin1String name;
    QString *value = nullptr;
    bool *flag = nullptr;
    QStringList *values = nullptr;
    QString valuesMissing; // the complaint when `values` gets none
};

// "--name VALUE"
inline CliOption valueOption(const char *name, QString &target)
{
    return {QLatin1String(name), &target, nullptr, nullptr, QString()};
}

// "--name" alone sets the flag.
inline CliOption flagOption(const char *name, bool &target)
{
    return {QLatin1String(name), nullptr, &target, nullptr, QString()};
}

// "--name V1 V2 ...": the values up to the next option, at least one.
inline CliOption listOption(const char *name, QStringList &target, const QString &whenNone)
{
    return {QLatin1String(name), nullptr, nullptr, &target, whenNone};
}

// Reads `args` into the options' targets.  Returns what is wrong, or "".
QString parseCliOptions(const QStringList &args, std::initializer_list<CliOption> options);

// Checks --year (four digits) and --month (1 to 12, written back as two
// digits).  Returns what is wrong, or "".
QString checkCliPeriod(const QString &year, QString &month);

// Prints "kestrova-report: <text>" on stderr.
void reportCliProblem(const CliContext &context, const QString &text);

// openCliDatabase, with a failure printed on stderr: then null.
std::unique_ptr<Database> openCliDatabaseOrReport(const CliContext &context);

} // namespace kestrova::cli

#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

namespace kestrova::cli {

struct CliContext;

// The exit status of kestrova-report, as its help documents it.
// A scheduler tells the three ends of a run apart by it: everything there,
// nothing written, or written with departments left out (each named on stderr,
// and in the batch's workbook on its first sheet 目录).
enum ExitCode : int {
    ExitSuccess = 0,
    ExitRunFailed = 1,  // the database, the department, the workbook... said no: nothing written
    ExitUsage = 2,      // the command line itself is wrong
    ExitLeftOut = 3,    // written, but departments are left out (batch sheets, roll-up sums)
};

// Checks one option's value and may rewrite it into its normal form ("3" ->
// "03").  Returns what is wrong, naming `option` ("--month"), or "".
using ValueCheck = QString (*)(const QString &option, QString &value);

// One option of a command, or a global one.  `help` is a translation source
// (QT_TRANSLATE_NOOP("CliText", ...)), as are the other help texts below.
struct OptionSpec {
    const char *name = "";      // long name without the dashes: "dept"
    const char *valueName = ""; // "CODE"; empty: a flag, which takes no value
    const char *help = "";
    bool required = false;
    bool list = false;          // "--dept A B C": every plain word up to the next option
    ValueCheck check = nullptr;
    const char *needs = "";     // another option this one is meaningless without

    bool isFlag() const { return *valueName == '\0'; }
};

// A plain word a command takes after its name: the statement of `sql`, the
// path of `demo create`.
struct ArgumentSpec {
    const char *name = ""; // "STATEMENT", shown in the synopsis
    const char *help = ""; // also completes "... needs <help>" when it is missing
};

// One command: its words ("report", or "demo" "create"), what it does, what it
// takes, one example, and the function that runs it.
struct CommandSpec {
    QStringList words;
    const char *summary = "";
    QList<ArgumentSpec> arguments; // all required, in order
    QList<OptionSpec> options;
    QString example;
    bool usesDatabase = true; // shows --db in its synopsis and help
    int (*run)(CliContext &) = nullptr;

    QString name() const { return words.join(QLatin1Char(' ')); }
};

struct CommandTable {
    QList<OptionSpec> globals; // accepted before or after the command word
    QList<CommandSpec> commands;
};

// A command line read against the table: the command and what it was given.
class ParsedCommand {
public:
    const CommandSpec *spec = nullptr;
    QStringList arguments;

    bool isSet(const QString &option) const { return m_options.contains(option); }
    // The last value given (an option given twice keeps the later one), "" when absent.
    QString value(const QString &option) const;
    // Every value given, in order.
    QStringList values(const QString &option) const { return m_options.value(option); }
    void add(const QString &option, const QString &value) { m_options[option].append(value); }
    void setValues(const QString &option, const QStringList &values) { m_options[option] = values; }

private:
    QHash<QString, QStringList> m_options;
};

enum class CommandLineAction { Run, Help, Version, UsageError };

struct CommandLineOutcome {
    CommandLineAction action = CommandLineAction::UsageError;
    ParsedCommand parsed;
    QString problem; // the usage error, translated
    // What the help or the usage error is about: one command, the commands of
    // a group ("demo"), or none for the whole tool.
    QList<const CommandSpec *> topic;
};

// Reads `arguments` (without the program name).  Options are "--name value",
// "--name=value" or, for a flag, "--name" alone; "-h" and "--help" ask for
// help wherever they stand; "--" ends the options.  A word that is not shaped
// like an option ("-1", "-- comment", "-") is a plain word, so negative numbers
// and SQL comments pass as values.  The first problem found is reported.
CommandLineOutcome parseCommandLine(const CommandTable &table, const QStringList &arguments);

// "--dept CODE", "--dept CODE ..." (a list), "--ytd" (a flag).
QString optionForm(const OptionSpec &option);
// "report --dept CODE --year YYYY --month MM [--xlsx FILE] [--sheet NAME]"
QString commandForm(const CommandSpec &command);

// "usage: kestrova-report [--db CONN] report --dept CODE ... " lines of the topic.
QString usageText(const CommandTable &table, const QList<const CommandSpec *> &topic);
// The whole help of the tool (empty topic) or of the topic's commands.
QString helpText(const CommandTable &table, const QList<const CommandSpec *> &topic);

// Prints a usage error as the tool does everywhere: the problem, the usage
// lines of the topic and where to read more.  Returns ExitUsage.
int printUsageError(QTextStream &err, const CommandTable &table, const QList<const CommandSpec *> &topic,
                    const QString &problem);

} // namespace kestrova::cli

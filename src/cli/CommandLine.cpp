/*
 * Reads the program's argument words against a CommandTable and writes the help and usage texts
 * built from that table. parseCommandLine hands the words to a one-shot Reader, which sends each
 * word to readOption or readPlainWord and keeps only the first problem found. Its outcome() then
 * picks the action: help wins over version, which wins over run or usage error. checkComplete runs
 * only when no earlier problem was found. The text functions build their lines from optionForm and
 * commandForm and lay them out with writeColumns, and helpText, usageText and printUsageError take
 * the topic that the Reader worked out.
 */
#include "cli/CommandLine.h"

#include "cli/CliText.h"

#include <QRegularExpression>
#include <QTextStream>

namespace kestrova::cli {

namespace {

const QString programName = QStringLiteral("kestrova-report");

// "--name", "--name=value" or "-x"; anything else is a plain word.
bool looksLikeOption(const QString &word)
{
    // Only a single letter follows one dash, and a letter must follow two dashes, so "-1", "-ab",
    // "-" and "--" all fall through as plain words. DotMatchesEverythingOption lets a value after
    // "=" contain newlines.
    static const QRegularExpression shape(QStringLiteral("^(--[A-Za-z][A-Za-z0-9-]*(=.*)?|-[A-Za-z])$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return shape.match(word).hasMatch();
}

const OptionSpec *findOption(const QList<OptionSpec> &options, const QString &name)
{
    // The first option with that name is returned, and the pointer refers into the caller's list.
    for (const OptionSpec &option : options)
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

QString dashed(const QString &name)
{
    return QStringLiteral("--") + name;
}

QString dashed(const char *name)
{
    return dashed(QLatin1String(name));
}

QList<const CommandSpec *> commandsStartingWith(const CommandTable &table, const QString &word)
{
    QList<const CommandSpec *> found;
    // Matches are returned in table order. readPlainWord uses their count and word lengths to tell
    // a one-word command from a group.
    for (const CommandSpec &command : table.commands)
        if (command.words.first() == word)
            found.append(&command);
    return found;
}

// The options a command word makes known, the globals first.
QList<const OptionSpec *> knownOptions(const CommandTable &table, const CommandSpec *command)
{
    // readOption's lookup loop does not break, so with this order a command option that shares a
    // global's name is the one chosen.
    QList<const OptionSpec *> known;
    for (const OptionSpec &option : table.globals)
        known.append(&option);
    if (command)
        for (const OptionSpec &option : command->options)
            known.append(&option);
    return known;
}

// Used only to choose a clearer message when a command's option comes before the command word.
bool someCommandTakes(const CommandTable &table, const QString &name)
{
    for (const CommandSpec &command : table.commands)
        if (findOption(command.options, name))
            return true;
    return false;
}

// Walks the words once.  Problems are kept, the first one wins, and the walk
// goes on so that a "--help" further right is still seen.
class Reader {
public:
    Reader(const CommandTable &table, const QStringList &words) : m_table(table), m_words(words) {}

    CommandLineOutcome read()
    {
        // m_next is also advanced by readOption while it takes values, so one pass of the loop can
        // use up several words. m_stop ends the walk after an unknown command or action.
        for (m_next = 0; m_next < m_words.size() && !m_stop;) {
            const QString word = m_words.at(m_next++);
            // Only the first "--" ends the options. Every later "--" is read as a plain word.
            if (!m_endOfOptions && word == QLatin1String("--"))
                m_endOfOptions = true;
            else if (!m_endOfOptions && looksLikeOption(word))
                readOption(word);
            else
                readPlainWord(word);
        }
        return outcome();
    }

private:
    void problem(const QString &text)
    {
        // problem("") leaves m_problem empty, so an empty text from a ValueCheck counts as no
        // problem.
        if (m_problem.isEmpty())
            m_problem = text;
    }

    // An option never takes a word shaped like an option as its value: that
    // word is the next option, and the value is missing.
    bool nextIsValue() const
    {
        // Stops at "--" as well, so "--dept A -- B" gives the list only "A".
        return m_next < m_words.size() && !looksLikeOption(m_words.at(m_next)) && m_words.at(m_next) != QLatin1String("--");
    }

    void readOption(const QString &word)
    {
        const bool isShort = !word.startsWith(QLatin1String("--"));
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        // For "--month=3", equals is 7 and mid(2, 5) gives "month". A short word such as "-x"
        // gives "x"; the regex never lets a short word contain "=".
        const QString name = isShort ? word.mid(1) : word.mid(2, equals < 0 ? -1 : equals - 2);
        const bool hasInlineValue = equals >= 0;
        // Help and version are caught before any lookup, so they are accepted anywhere: before the
        // command, after it, or next to an unknown option.
        if (name == QLatin1String("help") || (isShort && name == QLatin1String("h"))) {
            m_help = true;
            return;
        }
        if (!isShort && name == QLatin1String("version")) {
            m_version = true;
            return;
        }
        const OptionSpec *option = nullptr;
        // Short names other than "h" are never looked up, so "-x" is always reported as an unknown
        // option, shown as typed.
        if (!isShort)
            for (const OptionSpec *known : knownOptions(m_table, m_command))
                if (name == QLatin1String(known->name))
                    option = known;
        if (!option) {
            if (!m_command && !isShort && someCommandTakes(m_table, name))
                problem(CliText::tr("option %1 belongs after the command word").arg(dashed(name)));
            else
                problem(CliText::tr("unknown option %1").arg(isShort ? word : dashed(name)));
            return;
        }
        const QString shown = dashed(option->name);
        // A flag is stored as one empty value. isSet then holds, and a repeated flag adds one more
        // entry each time.
        if (option->isFlag()) {
            if (hasInlineValue)
                problem(CliText::tr("option %1 takes no value").arg(shown));
            else
                m_parsed.add(QLatin1String(option->name), QString());
            return;
        }
        QStringList values;
        // An inline value is always one value, even for a list option. A separate list value takes
        // every following plain word up to the next option or "--", and those words never become
        // command words or arguments.
        if (hasInlineValue)
            values.append(word.mid(equals + 1));
        else if (option->list)
            while (nextIsValue())
                values.append(m_words.at(m_next++));
        else if (nextIsValue())
            values.append(m_words.at(m_next++));
        // "--month=" and a missing value are both rejected. So is a list option followed directly
        // by another option.
        if (values.isEmpty() || (values.size() == 1 && values.first().isEmpty())) {
            problem(CliText::tr("option %1 needs a value").arg(shown));
            return;
        }
        // List values build up: "--dept A --dept B C" gives A, B, C. Other options are replaced,
        // so the later one wins.
        if (option->list)
            m_parsed.setValues(QLatin1String(option->name), m_parsed.values(QLatin1String(option->name)) + values);
        else
            m_parsed.setValues(QLatin1String(option->name), values);
    }

    void readPlainWord(const QString &word)
    {
        // After the command is known, each plain word is an argument. Their count is checked only
        // in checkComplete.
        if (m_command) {
            m_parsed.arguments.append(word);
            return;
        }
        if (m_group.isEmpty()) {
            const QList<const CommandSpec *> found = commandsStartingWith(m_table, word);
            if (found.isEmpty()) {
                problem(CliText::tr("unknown command %1").arg(word));
                // The words after an unknown command are not read, so options such as "--help"
                // that come later are never seen.
                m_stop = true; // the words after it cannot be read without its table
            } else if (found.size() == 1 && found.first()->words.size() == 1) {
                m_command = found.first();
            } else {
                m_group = word;
            }
            return;
        }
        // words.value(1) is empty for a one-word command, so such a command never matches an
        // action word here.
        for (const CommandSpec *command : commandsStartingWith(m_table, m_group))
            if (command->words.value(1) == word)
                m_command = command;
        if (!m_command) {
            problem(CliText::tr("unknown %1 action %2").arg(m_group, word));
            m_stop = true;
        }
    }

    // The topic is one command, all the commands of the group, or none, which means the whole
    // tool.
    QList<const CommandSpec *> topic() const
    {
        if (m_command)
            return {m_command};
        if (!m_group.isEmpty())
            return commandsStartingWith(m_table, m_group);
        return {};
    }

    // What the command still lacks once every word is read.
    void checkComplete()
    {
        // Without a command, the message either lists the group's second words or says no command
        // was given.
        if (!m_command) {
            if (m_group.isEmpty()) {
                problem(CliText::tr("no command given"));
            } else {
                QStringList actions;
                for (const CommandSpec *command : commandsStartingWith(m_table, m_group))
                    actions.append(command->words.value(1));
                problem(CliText::tr("%1 needs an action: %2").arg(m_group, actions.join(QStringLiteral(", "))));
            }
            return;
        }
        const CommandSpec &command = *m_command;
        // The help text of the first missing argument is named. With two arguments expected and
        // one given, argument 1's help completes "%1 needs %2".
        if (m_parsed.arguments.size() < command.arguments.size())
            problem(CliText::tr("%1 needs %2")
                        .arg(command.name(), cliText(command.arguments.at(m_parsed.arguments.size()).help)));
        else if (m_parsed.arguments.size() > command.arguments.size())
            problem(CliText::tr("unexpected argument %1").arg(m_parsed.arguments.at(command.arguments.size())));
        QStringList missing;
        for (const OptionSpec &option : command.options)
            if (option.required && !m_parsed.isSet(QLatin1String(option.name)))
                missing.append(optionForm(option));
        if (!missing.isEmpty())
            problem(CliText::tr("%1 needs %2").arg(command.name(), missing.join(QLatin1Char(' '))));
        // Global options and the command's options are checked only when they were given. The
        // check can rewrite each value in place, for example "3" to "03", and setValues stores the
        // rewritten values even when a problem was already kept.
        for (const OptionSpec *option : knownOptions(m_table, m_command)) {
            const QString name = QLatin1String(option->name);
            if (!m_parsed.isSet(name))
                continue;
            if (*option->needs && !m_parsed.isSet(QLatin1String(option->needs))) {
                const OptionSpec *needed = findOption(command.options, QLatin1String(option->needs));
                problem(CliText::tr("%1 needs %2").arg(dashed(option->name), needed ? optionForm(*needed) : dashed(option->needs)));
            }
            if (option->check) {
                QStringList values = m_parsed.values(name);
                for (QString &value : values)
                    problem(option->check(dashed(option->name), value));
                m_parsed.setValues(name, values);
            }
        }
    }

    CommandLineOutcome outcome()
    {
        CommandLineOutcome result;
        // Help and version leave checkComplete unrun, so a help request with missing options is
        // not an error. Any problem found while walking the words is still passed on in
        // result.problem.
        if (m_help) {
            result.action = CommandLineAction::Help;
        } else if (m_version) {
            result.action = CommandLineAction::Version;
        } else {
            if (m_problem.isEmpty())
                checkComplete();
            result.action = m_problem.isEmpty() ? CommandLineAction::Run : CommandLineAction::UsageError;
        }
        m_parsed.spec = m_command;
        result.parsed = m_parsed;
        result.problem = m_problem;
        result.topic = topic();
        return result;
    }

    const CommandTable &m_table;
    // Held by reference, so the word list must outlive the Reader. parseCommandLine keeps both
    // alive for the single read() call.
    const QStringList &m_words;
    // The index of the next word not yet read. The read loop and the option-value reading share
    // it.
    qsizetype m_next = 0;
    bool m_endOfOptions = false;
    bool m_stop = false;
    bool m_help = false;
    bool m_version = false;
    QString m_group; // the first word of a two-word command, until the second comes
    const CommandSpec *m_command = nullptr;
    ParsedCommand m_parsed;
    QString m_problem;
};

// "kestrova-report [--db CONN] COMMAND [OPTIONS]"
QString toolSynopsis(const CommandTable &table)
{
    QStringList parts{programName};
    for (const OptionSpec &option : table.globals)
        parts.append(QLatin1Char('[') + optionForm(option) + QLatin1Char(']'));
    parts.append(QStringLiteral("COMMAND [OPTIONS]"));
    return parts.join(QLatin1Char(' '));
}

QString synopsis(const CommandTable &table, const CommandSpec &command)
{
    QStringList parts{programName};
    // Commands that do not use the database leave the globals out of their synopsis.
    if (command.usesDatabase)
        for (const OptionSpec &option : table.globals)
            parts.append(QLatin1Char('[') + optionForm(option) + QLatin1Char(']'));
    parts.append(commandForm(command));
    return parts.join(QLatin1Char(' '));
}

// Two columns: the forms left, their texts right, aligned.
void writeColumns(QTextStream &out, const QList<QPair<QString, QString>> &rows)
{
    // The left column is padded to the longest form plus two, so the text starts at column width +
    // 4. With "--ytd" and "--dept CODE ..." the width is 15, and the texts start at column 19.
    qsizetype width = 0;
    for (const auto &row : rows)
        width = qMax(width, row.first.size());
    for (const auto &row : rows) {
        const QStringList lines = row.second.split(QLatin1Char('\n'));
        // split always returns at least one element, so lines.first() is there even for an empty
        // text. Each later line of a text is indented to the text column.
        out << "  " << row.first.leftJustified(width + 2) << lines.first() << "\n";
        for (qsizetype i = 1; i < lines.size(); ++i)
            out << QString(width + 4, QLatin1Char(' ')) << lines.at(i) << "\n";
    }
}

QList<QPair<QString, QString>> optionRows(const QList<OptionSpec> &options)
{
    QList<QPair<QString, QString>> rows;
    for (const OptionSpec &option : options)
        rows.append({optionForm(option), cliText(option.help)});
    return rows;
}

QList<QPair<QString, QString>> globalRows(const CommandTable &table, bool withDatabase)
{
    QList<QPair<QString, QString>> rows;
    // Without the database only the help and version rows appear, matching the synopsis written by
    // synopsis().
    if (withDatabase)
        rows = optionRows(table.globals);
    rows.append({QStringLiteral("-h, --help"), CliText::tr("show this help; after a command, that command's help")});
    rows.append({QStringLiteral("--version"), CliText::tr("show the version")});
    return rows;
}

void writeExitStatus(QTextStream &out)
{
    out << CliText::tr("exit status:") << "\n";
    writeColumns(out, {{QStringLiteral("0"), CliText::tr("success")},
                       {QStringLiteral("1"), CliText::tr("the run failed: database, department, account or workbook")},
                       {QStringLiteral("2"), CliText::tr("usage error: unknown command or option, missing or bad value")},
                       {QStringLiteral("3"), CliText::tr("written, but departments are left out: named on stderr "
                                                         "(and by batch on the workbook's first sheet)")}});
}

void writeToolHelp(QTextStream &out, const CommandTable &table)
{
    out << CliText::tr("usage: %1").arg(toolSynopsis(table)) << "\n\n"
        << CliText::tr("Computes the monthly operating report without a window, with the same code as the desktop "
                       "program.")
        << "\n\n"
        << CliText::tr("commands:") << "\n";
    QList<QPair<QString, QString>> rows;
    for (const CommandSpec &command : table.commands)
        rows.append({command.name(), cliText(command.summary)});
    writeColumns(out, rows);
    out << "\n" << CliText::tr("global options (before or after the command):") << "\n";
    writeColumns(out, globalRows(table, true));
    out << "\n";
    writeExitStatus(out);
    out << "\n" << CliText::tr("Run \"%1 COMMAND --help\" for a command's options and an example.").arg(programName) << "\n";
}

void writeCommandHelp(QTextStream &out, const CommandTable &table, const CommandSpec &command)
{
    out << CliText::tr("usage: %1").arg(synopsis(table, command)) << "\n\n" << cliText(command.summary) << "\n";
    if (!command.arguments.isEmpty()) {
        out << "\n" << CliText::tr("arguments:") << "\n";
        QList<QPair<QString, QString>> rows;
        for (const ArgumentSpec &argument : command.arguments)
            rows.append({QLatin1String(argument.name), cliText(argument.help)});
        writeColumns(out, rows);
    }
    if (!command.options.isEmpty()) {
        out << "\n" << CliText::tr("options:") << "\n";
        writeColumns(out, optionRows(command.options));
    }
    out << "\n" << CliText::tr("global options:") << "\n";
    writeColumns(out, globalRows(table, command.usesDatabase));
    out << "\n" << CliText::tr("example:") << "\n  " << command.example << "\n";
}

} // namespace

QString optionForm(const OptionSpec &option)
{
    QString form = dashed(option.name);
    // A flag shows no value name. A list adds " ...", giving "--dept CODE ...".
    if (!option.isFlag())
        form += QLatin1Char(' ') + QLatin1String(option.valueName);
    if (option.list)
        form += QStringLiteral(" ...");
    return form;
}

QString commandForm(const CommandSpec &command)
{
    QStringList parts{command.name()};
    for (const ArgumentSpec &argument : command.arguments)
        parts.append(QLatin1String(argument.name));
    for (const OptionSpec &option : command.options)
        parts.append(option.required ? optionForm(option) : QLatin1Char('[') + optionForm(option) + QLatin1Char(']'));
    return parts.join(QLatin1Char(' '));
}

QString ParsedCommand::value(const QString &option) const
{
    // An absent option and a flag both give an empty string.
    const QStringList given = m_options.value(option);
    return given.isEmpty() ? QString() : given.last();
}

CommandLineOutcome parseCommandLine(const CommandTable &table, const QStringList &arguments)
{
    return Reader(table, arguments).read();
}

QString usageText(const CommandTable &table, const QList<const CommandSpec *> &topic)
{
    if (topic.isEmpty())
        return CliText::tr("usage: %1").arg(toolSynopsis(table)) + QLatin1Char('\n');
    QString text;
    for (const CommandSpec *command : topic)
        text += CliText::tr("usage: %1").arg(synopsis(table, *command)) + QLatin1Char('\n');
    return text;
}

QString helpText(const CommandTable &table, const QList<const CommandSpec *> &topic)
{
    QString text;
    QTextStream out(&text);
    if (topic.isEmpty())
        writeToolHelp(out, table);
    for (const CommandSpec *command : topic) {
        // Commands after the first are separated by a blank line. A group topic prints one help
        // block per action.
        if (command != topic.first())
            out << "\n";
        writeCommandHelp(out, table, *command);
    }
    out.flush();
    return text;
}

int printUsageError(QTextStream &err, const CommandTable &table, const QList<const CommandSpec *> &topic,
                    const QString &problem)
{
    // For a group or command topic, the pointer names the first word, for example "kestrova-report
    // demo --help", which brings up the help of every command in that group.
    QString more = programName;
    if (!topic.isEmpty())
        more += QLatin1Char(' ') + topic.first()->words.first();
    err << programName << ": " << problem << "\n"
        << usageText(table, topic) << CliText::tr("More: %1 --help").arg(more) << "\n";
    return ExitUsage;
}

} // namespace kestrova::cli

// The command line of kestrova-report read against its real command table:
// every form of option, help and usage error, and the exit status each ends in.
#include "cli/Commands.h"

#include "ReportTool.h"

#include <QRegularExpression>
#include <QtTest>

using namespace kestrova::cli;

// Lets CommandLineAction serve as a QTest data column in helpAndVersion_data.
Q_DECLARE_METATYPE(CommandLineAction)

namespace {

// Parses against the real command table, so these tests follow every change to it.
CommandLineOutcome parse(const QStringList &args)
{
    return parseCommandLine(commandTable(), args);
}

// {"name=v1|v2", "flag="} -> what the parsed command must hold, nothing more.
QMap<QString, QStringList> expectedOptions(const QStringList &entries)
{
    // Builds a map from option name to expected values. {"dept=a|b", "ytd="} gives dept -> [a, b]
    // and ytd -> [""], so a flag is still a key. section(...,1) keeps everything after the first
    // '=', so "db=Provider=SQLite;…" gives the key db and the whole connection string as its
    // value.
    QMap<QString, QStringList> options;
    for (const QString &entry : entries) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QString values = entry.section(QLatin1Char('='), 1);
        options.insert(name, values.isEmpty() ? QStringList{QString()} : values.split(QLatin1Char('|')));
    }
    return options;
}

QStringList optionNamesOf(const CommandSpec &command)
{
    // Global options come first, then the command's own. These are the names that
    // commandsAndValues checks one by one, so options left unset are verified as unset.
    QStringList names;
    for (const OptionSpec &option : commandTable().globals)
        names.append(QLatin1String(option.name));
    for (const OptionSpec &option : command.options)
        names.append(QLatin1String(option.name));
    return names;
}

// The words of an example as a shell splits them (double quotes only).
QStringList shellWords(const QString &line)
{
    QStringList words;
    // Either a double-quoted run without its quotes or a run of non-space characters.
    // `kestrova-report sql "select 1"` gives [kestrova-report, sql, select 1]. Single quotes and
    // escapes are not handled.
    static const QRegularExpression word(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    for (const QRegularExpressionMatch &m : word.globalMatch(line))
        words.append(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    return words;
}

// runTool as main() calls it, the streams caught in strings.
kestrova::testing::ToolRun runInProcess(const QStringList &args)
{
    // Calls runTool in this process with its streams writing into the result's strings. The
    // flushes push buffered text into those strings before they are returned.
    kestrova::testing::ToolRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = runTool(args, out, err);
    out.flush();
    err.flush();
    return run;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandsAndValues_data()
    {
        // Each row gives the arguments, the expected command name, the expected options in
        // expectedOptions' form, and the positional arguments left over.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("arguments");

        const QStringList period{"--dept", "010501", "--year", "2026", "--month", "03"};
        QTest::newRow("value after the option")
            << (QStringList{"report"} + period) << "report" << QStringList{"dept=010501", "year=2026", "month=03"} << QStringList{};
        QTest::newRow("value after =")
            << QStringList{"report", "--dept=010501", "--year=2026", "--month=03"} << "report"
            << QStringList{"dept=010501", "year=2026", "month=03"} << QStringList{};
        // "3" is stored as "03", so the parser rewrites the value rather than only checking it.
        QTest::newRow("month written back as two digits")
            << QStringList{"report", "--dept", "010501", "--year", "2026", "--month", "3"} << "report"
            << QStringList{"dept=010501", "year=2026", "month=03"} << QStringList{};
        QTest::newRow("global before the command")
            << (QStringList{"--db", "demo", "report"} + period) << "report" << QStringList{"db=demo", "dept=010501", "year=2026", "month=03"}
            << QStringList{};
        QTest::newRow("global after the command")
            << (QStringList{"report"} + period + QStringList{"--db", "demo"}) << "report"
            << QStringList{"db=demo", "dept=010501", "year=2026", "month=03"} << QStringList{};
        QTest::newRow("global between options, with =")
            << QStringList{"report", "--dept", "010501", "--db=x.sqlite", "--year", "2026", "--month", "03"} << "report"
            << QStringList{"db=x.sqlite", "dept=010501", "year=2026", "month=03"} << QStringList{};
        // Only the first '=' separates the option name, so the value keeps its own '=' signs and
        // its spaces.
        QTest::newRow("connection string keeps its = signs")
            << QStringList{"--db=Provider=SQLite;Data Source=/tmp/a b.db", "sql", "select 1"} << "sql"
            << QStringList{"db=Provider=SQLite;Data Source=/tmp/a b.db"} << QStringList{"select 1"};
        QTest::newRow("flag")
            << (QStringList{"detail"} + period + QStringList{"--account", "600101", "--ytd"}) << "detail"
            << QStringList{"dept=010501", "year=2026", "month=03", "account=600101", "ytd="} << QStringList{};
        QTest::newRow("flag before a value option")
            << (QStringList{"detail", "--ytd"} + period + QStringList{"--account", "600101"}) << "detail"
            << QStringList{"dept=010501", "year=2026", "month=03", "account=600101", "ytd="} << QStringList{};
        // "03|04" lists both given values; commandsAndValues checks that the later one is the
        // value.
        QTest::newRow("an option given twice keeps the later value")
            << (QStringList{"report"} + period + QStringList{"--month", "04"}) << "report"
            << QStringList{"dept=010501", "year=2026", "month=03|04"} << QStringList{};
        // A list option takes the words that follow it until the next option, here 010501 and
        // 9999.
        QTest::newRow("list of values")
            << QStringList{"batch", "--year", "2026", "--month", "3", "--xlsx", "m.xlsx", "--dept", "010501", "9999"}
            << "batch" << QStringList{"year=2026", "month=03", "xlsx=m.xlsx", "dept=010501|9999"} << QStringList{};
        QTest::newRow("list given twice gathers both")
            << QStringList{"batch", "--dept", "a", "--year", "2026", "--month", "03", "--dept=b", "--xlsx", "m.xlsx"}
            << "batch" << QStringList{"year=2026", "month=03", "xlsx=m.xlsx", "dept=a|b"} << QStringList{};
        QTest::newRow("workbook and sheet")
            << (QStringList{"report", "--sheet", "三月"} + period + QStringList{"--xlsx", "a.xlsx"}) << "report"
            << QStringList{"dept=010501", "year=2026", "month=03", "xlsx=a.xlsx", "sheet=三月"} << QStringList{};
        QTest::newRow("statement") << QStringList{"sql", "select 1"} << "sql" << QStringList{} << QStringList{"select 1"};
        QTest::newRow("statement starting with a comment")
            << QStringList{"sql", "-- 注释\nselect 1"} << "sql" << QStringList{} << QStringList{"-- 注释\nselect 1"};
        // "--" ends the options, so "--help" becomes the statement instead of asking for help.
        QTest::newRow("after -- an option-shaped word is a statement")
            << QStringList{"sql", "--", "--help"} << "sql" << QStringList{} << QStringList{"--help"};
        // The command's name joins both words; x.sqlite is left as a positional argument.
        QTest::newRow("two-word command")
            << QStringList{"demo", "create", "x.sqlite", "--scale", "2", "--seed=7"} << "demo create"
            << QStringList{"scale=2", "seed=7"} << QStringList{"x.sqlite"};
        QTest::newRow("path after the options")
            << QStringList{"demo", "tsql", "--year", "2025", "demo.sql"} << "demo tsql" << QStringList{"year=2025"}
            << QStringList{"demo.sql"};
    }
    void commandsAndValues()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, command);
        QFETCH(QStringList, options);
        QFETCH(QStringList, arguments);
        const CommandLineOutcome outcome = parse(args);
        // The problem text is printed on failure, so a rejected row shows why.
        QVERIFY2(outcome.action == CommandLineAction::Run, qPrintable(outcome.problem));
        QVERIFY(outcome.parsed.spec);
        QCOMPARE(outcome.parsed.spec->name(), command);
        QCOMPARE(outcome.parsed.arguments, arguments);
        const QMap<QString, QStringList> expected = expectedOptions(options);
        for (const QString &name : optionNamesOf(*outcome.parsed.spec)) {
            // Fails both when an expected option is missing and when the parser set one the row
            // did not list.
            QCOMPARE(outcome.parsed.isSet(name), expected.contains(name));
            if (expected.contains(name)) {
                // "a|b" of a single-value option: both given, the later one counts.
                const QStringList values = expected.value(name);
                // For a repeated single-value option, value() must return the last one given; for
                // a list option, value() is held to its last element too.
                QCOMPARE(outcome.parsed.value(name), values.last());
            }
        }
        // An expected name that is no option of the command would otherwise never be checked, so a
        // mistyped row fails here.
        for (const QString &name : expected.keys())
            QVERIFY2(optionNamesOf(*outcome.parsed.spec).contains(name), qPrintable(name));
        // The full list is compared only for batch's dept, the one list option among the rows.
        if (expected.contains(QStringLiteral("dept")) && command == QLatin1String("batch"))
            QCOMPARE(outcome.parsed.values(QStringLiteral("dept")), expected.value(QStringLiteral("dept")));
    }

    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<CommandLineAction>("action");
        // topic holds the names of the commands the help is about, in order; empty means the
        // tool-wide help.
        QTest::addColumn<QStringList>("topic");

        const CommandLineAction help = CommandLineAction::Help;
        QTest::newRow("--help") << QStringList{"--help"} << help << QStringList{};
        QTest::newRow("-h") << QStringList{"-h"} << help << QStringList{};
        QTest::newRow("command --help") << QStringList{"report", "--help"} << help << QStringList{"report"};
        QTest::newRow("command -h") << QStringList{"detail", "-h"} << help << QStringList{"detail"};
        // --help before the command word still makes that command the topic.
        QTest::newRow("--help before the command") << QStringList{"--help", "batch"} << help << QStringList{"batch"};
        QTest::newRow("sql --help is help, not a statement") << QStringList{"sql", "--help"} << help << QStringList{"sql"};
        // Help for a group word covers each two-word command of that group.
        QTest::newRow("group --help") << QStringList{"demo", "--help"} << help
                                      << QStringList{"demo create", "demo tsql"};
        QTest::newRow("two-word command --help") << QStringList{"demo", "tsql", "-h"} << help << QStringList{"demo tsql"};
        // Help is decided before any usage error, so a missing value or an unknown option does not
        // hide it.
        QTest::newRow("help wins over a missing value") << QStringList{"report", "--dept", "--help"} << help
                                                        << QStringList{"report"};
        QTest::newRow("help wins over an unknown option") << QStringList{"report", "--fast", "-h"} << help
                                                          << QStringList{"report"};
        QTest::newRow("--version") << QStringList{"--version"} << CommandLineAction::Version << QStringList{};
        // --version after a command word still records that command as the topic.
        QTest::newRow("--version after a command") << QStringList{"sql", "--version"} << CommandLineAction::Version
                                                   << QStringList{"sql"};
    }
    void helpAndVersion()
    {
        QFETCH(QStringList, args);
        QFETCH(CommandLineAction, action);
        QFETCH(QStringList, topic);
        const CommandLineOutcome outcome = parse(args);
        // The actions are compared as ints, so a mismatch prints their numbers.
        QCOMPARE(int(outcome.action), int(action));
        QStringList names;
        for (const CommandSpec *command : outcome.topic)
            names.append(command->name());
        QCOMPARE(names, topic);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        // problem is the exact text expected, in English, since no catalogue is installed in this
        // process.
        QTest::addColumn<QString>("problem");

        const QStringList period{"--dept", "010501", "--year", "2026", "--month", "03"};
        QTest::newRow("nothing") << QStringList{} << "no command given";
        QTest::newRow("unknown command") << QStringList{"frobnicate", "--dept", "1"} << "unknown command frobnicate";
        QTest::newRow("--db without a value") << QStringList{"--db"} << "option --db needs a value";
        // A word starting with "--" is never taken as a value, so --db counts as given without
        // one.
        QTest::newRow("--db followed by an option") << QStringList{"--db", "--version2"}
                                                    << "option --db needs a value";
        QTest::newRow("value missing at the end") << QStringList{"report", "--year", "2026", "--month", "03", "--dept"}
                                                  << "option --dept needs a value";
        QTest::newRow("value missing before the next option")
            << QStringList{"report", "--dept", "--year", "2026", "--month", "03"} << "option --dept needs a value";
        // An empty value after '=' counts the same as a missing one.
        QTest::newRow("empty value after =") << QStringList{"report", "--dept=", "--year", "2026", "--month", "03"}
                                             << "option --dept needs a value";
        QTest::newRow("--xlsx without a value") << (QStringList{"report"} + period + QStringList{"--xlsx"})
                                                << "option --xlsx needs a value";
        QTest::newRow("list without values") << QStringList{"batch", "--dept", "--year", "2026"}
                                             << "option --dept needs a value";
        QTest::newRow("unknown long option") << (QStringList{"report", "--fast"} + period) << "unknown option --fast";
        QTest::newRow("unknown option with a value") << (QStringList{"report", "--fast=1"} + period)
                                                     << "unknown option --fast";
        QTest::newRow("unknown short option") << (QStringList{"report", "-x"} + period) << "unknown option -x";
        QTest::newRow("another command's option") << (QStringList{"report", "--ytd"} + period)
                                                  << "unknown option --ytd";
        // A command's own option written before the command word gets its own message, not
        // "unknown option".
        QTest::newRow("command option before the command word") << (period + QStringList{"report"})
                                                                << "option --dept belongs after the command word";
        QTest::newRow("flag with a value")
            << (QStringList{"detail", "--account", "6601", "--ytd=yes"} + period) << "option --ytd takes no value";
        QTest::newRow("required options missing") << QStringList{"report", "--dept", "010501"}
                                                  << "report needs --year YYYY --month MM";
        QTest::newRow("batch needs its workbook") << QStringList{"batch", "--year", "2026", "--month", "03"}
                                                  << "batch needs --xlsx FILE";
        QTest::newRow("month 13") << QStringList{"report", "--dept", "1", "--year", "2026", "--month", "13"}
                                  << "--month must be 01 to 12";
        QTest::newRow("month text") << QStringList{"report", "--dept", "1", "--year", "2026", "--month", "march"}
                                    << "--month must be 01 to 12";
        QTest::newRow("two-digit year") << QStringList{"report", "--dept", "1", "--year", "26", "--month", "03"}
                                        << "--year must be four digits";
        QTest::newRow("sheet without workbook") << (QStringList{"report", "--sheet", "x"} + period)
                                                << "--sheet needs --xlsx FILE";
        QTest::newRow("no statement") << QStringList{"sql"} << "sql needs the statement to run";
        QTest::newRow("two statements") << QStringList{"sql", "select 1", "select 2"} << "unexpected argument select 2";
        QTest::newRow("group without action") << QStringList{"demo"} << "demo needs an action: create, tsql";
        QTest::newRow("unknown action") << QStringList{"demo", "make", "x"} << "unknown demo action make";
        QTest::newRow("no path") << QStringList{"demo", "create", "--seed", "2"} << "demo create needs the path of the file to write";
        // "-1" after --seed is taken as the value, then rejected by the range check, which quotes
        // it back.
        QTest::newRow("negative number is a value, and wrong")
            << QStringList{"demo", "tsql", "x.sql", "--seed", "-1"}
            << "--seed must be a whole number from 0 to 4294967295, not -1";
        QTest::newRow("scale out of range") << QStringList{"demo", "create", "x", "--scale", "0"}
                                            << "--scale must be a whole number from 1 to 100, not 0";
        QTest::newRow("demo year out of range") << QStringList{"demo", "create", "x", "--year", "1999"}
                                                << "--year must lie between 2002 and 2079, not 1999";
        // Parsing stops at the first problem, so --slow is never mentioned.
        QTest::newRow("first problem wins") << QStringList{"report", "--fast", "--slow"} << "unknown option --fast";
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        const CommandLineOutcome outcome = parse(args);
        QCOMPARE(int(outcome.action), int(CommandLineAction::UsageError));
        QCOMPARE(outcome.problem, problem);
    }

    // Each run ends in the documented exit status: help on stdout, usage
    // errors on stderr with the usage line.
    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("args");
        // An empty expected stream text means that stream must stay empty; otherwise it must
        // contain the text.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "exit status:" << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "commands:" << "";
        QTest::newRow("report --help") << QStringList{"report", "--help"} << 0 << "example:" << "";
        // A statement would have failed on the missing database (exit 1).
        QTest::newRow("sql --help") << QStringList{"--db", "/nonexistent/x.db", "sql", "--help"} << 0
                                    << "sql STATEMENT" << "";
        // The whole version line is expected: program name, the build's version and one newline.
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "kestrova-report " KESTROVA_VERSION_TEXT "\n"
                                   << "";
        QTest::newRow("usage error") << QStringList{"report", "--year=2026"} << 2 << ""
                                     << "usage: kestrova-report [--db CONN] [--log-sql FILE] report --dept CODE";
        QTest::newRow("no command") << QStringList{} << 2 << "" << "More: kestrova-report --help";
        QTest::newRow("run failure") << QStringList{"--db", "/nonexistent/x.db", "sql", "select 1"} << 1 << ""
                                     << "/nonexistent/x.db";
        // The same unreachable database that gives 1 above: exit 2 shows the blank statement is
        // rejected before the database is opened.
        QTest::newRow("empty statement") << QStringList{"--db", "/nonexistent/x.db", "sql", " "} << 2 << ""
                                         << "the statement is empty";
    }
    void exitStatus()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // Runs in this process, where no catalogue is installed, so the English texts can be
        // compared.
        const kestrova::testing::ToolRun run = runInProcess(args);
        QCOMPARE(run.code, code);
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.contains(out), qPrintable(run.out));
        QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(err), qPrintable(run.err));
    }

    // The built program wires main() to the same table (and speaks through
    // its catalogue, so only the words of the table are compared).
    void theProgramAnswersAlike()
    {
        // The built program must exist where the helper looks for it, or the later runs would fail
        // with less clear messages.
        QVERIFY(QFileInfo(kestrova::testing::reportToolPath()).isExecutable());
        kestrova::testing::ToolRun run = kestrova::testing::runReportTool({QStringLiteral("sql"), QStringLiteral("-h")});
        QCOMPARE(run.code, 0);
        // The usage line is made of the table's words, which are not translated, so it matches
        // even in the Chinese output.
        QVERIFY2(run.out.contains(QStringLiteral("kestrova-report [--db CONN] [--log-sql FILE] sql STATEMENT")), qPrintable(run.out));
        // Holds only while sql is the table's first command, since only sql's help is run.
        QVERIFY2(run.out.contains(commandTable().commands.first().example), qPrintable(run.out));
        run = kestrova::testing::runReportTool({QStringLiteral("--db")});
        QCOMPARE(run.code, 2);
        // Only the option name is looked for, since the rest of the message is translated.
        QVERIFY2(run.err.contains(QStringLiteral("--db")), qPrintable(run.err));
    }

    // What the help shows comes from the table: every command with its
    // summary, every option of a command in its help, an example each.
    void helpNamesEveryCommandAndOption()
    {
        const CommandTable &table = commandTable();
        // An empty topic gives the tool-wide help; a list holding one command gives that command's
        // help.
        const QString tool = helpText(table, {});
        for (const CommandSpec &command : table.commands) {
            // Two spaces before and one after match a line of the command list, so a name that
            // only begins another word does not pass.
            QVERIFY2(tool.contains(QStringLiteral("  ") + command.name() + QLatin1Char(' ')), qPrintable(command.name()));
            const QString help = helpText(table, {&command});
            for (const OptionSpec &option : command.options)
                QVERIFY2(help.contains(QStringLiteral("--") + QLatin1String(option.name)),
                         qPrintable(command.name() + QLatin1Char(' ') + QLatin1String(option.name)));
            QVERIFY2(help.contains(command.example), qPrintable(command.name()));
            // "--db CONN" must appear in a command's help exactly when the table marks it as using
            // the database.
            QCOMPARE(help.contains(QStringLiteral("--db CONN")), command.usesDatabase);
        }
    }

    // Guards for whoever adds a command or an option.
    void tableIsConsistent()
    {
        const CommandTable &table = commandTable();
        QStringList names;
        // Per command: a unique name, a run function, no option clashing with a global or an
        // earlier option, none named help or version, and no list option that is also a flag.
        for (const CommandSpec &command : table.commands) {
            QVERIFY2(!names.contains(command.name()), qPrintable(command.name()));
            names.append(command.name());
            QVERIFY2(command.run, qPrintable(command.name()));
            QStringList options;
            for (const OptionSpec &option : table.globals)
                options.append(QLatin1String(option.name));
            for (const OptionSpec &option : command.options) {
                const QString name = QLatin1String(option.name);
                // Names are added as they are checked, so duplicates within one command are caught
                // too.
                QVERIFY2(!options.contains(name), qPrintable(command.name() + QStringLiteral(": --") + name));
                // help and version are recognised by the parser before any command option.
                QVERIFY2(name != QLatin1String("help") && name != QLatin1String("version"), qPrintable(name));
                QVERIFY2(!option.list || !option.isFlag(), qPrintable(name));
                options.append(name);
            }
            for (const OptionSpec &option : command.options)
                QVERIFY2(!*option.needs || options.contains(QLatin1String(option.needs)), qPrintable(option.name));
            // The example is a command line this table accepts.
            const QStringList words = shellWords(command.example);
            QCOMPARE(words.value(0), QStringLiteral("kestrova-report"));
            // The program name is dropped. The example must parse to Run and to this very table
            // entry, checked by address.
            const CommandLineOutcome outcome = parse(words.mid(1));
            QVERIFY2(outcome.action == CommandLineAction::Run, qPrintable(command.example + QLatin1Char('\n') + outcome.problem));
            QCOMPARE(outcome.parsed.spec, &command);
        }
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"

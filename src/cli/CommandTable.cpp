// Every command and option of kestrova-report.  To add a command: one entry
// in commandTable() and a run function (declared in Commands.h, one file per
// command).  To add an option: one line in its command's list (or in the
// globals), then read it in the run function with context.command.value().
// The help, the usage errors and the man page's checks all read this table.
#include "cli/CliText.h"
#include "cli/Commands.h"

#include "core/views/ViewKind.h"
#include "demo/DemoGenerator.h"

#include <QRegularExpression>

namespace kestrova::cli {

namespace {

// Every check returns an empty string when the value passes, or else the message to print. It gets
// the option's name for that message and may rewrite the value in place. This one leaves the value
// as typed: "2026" passes, while "26" and "20261" return the message.
QString checkReportYear(const QString &option, QString &value)
{
    // Built once, on the first call, and reused; the anchors make the four digits the whole value
    // rather than part of it.
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    if (!fourDigits.match(value).hasMatch())
        return CliText::tr("%1 must be four digits").arg(option);
    return {};
}

// Written back as two digits, as the window's month box holds it.
QString checkReportMonth(const QString &option, QString &value)
{
    // A text that is not a number fails on ok, and a number outside 1 to 12 fails the range: "x"
    // and "13" are both refused.
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < 1 || number > 12)
        return CliText::tr("%1 must be 01 to 12").arg(option);
    // Padded to width two in base 10 and written back into the caller's value: "3" becomes "03",
    // while "11" stays as it is.
    value = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    return {};
}

// Only whether the word names a view matters here: the kind found is thrown away and the word is
// kept as typed.
QString checkViewWord(const QString &option, QString &value)
{
    ViewKind kind;
    if (!viewKindFromWord(value, &kind))
        return CliText::tr("%1 must be pace, compare or trend, not %2").arg(option, value);
    return {};
}

QString checkDemoScale(const QString &option, QString &value)
{
    bool ok = false;
    const int scale = value.toInt(&ok);
    // The bound is the generator's own constant, so the check follows it. The separate arg calls
    // are needed because the two-string arg overload takes no integer.
    if (!ok || scale < 1 || scale > demo::demoMaxScale)
        return CliText::tr("%1 must be a whole number from 1 to %2, not %3").arg(option).arg(demo::demoMaxScale).arg(value);
    return {};
}

QString checkDemoSeed(const QString &option, QString &value)
{
    bool ok = false;
    // Only the parse result matters, not the number. A value beyond the 32-bit range, such as
    // "4294967296", fails; "0" passes.
    value.toUInt(&ok);
    if (!ok)
        return CliText::tr("%1 must be a whole number from 0 to 4294967295, not %2").arg(option, value);
    return {};
}

// 0 is accepted and means no years before the report year; the upper bound is the generator's
// constant.
QString checkDemoHistory(const QString &option, QString &value)
{
    bool ok = false;
    const int years = value.toInt(&ok);
    if (!ok || years < 0 || years > demo::demoMaxHistory)
        return CliText::tr("%1 must be a whole number from 0 to %2, not %3").arg(option).arg(demo::demoMaxHistory).arg(value);
    return {};
}

// The year alone is bounded here. Whether --history then reaches too far back is checked later, by
// the demo commands, once both values are known.
QString checkDemoYear(const QString &option, QString &value)
{
    bool ok = false;
    const int year = value.toInt(&ok);
    if (!ok || year < demo::demoMinYear || year > demo::demoMaxYear)
        return CliText::tr("%1 must lie between %2 and %3, not %4")
            .arg(option)
            .arg(demo::demoMinYear)
            .arg(demo::demoMaxYear)
            .arg(value);
    return {};
}

// The options the department commands share.
OptionSpec deptOption()
{
    // Required wherever this helper is used. rollup and batch declare their own --dept with other
    // help, and batch's is an optional list.
    return {.name = "dept",
            .valueName = "CODE",
            .help = QT_TRANSLATE_NOOP("CliText", "the department's code (one without sub-departments)"),
            .required = true};
}

// The year stays four-digit text and is not converted; only the month's check rewrites its value.
OptionSpec yearOption()
{
    return {.name = "year",
            .valueName = "YYYY",
            .help = QT_TRANSLATE_NOOP("CliText", "the report year, four digits"),
            .required = true,
            .check = checkReportYear};
}

OptionSpec monthOption()
{
    return {.name = "month",
            .valueName = "MM",
            .help = QT_TRANSLATE_NOOP("CliText", "the report month, 1 to 12"),
            .required = true,
            .check = checkReportMonth};
}

// Optional, with no check: any path is accepted here. The detail command writes it together with
// the workbook when both are given.
OptionSpec pdfOption()
{
    return {.name = "pdf",
            .valueName = "FILE",
            .help = QT_TRANSLATE_NOOP("CliText", "write the printout into FILE instead (with --xlsx, both):\n"
                                                 "A4 landscape, the rows the window shows, as 打印 prints them")};
}

// It has no valueName, and the code reads it only with isSet; computeDepartmentReport uses that to
// choose the literal statement path.
OptionSpec literalOption()
{
    return {.name = "literal",
            .help = QT_TRANSLATE_NOOP("CliText", "compute with the statements as written, the reference, instead of\n"
                                                 "the set-based read; the figures are the same")};
}

// needs names another option: --sheet is declared as depending on --xlsx, as --png depends on
// --chart further down.
OptionSpec sheetOption()
{
    return {.name = "sheet",
            .valueName = "NAME",
            .help = QT_TRANSLATE_NOOP("CliText", "the worksheet's name instead of the default"),
            .needs = "xlsx"};
}

// The view commands' own --xlsx. Unlike report's, the worksheet takes the view's name, so its help
// differs.
OptionSpec viewXlsxOption()
{
    return {.name = "xlsx",
            .valueName = "FILE",
            .help = QT_TRANSLATE_NOOP("CliText", "write the view into the worksheet named after it of FILE instead;\n"
                                                 "the file's other worksheets stay as they are")};
}

// A view command: the department's view for one month, as TSV or into a
// workbook.
CommandSpec viewCommand(const char *word, const char *summary, int (*run)(CliContext &))
{
    // Builds the common shape of pace, compare and trend. Each gets the same seven options in this
    // order, and trend appends its own afterwards.
    CommandSpec view;
    view.words = {QString::fromLatin1(word)};
    view.summary = summary;
    view.options = {deptOption(), yearOption(), monthOption(), viewXlsxOption(), sheetOption(), pdfOption(), literalOption()};
    // The command word is put into the example, so each view's example names its own command.
    view.example = QStringLiteral("kestrova-report --db demo %1 --dept 010501 --year 2026 --month 06")
                       .arg(QString::fromLatin1(word));
    view.run = run;
    return view;
}

// Shared by demo create and demo tsql, so both write the same company from the same values; tsql
// appends --force after these.
QList<OptionSpec> demoOptions()
{
    // None is required: DemoArguments reads each one only when it is set, and otherwise keeps its
    // own default.
    return {
        {.name = "scale",
         .valueName = "N",
         .help = QT_TRANSLATE_NOOP("CliText", "multiplies the documents (1 to 100, default 1)"),
         .check = checkDemoScale},
        {.name = "seed",
         .valueName = "S",
         .help = QT_TRANSLATE_NOOP("CliText", "varies amounts, days and names (0 to 4294967295, default 1)"),
         .check = checkDemoSeed},
        {.name = "year",
         .valueName = "YYYY",
         .help = QT_TRANSLATE_NOOP("CliText", "the current report year; the demo covers it and the --history\n"
                                              "years before (default: this year)"),
         .check = checkDemoYear},
        {.name = "history",
         .valueName = "N",
         .help = QT_TRANSLATE_NOOP("CliText", "years of documents before the report year (0 to 20, default 2)"),
         .check = checkDemoHistory},
        {.name = "realistic",
         .help = QT_TRANSLATE_NOOP("CliText", "data as a grown company database holds it: padded char(n) codes,\n"
                                              "codes in other letter case, amounts with 3 and 4 decimals,\n"
                                              "milliseconds, NULLs, long texts, characters outside GBK, ties")},
    };
}

// Assembles the globals and every command in one pass; commandTable calls it once.
CommandTable buildTable()
{
    CommandTable table;
    // The options every command accepts, placed before the command word, as the examples place
    // --db.
    table.globals = {
        {.name = "db",
         .valueName = "CONN",
         .help = QT_TRANSLATE_NOOP("CliText", "a connection string, a SQLite file or the word demo;\n"
                                              "without it the DBConfig settings of the desktop program are used")},
        {.name = "log-sql",
         .valueName = "FILE",
         .help = QT_TRANSLATE_NOOP("CliText", "append one line per statement to FILE (time, duration, rows,\n"
                                              "statement); the same as KESTROVA_SQL_LOG=FILE")},
    };

    // sql takes its statement as a positional argument and declares no options of its own.
    CommandSpec sql;
    sql.words = {QStringLiteral("sql")};
    sql.summary = QT_TRANSLATE_NOOP("CliText", "run one statement and print its rows as TSV, the header first");
    sql.arguments = {{.name = "STATEMENT", .help = QT_TRANSLATE_NOOP("CliText", "the statement to run")}};
    sql.example = QStringLiteral("kestrova-report --db demo sql \"select 职能部门编号, 职能部门名称 from 职能部门new\"");
    sql.run = runSqlCommand;
    table.commands.append(sql);

    CommandSpec report;
    report.words = {QStringLiteral("report")};
    report.summary = QT_TRANSLATE_NOOP("CliText", "compute a department's report and print it as TSV, or write it "
                                                  "into a workbook");
    // report spells out its --xlsx inline because its worksheet has a fixed name, unlike the view
    // commands' worksheet.
    report.options = {
        deptOption(),
        yearOption(),
        monthOption(),
        {.name = "xlsx",
         .valueName = "FILE",
         .help = QT_TRANSLATE_NOOP("CliText", "write the report into worksheet 月度Orvanta of FILE instead;\n"
                                              "the file's other worksheets stay as they are")},
        sheetOption(),
        pdfOption(),
        literalOption(),
    };
    report.example = QStringLiteral("kestrova-report --db demo report --dept 010501 --year 2026 --month 03");
    report.run = runReportCommand;
    table.commands.append(report);

    CommandSpec detail;
    detail.words = {QStringLiteral("detail")};
    detail.summary = QT_TRANSLATE_NOOP("CliText", "list the documents behind one account's figure, as TSV or into a "
                                                  "workbook");
    // --account is required on top of the department's three options, and --ytd switches the
    // listing. detail has no --literal.
    detail.options = {
        deptOption(),
        yearOption(),
        monthOption(),
        {.name = "account",
         .valueName = "CODE",
         .help = QT_TRANSLATE_NOOP("CliText", "the budget account, a row of the department's report"),
         .required = true},
        {.name = "ytd", .help = QT_TRANSLATE_NOOP("CliText", "the year to date instead of the month")},
        {.name = "xlsx",
         .valueName = "FILE",
         .help = QT_TRANSLATE_NOOP("CliText", "write the listing into worksheet 月度Orvanta明细 of FILE instead;\n"
                                              "the file's other worksheets stay as they are")},
        sheetOption(),
        pdfOption(),
    };
    detail.example = QStringLiteral(
        "kestrova-report --db demo detail --dept 010501 --year 2026 --month 03 --account 600101 --ytd");
    detail.run = runDetailCommand;
    table.commands.append(detail);

    CommandSpec rollup;
    rollup.words = {QStringLiteral("rollup")};
    rollup.summary = QT_TRANSLATE_NOOP("CliText", "sum the reports of every department below a region or the company "
                                                  "and print the roll-up as TSV, or write it into a workbook; the "
                                                  "departments left out are named on stderr");
    // rollup's --dept has its own help, because here the code may name a department with
    // sub-departments, which deptOption's help rules out.
    rollup.options = {
        {.name = "dept",
         .valueName = "CODE",
         .help = QT_TRANSLATE_NOOP("CliText", "the department whose sub-departments are summed (a leaf: its own report)"),
         .required = true},
        yearOption(),
        monthOption(),
        {.name = "xlsx",
         .valueName = "FILE",
         .help = QT_TRANSLATE_NOOP("CliText", "write the roll-up into worksheet 月度Orvanta汇总 of FILE instead;\n"
                                              "the file's other worksheets stay as they are")},
        sheetOption(),
        pdfOption(),
        literalOption(),
    };
    rollup.example = QStringLiteral("kestrova-report --db demo rollup --dept 0105 --year 2026 --month 03");
    rollup.run = runRollupCommand;
    table.commands.append(rollup);

    CommandSpec batch;
    batch.words = {QStringLiteral("batch")};
    batch.summary = QT_TRANSLATE_NOOP("CliText", "write the roll-ups of the company and every region, then the "
                                                 "report of every department, into one workbook, one worksheet each");
    // batch has no shared --dept: its own is an optional list. --xlsx is required because every
    // worksheet goes into one workbook, and --view is checked against the three view words while
    // parsing.
    batch.options = {
        yearOption(),
        monthOption(),
        {.name = "xlsx",
         .valueName = "FILE",
         .help = QT_TRANSLATE_NOOP("CliText", "the workbook to write; a worksheet of the same name is replaced"),
         .required = true},
        {.name = "dept",
         .valueName = "CODE",
         .help = QT_TRANSLATE_NOOP("CliText", "only these departments (one with sub-departments: its roll-up);\n"
                                              "default: the roll-up of every department with sub-departments,\n"
                                              "then every department without them that has an approved plan"),
         .list = true},
        {.name = "view",
         .valueName = "VIEW",
         .help = QT_TRANSLATE_NOOP("CliText", "pace, compare or trend: write that view of each department\n"
                                              "instead of its report"),
         .check = checkViewWord},
        literalOption(),
    };
    batch.example = QStringLiteral("kestrova-report --db demo batch --year 2026 --month 03 --xlsx month-end.xlsx");
    batch.run = runBatchCommand;
    table.commands.append(batch);

    // The view commands come from viewCommand and get only their summary and run function here.
    table.commands.append(viewCommand("pace",
                                      QT_TRANSLATE_NOOP("CliText", "执行进度: year to date against the annual budget and "
                                                                   "the calendar, as TSV or into a workbook"),
                                      runPaceCommand));
    table.commands.append(viewCommand("compare",
                                      QT_TRANSLATE_NOOP("CliText", "同比: the month and the year to date beside the same "
                                                                   "period of last year, as TSV or into a workbook"),
                                      runCompareCommand));
    // trend is built the same way but kept in a variable, so its extra options and its example can
    // be set before it is appended.
    CommandSpec trend = viewCommand("trend",
                                    QT_TRANSLATE_NOOP("CliText", "月度趋势: every month from January side by side, as "
                                                                 "TSV, into a workbook with a chart, or one account's "
                                                                 "chart as a picture"),
                                    runTrendCommand);
    // += appends after the seven shared options. --png declares --chart as needed, since the
    // picture is of that one account.
    trend.options += {
        {.name = "to-december", .help = QT_TRANSLATE_NOOP("CliText", "every month of the year, not only up to --month")},
        {.name = "chart",
         .valueName = "ACCOUNT",
         .help = QT_TRANSLATE_NOOP("CliText", "the account charted in the workbook (default: the first row)")},
        {.name = "png",
         .valueName = "FILE",
         .help = QT_TRANSLATE_NOOP("CliText", "draw the chart of --chart ACCOUNT into a PNG picture instead"),
         .needs = "chart"},
    };
    trend.example = QStringLiteral(
        "kestrova-report --db demo trend --dept 010501 --year 2026 --month 06 --chart 400101 --png 400101.png");
    trend.run = runTrendCommand;
    table.commands.append(trend);

    // check declares no options and no arguments.
    CommandSpec check;
    check.words = {QStringLiteral("check")};
    check.summary = QT_TRANSLATE_NOOP("CliText", "check settings, login, server and tables; say what to do about a "
                                                 "problem");
    check.example = QStringLiteral("kestrova-report check");
    check.run = runCheckCommand;
    table.commands.append(check);

    CommandSpec demoCreate;
    // Two words form one command; demo tsql below shares the first word.
    demoCreate.words = {QStringLiteral("demo"), QStringLiteral("create")};
    demoCreate.summary = QT_TRANSLATE_NOOP("CliText", "build the demo company as a new SQLite database file");
    demoCreate.arguments = {{.name = "PATH", .help = QT_TRANSLATE_NOOP("CliText", "the path of the file to write")}};
    demoCreate.options = demoOptions();
    demoCreate.example = QStringLiteral("kestrova-report demo create demo.sqlite --scale 10 --seed 7");
    // False for both demo commands: they write a file, and their run functions never call
    // openCliDatabase.
    demoCreate.usesDatabase = false;
    demoCreate.run = runDemoCreateCommand;
    table.commands.append(demoCreate);

    CommandSpec demoTsql;
    demoTsql.words = {QStringLiteral("demo"), QStringLiteral("tsql")};
    demoTsql.summary = QT_TRANSLATE_NOOP("CliText", "write the same demo company as a T-SQL script for SQL Server");
    demoTsql.arguments = {{.name = "FILE", .help = QT_TRANSLATE_NOOP("CliText", "the path of the file to write")}};
    demoTsql.options = demoOptions();
    // --force exists only here; demo create refuses an existing path with no override.
    demoTsql.options.append(OptionSpec{
        .name = "force",
        .help = QT_TRANSLATE_NOOP("CliText", "replace FILE when it exists (demo create never replaces one)")});
    demoTsql.example = QStringLiteral("kestrova-report demo tsql demo.sql");
    demoTsql.usesDatabase = false;
    demoTsql.run = runDemoTsqlCommand;
    table.commands.append(demoTsql);

    return table;
}

} // namespace

// Every caller gets the same table, and the reference stays valid until the program ends.
const CommandTable &commandTable()
{
    // A function-local static, built on the first call with the one thread-safe initialization the
    // language guarantees, and never rebuilt.
    static const CommandTable table = buildTable();
    return table;
}

} // namespace kestrova::cli

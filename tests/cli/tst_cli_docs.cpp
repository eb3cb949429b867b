// kestrova-report's bash completion and manual page, written from the command
// table: the completion is run in a real bash, the pages through man(1).
#include "cli/CliDocs.h"
#include "cli/Commands.h"

#include "ReportTool.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova::cli;

namespace {

// Joins the source tree root from the environment with a path under it.
QString sourceFile(const QString &relative)
{
    return qEnvironmentVariable("KESTROVA_SOURCE_DIR") + QLatin1Char('/') + relative;
}

QString readText(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty string; callers treat empty as failure.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    // Fails only when the file will not open or write() reports -1.
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// The exit status and both streams, as a run of the tool gives them.
using Rendered = kestrova::testing::ToolRun;

// man -l with warnings on, as a reader's terminal would show the page.
Rendered renderManPage(const QString &path)
{
    // MANWIDTH fixes the wrapping at 80 columns. LC_ALL makes man emit UTF-8, which the decoding
    // below expects.
    QProcess man;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    man.setProcessEnvironment(env);
    // -l reads the given file rather than searching the manual path. "-P cat" replaces the pager.
    // --warnings sends formatter warnings to stderr, which manPagesRenderCleanly requires to be
    // empty.
    man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                      QStringLiteral("-P"), QStringLiteral("cat"), QStringLiteral("-l"), path});
    // A run that does not finish within 60 s gives a default-constructed result.
    if (!man.waitForFinished(60000))
        return {};
    return {man.exitCode(), QString::fromUtf8(man.readAllStandardOutput()), QString::fromUtf8(man.readAllStandardError())};
}

} // namespace

// m_dir holds the generated completion script and man page for the object's whole life, so every
// test function reads the same files.
class CliDocsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_completion;
    QString m_reportPage;

private Q_SLOTS:
    // Runs once before the test functions. The completion script is generated straight from the
    // command table; the man page is made by filling the template from the table.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_completion = m_dir.filePath(QStringLiteral("kestrova-report"));
        QVERIFY(writeText(m_completion, bashCompletion(commandTable())));
        const QString manTemplate = readText(sourceFile(QStringLiteral("data/man/kestrova-report.1.in")));
        // An empty template means the file was missing or unreadable.
        QVERIFY(!manTemplate.isEmpty());
        m_reportPage = m_dir.filePath(QStringLiteral("kestrova-report.1"));
        QVERIFY(writeText(m_reportPage, manualPage(commandTable(), manTemplate)));
    }

    // The words typed so far (the last one is being completed) and what the
    // completion offers for it.
    void completion_data()
    {
        // words are the typed words after the program name, the last one being completed; offered
        // is the exact set of replies, compared without order.
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("command words") << QStringList{""} << QStringList{"sql", "report", "detail", "rollup", "batch", "pace", "compare", "trend", "check", "demo"};
        QTest::newRow("command prefix") << QStringList{"de"} << QStringList{"detail", "demo"};
        QTest::newRow("global options before the command") << QStringList{"--"}
                                                            << QStringList{"--db", "--log-sql", "--help", "--version"};
        // "demo" is consumed as the value of --db, so "r" is completed as a command word.
        QTest::newRow("command after a global option") << QStringList{"--db", "demo", "r"} << QStringList{"report", "rollup"};
        QTest::newRow("a command's options")
            << QStringList{"report", "--"}
            << QStringList{"--db", "--log-sql", "--help", "--version", "--dept", "--year", "--month", "--xlsx", "--sheet",
                           "--pdf", "--literal"};
        QTest::newRow("option prefix after values") << QStringList{"detail", "--dept", "0105", "--y"}
                                                    << QStringList{"--year", "--ytd"};
        QTest::newRow("action of a two-word command") << QStringList{"demo", ""} << QStringList{"create", "tsql"};
        QTest::newRow("options of a two-word command") << QStringList{"demo", "create", "x.db", "--s"}
                                                       << QStringList{"--scale", "--seed"};
        // An option value gets no guesses; the empty working folder also keeps file names out.
        QTest::newRow("no guess for a value") << QStringList{"report", "--month", ""} << QStringList{};
        // The --db value offers "demo" besides file names, and the empty folder leaves only
        // "demo".
        QTest::newRow("--db offers demo and files") << QStringList{"--db", "de"} << QStringList{"demo"};
        // "report" is the value of --xlsx, so the command stays batch and the options starting
        // "--d" are the global --db and batch's --dept.
        QTest::newRow("a value shaped like a command is a value")
            << QStringList{"batch", "--xlsx", "report", "--d"} << QStringList{"--db", "--dept"};
        QTest::newRow("nothing for a statement") << QStringList{"sql", ""} << QStringList{};
    }
    void completion()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, offered);
        if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
            QSKIP("bash is not installed");
        // An empty folder as the current one: file names offered stay out of the comparison.
        QTemporaryDir empty;
        // COMP_WORDS starts with the program name, so the last typed word's index equals
        // words.size(). {"de"} gives COMP_WORDS=(kestrova-report 'de') and COMP_CWORD=1.
        QStringList quoted{QStringLiteral("kestrova-report")};
        for (const QString &word : words)
            quoted.append(QLatin1Char('\'') + word + QLatin1Char('\''));
        // Sources the generated script, calls the _kestrova_report function it must define, and
        // prints each reply on its own line.
        const QString script = QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _kestrova_report; "
                                              "printf '%s\\n' \"${COMPREPLY[@]}\"")
                                   .arg(m_completion, quoted.join(QLatin1Char(' ')))
                                   .arg(words.size());
        QProcess bash;
        bash.setWorkingDirectory(empty.path());
        // --norc keeps the user's bash setup out of the run.
        bash.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), script});
        QVERIFY(bash.waitForFinished(30000));
        // Any bash error raised by the script fails the row.
        QCOMPARE(QString::fromUtf8(bash.readAllStandardError()), QString());
        // With no replies, printf still prints one empty line; SkipEmptyParts turns that into an
        // empty list.
        QStringList got = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        got.sort();
        offered.sort();
        QCOMPARE(got, offered);
    }

    void manPagesRenderCleanly_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("mentions");
        QStringList reportMentions;
        // The generated page must name every command and every option of each command, so a table
        // entry the generator drops fails here.
        for (const CommandSpec &command : commandTable().commands) {
            reportMentions.append(command.name());
            for (const OptionSpec &option : command.options)
                reportMentions.append(QStringLiteral("--") + QLatin1String(option.name));
        }
        reportMentions << QStringLiteral("EXIT STATUS") << QStringLiteral("Kestrova2011.conf")
                       << QStringLiteral("Kestrova " KESTROVA_VERSION_TEXT);
        QTest::newRow("kestrova-report(1)") << m_reportPage << reportMentions;
        // A hand-written page in the source tree, checked for the same clean rendering.
        QTest::newRow("kestrova(1)") << sourceFile(QStringLiteral("data/man/kestrova.1"))
                                     << QStringList{"--demo", "--help", "--version", "HAND-OFF", "EXIT STATUS",
                                                    "Kestrova2011.conf", "MDI.BMP"};
    }
    void manPagesRenderCleanly()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, mentions);
        if (QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty())
            QSKIP("man is not installed");
        const Rendered rendered = renderManPage(page);
        QCOMPARE(rendered.code, 0);
        QVERIFY2(rendered.err.isEmpty(), qPrintable(rendered.err));
        // Any '@' left in the output is taken as an unfilled template placeholder, so no page text
        // may contain '@'.
        QVERIFY2(!rendered.out.contains(QLatin1Char('@')), "a placeholder was left in the page");
        // The troff escapes of the generated parts came out as plain dashes.
        const QString text = QString(rendered.out).replace(QChar(0x2010), QLatin1Char('-')).replace(QChar(0x2212), QLatin1Char('-'));
        for (const QString &mention : mentions)
            QVERIFY2(text.contains(mention), qPrintable(mention));
    }
};

QTEST_GUILESS_MAIN(CliDocsTest)
#include "tst_cli_docs.moc"

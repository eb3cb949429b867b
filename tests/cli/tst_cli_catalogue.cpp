// kestrova-report speaks Chinese through its catalogue: every text of the
// code is in it, translated, with the same placeholders; the program shows it.
#include "cli/Commands.h"
#include "core/common/Catalogues.h"

#include "ReportTool.h"

#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Path of the translation catalogue, relative to the source tree root; both tests that read it
// join it to sourceDir() with a slash.
const QString catalogue = QStringLiteral("src/cli/translations/kestrova-report_zh_CN.ts");

QString sourceDir()
{
    // The source tree root comes from the environment. If the variable is unset, the catalogue
    // path starts at the filesystem root instead.
    return qEnvironmentVariable("KESTROVA_SOURCE_DIR");
}

// One <message> of a Qt .ts file. finished is true only when its <translation> carries no type
// attribute; the .ts format puts one on unfinished and vanished translations.
struct Message {
    QString source;
    QString translation;
    bool finished = false;
};

// Streams the XML and appends a Message at each <message> start tag; each later <source> or
// <translation> fills the most recent one, so the nesting is relied on, not checked. A file that
// will not open or holds malformed XML gives an empty list, which callers must treat as failure.
QList<Message> readCatalogue(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // Only start tags matter; end tags, text and comments are skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("message")) {
            messages.append(Message());
        } else if (xml.name() == QLatin1String("source") && !messages.isEmpty()) {
            messages.last().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && !messages.isEmpty()) {
            // Must run before readElementText, which leaves the reader on the end tag, whose
            // attributes are empty.
            messages.last().finished = !xml.attributes().hasAttribute(QLatin1String("type"));
            messages.last().translation = xml.readElementText();
        }
    }
    // On an XML error the partly read messages are dropped, so a damaged catalogue is never
    // half-checked.
    return xml.hasError() ? QList<Message>() : messages;
}

// Gives the %N markers sorted, so a translation may reorder them: "%2 of %1" and "%1……%2" both
// give [%1, %2]. Repeats are kept, so a marker dropped once still shows. Only one digit is
// matched, so "%10" counts as "%1".
QStringList placeholders(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    QStringList found;
    for (const QRegularExpressionMatch &m : marker.globalMatch(text))
        found.append(m.captured());
    found.sort();
    return found;
}

// Sorted source texts, so two catalogues compare equal whatever their message order. Duplicates
// are kept.
QStringList sources(const QList<Message> &messages)
{
    QStringList out;
    for (const Message &m : messages)
        out.append(m.source);
    out.sort();
    return out;
}

} // namespace

class CliCatalogueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTextIsTranslated()
    {
        const QList<Message> messages = readCatalogue(sourceDir() + QLatin1Char('/') + catalogue);
        QVERIFY(!messages.isEmpty());
        for (const Message &m : messages) {
            // The failure message names the source text, so the failing entry can be found in the
            // catalogue.
            QVERIFY2(m.finished && !m.translation.isEmpty(), qPrintable(m.source));
            QVERIFY2(placeholders(m.source) == placeholders(m.translation), qPrintable(m.source));
            // A source of three lines must translate into three lines.
            QCOMPARE(m.translation.count(QLatin1Char('\n')), m.source.count(QLatin1Char('\n')));
        }
    }

    // A text added to the code without running lupdate would be shown in English.
    void catalogueHoldsTheCodesTexts()
    {
        // Because a path list is given, only that directory is searched, not PATH.
        const QString lupdate = QStandardPaths::findExecutable(QStringLiteral("lupdate"), {QStringLiteral("/usr/lib/qt6/bin")});
        if (lupdate.isEmpty())
            QSKIP("lupdate (qt6-l10n-tools) is not installed");
        // The fresh catalogue goes to a temporary folder, so the run never touches the catalogue
        // in the source tree.
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
        QProcess p;
        p.setWorkingDirectory(sourceDir() + QStringLiteral("/src/cli"));
        // "-locations none" leaves out file and line references. "." scans the cli sources from
        // the working directory set above.
        p.start(lupdate, {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                          QStringLiteral("."), QStringLiteral("-ts"), fresh});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        // Only the source texts are compared, so a text in the code that is missing from the
        // catalogue fails, and so does one left in the catalogue after leaving the code.
        QCOMPARE(sources(readCatalogue(fresh)), sources(readCatalogue(sourceDir() + QLatin1Char('/') + catalogue)));
    }

    // The program as its users run it: help, usage errors and progress in Chinese.
    void theProgramSpeaksChinese_data()
    {
        // Each row gives the arguments, the expected exit status, and a text that must appear
        // somewhere in the program's output.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "全局选项（写在命令之前或之后均可）：";
        QTest::newRow("command help") << QStringList{"report", "-h"} << 0 << "部门编号（没有下级部门的部门）";
        QTest::newRow("missing value") << QStringList{"--db"} << 2 << "kestrova-report: 选项 --db 需要一个值";
        QTest::newRow("unknown option") << QStringList{"report", "--fast"} << 2 << "未知选项 --fast";
        QTest::newRow("bad month") << QStringList{"report", "--dept", "1", "--year", "2026", "--month", "13"} << 2
                                   << "--month 必须是 01 到 12";
        QTest::newRow("usage line") << QStringList{"batch"} << 2
                                    << "用法: kestrova-report [--db CONN] [--log-sql FILE] batch --year YYYY --month MM --xlsx FILE";
    }
    void theProgramSpeaksChinese()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, says);
        // Runs the built program as its own process, so the texts pass through its installed
        // catalogue.
        const kestrova::testing::ToolRun run = kestrova::testing::runReportTool(args);
        QCOMPARE(run.code, code);
        // The two streams are joined, so the row need not know which one carries the text.
        QVERIFY2((run.out + run.err).contains(says), qPrintable(run.out + run.err));
    }

    // The desktop program's message boxes say 是/否 through Qt's own catalogue.
    void qtsOwnTextsInChinese()
    {
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm")))
            QSKIP("Qt's catalogues (qt6-translations-l10n) are not installed");
        QVERIFY(kestrova::installQtChineseCatalogue(*QCoreApplication::instance()));
        // Context and key must match what Qt's own sources pass to translate(), or the
        // untranslated key comes back.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
    }

    // Another language's catalogue would be chosen by the user's locale; the
    // tests' C locale has none: Chinese.
    void chineseWhenTheLocaleHasNoCatalogue()
    {
        // The same call must succeed for the program's name and fail for a name that has no
        // catalogue.
        QVERIFY(kestrova::installProgramCatalogue(*QCoreApplication::instance(), QStringLiteral("kestrova-report")));
        QCOMPARE(QCoreApplication::translate("CliText", "no command given"), QStringLiteral("没有给出命令"));
        QVERIFY(!kestrova::installProgramCatalogue(*QCoreApplication::instance(), QStringLiteral("no-such-program")));
    }
};

QTEST_GUILESS_MAIN(CliCatalogueTest)
#include "tst_cli_catalogue.moc"

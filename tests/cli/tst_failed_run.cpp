// A run over a database that goes away in the middle: the connection drops,
// a statement never gets its answer, the server is stopped.  rollup and batch
// must fail as a whole (exit status 1, the step named on stderr, nothing on
// stdout), never sum or write the departments computed before; the batch's
// workbook stays byte for byte as it was.
#include "ReportTool.h"
#include "TdsServer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using testing::ToolRun;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QStringList Period{u"--year"_qs, u"2026"_qs, u"--month"_qs, u"06"_qs};

} // namespace

class FailedRunTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The tool's arguments for `command` ("rollup" or "batch") over the server;
    // the batch writes into a copy of a workbook a complete run wrote before.
    QStringList commandArgs(const QString &command, const QString &book) const
    {
        if (command == QLatin1String("rollup"))
            return QStringList{u"rollup"_qs, u"--dept"_qs, u"01"_qs} + Period;
        return QStringList{u"batch"_qs} + Period + QStringList{u"--xlsx"_qs, book};
    }

    // A workbook the batch wrote complete, from the demo company directly: what
    // must still be there, byte for byte, after a failed run.
    QString earlierWorkbook(const QString &sqlite, const QString &name)
    {
        const QString book = m_dir.filePath(name);
        const ToolRun made = testing::runReportTool(QStringList{u"--db"_qs, sqlite, u"batch"_qs} + Period
                                                    + QStringList{u"--xlsx"_qs, book});
        return made.code == 0 || made.code == 3 ? book : QString();
    }

    static void checkFailure(const ToolRun &run, const QString &command)
    {
        QVERIFY2(run.code == 1, qPrintable(QString::number(run.code) + u'\n' + run.err));
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out.left(400)));
        const QString lead = command == QLatin1String("rollup") ? u"汇总未完成"_qs : u"批量输出未完成"_qs;
        QVERIFY2(run.err.contains(lead) && run.err.contains(u"时出错"_qs), qPrintable(run.err));
        if (command == QLatin1String("batch"))
            QVERIFY2(run.err.contains(u"未写入任何内容"_qs), qPrintable(run.err));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The connection dropped, or a statement unanswered past the time-out,
    // after 3 statements: the department list and the plans are read by then,
    // the documents not (a roll-up or batch of the company sends a handful).
    void failureMidRun_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QString>("connectionExtra");
        for (const char *command : {"rollup", "batch"}) {
            QTest::addRow("%s, connection dropped", command)
                << QString::fromLatin1(command) << QStringList{u"--drop-after"_qs, u"3"_qs} << QString();
            QTest::addRow("%s, statement timed out", command)
                << QString::fromLatin1(command) << QStringList{u"--stall-after"_qs, u"3"_qs}
                << u";Command Timeout=2"_qs;
        }
    }
    void failureMidRun()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, switches);
        QFETCH(QString, connectionExtra);
        testing::TdsServer server(switches);
        QVERIFY2(server.start(), qPrintable(server.error()));
        const QString book =
            command == QLatin1String("batch") ? earlierWorkbook(server.sqlitePath(), QStringLiteral("%1.xlsx").arg(QTest::currentDataTag())) : QString();
        const QByteArray before = book.isEmpty() ? QByteArray() : fileBytes(book);
        QVERIFY(command == QLatin1String("rollup") || !before.isEmpty());

        const ToolRun run = testing::runReportTool(QStringList{u"--db"_qs, server.oleDbConnectionString() + connectionExtra}
                                                   + commandArgs(command, book));
        checkFailure(run, command);
        if (!book.isEmpty())
            QVERIFY(fileBytes(book) == before);
        // The run did get past its first statements before the failure.
        QVERIFY(server.statementCount() > 3);
    }

    // The server stopped while the tool waits for an answer.
    void serverStoppedMidRun_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("rollup") << u"rollup"_qs;
        QTest::newRow("batch") << u"batch"_qs;
    }
    void serverStoppedMidRun()
    {
        QFETCH(QString, command);
        testing::TdsServer server({u"--stall-after"_qs, u"3"_qs});
        QVERIFY2(server.start(), qPrintable(server.error()));
        const QString book = command == QLatin1String("batch")
            ? earlierWorkbook(server.sqlitePath(), QStringLiteral("stopped-%1.xlsx").arg(command))
            : QString();
        const QByteArray before = book.isEmpty() ? QByteArray() : fileBytes(book);

        QProcess tool;
        tool.start(testing::reportToolPath(),
                   QStringList{u"--db"_qs, server.oleDbConnectionString()} + commandArgs(command, book));
        QVERIFY(tool.waitForStarted());
        // Stopped once the tool waits for the answer that never comes.
        QTRY_VERIFY_WITH_TIMEOUT(!server.logLines().filter(u"\tstalled\t"_qs).isEmpty(), 120000);
        server.stop();
        QVERIFY(tool.waitForFinished(120000));
        const ToolRun run{tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                          QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
        checkFailure(run, command);
        if (!book.isEmpty())
            QVERIFY(fileBytes(book) == before);
    }
};

QTEST_GUILESS_MAIN(FailedRunTest)
#include "tst_failed_run.moc"

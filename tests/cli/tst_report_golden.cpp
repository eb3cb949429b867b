// Golden files of `kestrova-report report` on the demo database.  The demo is
// built the way the documentation says: `kestrova-report demo create <file>
// --seed 1 --year 2026`.  To accept a deliberate change of the output, run
// the test with KESTROVA_REGENERATE_GOLDEN=1 and review the diff of tests/golden.
#include "core/report/StatisticsRun.h"
#include "core/report/ReportTsv.h"
#include "core/database/Connection.h"
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"

#include "ReportTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrova;

class ReportGoldenTest : public QObject {
    Q_OBJECT

private:
    // Holds the demo database for every test of the class and is removed with the test object.
    QTemporaryDir dir;
    // Set in initTestCase; if creating the demo fails there, QtTest runs none of the tests below.
    QString demoPath;

    static QString tool() { return testing::reportToolPath(); }

    using Output = testing::ToolRun;
    static Output runTool(const QStringList &args) { return testing::runReportTool(args); }

private Q_SLOTS:
    void initTestCase()
    {
        // Checked first, because every test here starts this tool.
        QVERIFY2(QFileInfo(tool()).isExecutable(), "KESTROVA_REPORT_BIN must name the kestrova-report tool");
        demoPath = dir.filePath(QStringLiteral("demo.sqlite"));
        // A fixed seed and year make the demo the same on every run, which the golden files depend
        // on.
        const Output made = runTool({QStringLiteral("demo"), QStringLiteral("create"), demoPath, QStringLiteral("--seed"),
                                     QStringLiteral("1"), QStringLiteral("--year"), QStringLiteral("2026")});
        QVERIFY2(made.code == 0, qPrintable(made.err));
    }

    void golden_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("month");
        // When true, --literal is added, and the output must match the same golden file as the
        // default way.
        QTest::addColumn<bool>("literal");
        // The statements as written (--literal) give the same files.
        for (const bool literal : {false, true}) {
            const char *how = literal ? ", --literal" : "";
            // Row names follow the pattern "0101 January, --literal".
            QTest::addRow("010501 June%s", how) << "010501" << "06" << literal;
            QTest::addRow("0101 January%s", how) << "0101" << "01" << literal;
            QTest::addRow("0102 December%s", how) << "0102" << "12" << literal;
        }
    }
    void golden()
    {
        QFETCH(QString, dept);
        QFETCH(QString, month);
        QFETCH(bool, literal);
        QStringList args{QStringLiteral("--db"), demoPath, QStringLiteral("report"), QStringLiteral("--dept"), dept,
                         QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--month"), month};
        if (literal)
            args << QStringLiteral("--literal");
        const Output o = runTool(args);
        QVERIFY2(o.code == 0, qPrintable(o.err));
        // Any message on stderr fails the row, even with status 0.
        QVERIFY(o.err.isEmpty());
        // The name leaves out --literal, so both ways share one file: dept 0101, month 01 gives
        // tests/golden/report_0101_202601.tsv. During regeneration the literal rows, added last,
        // write it again.
        const QString name = QStringLiteral("%1/tests/golden/report_%2_2026%3.tsv")
                                 .arg(qEnvironmentVariable("KESTROVA_SOURCE_DIR"), dept, month);
        if (qEnvironmentVariable("KESTROVA_REGENERATE_GOLDEN") == QLatin1String("1")) {
            QDir().mkpath(QFileInfo(name).path());
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(o.out.toUtf8());
            // Skipped, so a regeneration run is never counted as a comparison that passed.
            QSKIP("golden file written");
        }
        QFile f(name);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
        // Splitting on '\n' lets a mismatch name its line. A trailing newline leaves an empty last
        // piece on both sides.
        const QList<QByteArray> expected = f.readAll().split('\n');
        const QList<QByteArray> actual = o.out.toUtf8().split('\n');
        // Lines common to both are compared first, so the first differing line is reported before
        // any difference in line count.
        for (int i = 0; i < qMin(expected.size(), actual.size()); ++i)
            QVERIFY2(expected.at(i) == actual.at(i),
                     qPrintable(QStringLiteral("line %1\nexpected: %2\nactual:   %3")
                                    .arg(i + 1)
                                    .arg(QString::fromUtf8(expected.at(i)), QString::fromUtf8(actual.at(i)))));
        // Catches output that is a prefix of the golden file, or the other way round.
        QCOMPARE(actual.size(), expected.size());
    }

    void messagesGoToStandardError_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("says");
        QTest::newRow("plan under review") << "010706" << "尚在审核中";
        QTest::newRow("department with sub-departments") << "01" << "下级部门";
        QTest::newRow("unknown department") << "9x" << "9x";
    }
    void messagesGoToStandardError()
    {
        QFETCH(QString, dept);
        QFETCH(QString, says);
        const Output o = runTool({QStringLiteral("--db"), demoPath, QStringLiteral("report"), QStringLiteral("--dept"), dept,
                                  QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--month"),
                                  QStringLiteral("03")});
        // All three rows use March and must end with nonzero status, nothing on stdout, and the
        // reason on stderr.
        QVERIFY(o.code != 0);
        QVERIFY(o.out.isEmpty());
        QVERIFY2(o.err.contains(says), qPrintable(o.err));
    }

    void perAccountStatementsGiveTheSameReport()
    {
        // A few departments and months of the demo: the set-based read gives
        // exactly what the statements as written give.
        auto db = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + demoPath);
        // One messenger serves all 18 runs, so the final check proves that none of them reported
        // anything.
        RecordingMessenger messages;
        for (const QString &dept : {QStringLiteral("010501"), QStringLiteral("0101"), QStringLiteral("010602")}) {
            for (const QString &month : {QStringLiteral("01"), QStringLiteral("07"), QStringLiteral("12")}) {
                GridModel once;
                GridModel perAccount;
                runReportForDepartment(*db, dept, QStringLiteral("2026"), month, once, messages);
                // Same department and month, but read with the statements as written, which is
                // what StatementPath::Literal selects.
                runReportForDepartment(*db, dept, QStringLiteral("2026"), month, perAccount, messages,
                                       RunOptions{StatementPath::Literal, nullptr});
                // Compared as TSV text, the same form the CLI prints.
                QCOMPARE(reportGridTsv(once), reportGridTsv(perAccount));
            }
        }
        QCOMPARE(messages.texts(), QStringList());
    }
};

QTEST_GUILESS_MAIN(ReportGoldenTest)
#include "tst_report_golden.moc"

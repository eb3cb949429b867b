/*
 * Tests startup in three layers. parseStartOptions reads leading --demo, --help and --version and
 * joins the rest into commandLine. parseHandOff splits a hand-off string into ten fields and a
 * connection string. shell->start, given such a string, opens the main window directly, falls back
 * to the login when the handed connection fails, or shows the login unchanged when the string is
 * malformed. The helper handOff builds the format: fields joined by "{}", then 【】, the connection,
 * 【】 and a final part.
 */
#include "ShellHarness.h"

#include "core/session/HandOff.h"
#include "core/session/StartOptions.h"

#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// The first field keeps its blanks, to show that handed-over values are not trimmed. Department
// 0101 with post G01 matches the audit row added in initTestCase.
QStringList tenFields()
{
    return {QStringLiteral(" E009 "), QStringLiteral("钱七"), QStringLiteral("0101"), QStringLiteral("锦绣花园"),
            QStringLiteral("G01"), QStringLiteral("经理"), QStringLiteral("C1"), QStringLiteral("物业项目"),
            QStringLiteral("P1"), QStringLiteral("管理岗")};
}

// For example, handOff({"a", "b"}, "c") gives "a{}b【】c【】x". The final part defaults to "x" but may
// be empty.
QString handOff(const QStringList &fields, const QString &connection, const QString &rest = QStringLiteral("x"))
{
    return fields.join(QStringLiteral("{}")) + QStringLiteral("【】") + connection + QStringLiteral("【】") + rest;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("kestrova"));
        // The fixture only needs the audit row: a hand-off checks no password.
        m_db.insert(QStringLiteral("专项审核权限表"), {{QStringLiteral("类型"), QStringLiteral("Orvanta")},
                                                       {QStringLiteral("部门代号"), QStringLiteral("0101")},
                                                       {QStringLiteral("岗位代号"), QStringLiteral("G01")}});
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("version");
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("nothing") << QStringList{} << false << false << false << "";
        QTest::newRow("demo") << QStringList{QStringLiteral("--demo")} << true << false << false << "";
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << false << true << false << "";
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << false << false << true << "";
        // Arguments are joined with single blanks, so "Data" and "Source=y" come back together.
        QTest::newRow("arguments joined by single blanks")
            << QStringList{QStringLiteral("a{}b"), QStringLiteral("c【】Provider=X;Data"), QStringLiteral("Source=y【】")}
            << false << false << false << "a{}b c【】Provider=X;Data Source=y【】";
        // Options count only in front. After "x", "--help" is plain text.
        QTest::newRow("options only in front") << QStringList{QStringLiteral("--demo"), QStringLiteral("x"),
                                                              QStringLiteral("--help")}
                                               << true << false << false << "x --help";
        QTest::newRow("unknown option is text") << QStringList{QStringLiteral("--dmeo")} << false << false << false
                                                << "--dmeo";
    }

    void options()
    {
        QFETCH(QStringList, arguments);
        const StartOptions parsed = parseStartOptions(arguments);
        QTEST(parsed.demo, "demo");
        QTEST(parsed.help, "help");
        QTEST(parsed.version, "version");
        QTEST(parsed.commandLine, "commandLine");
    }

    void handOffParsing_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("connection");
        const QStringList ten = tenFields();
        QTest::newRow("well formed") << handOff(ten, QStringLiteral("conn")) << true << "conn";
        QTest::newRow("third part empty but present") << handOff(ten, QStringLiteral("conn"), QString()) << true << "conn";
        // Fields beyond ten are accepted; only the first ten are compared.
        QTest::newRow("more than ten fields") << handOff(ten + QStringList{QStringLiteral("extra")}, QStringLiteral("c"))
                                              << true << "c";
        QTest::newRow("ten empty fields") << handOff(QStringList(10, QString()), QStringLiteral("c")) << true << "c";
        // Without the second 【】 the string is rejected, even though the first part is well formed.
        QTest::newRow("no third part") << ten.join(QStringLiteral("{}")) + QStringLiteral("【】conn") << false << "";
        QTest::newRow("no separator at all") << QStringLiteral("E001") << false << "";
        QTest::newRow("nine fields") << handOff(ten.mid(0, 9), QStringLiteral("conn")) << false << "";
        // 【 and 】 that are not adjacent form no separator.
        QTest::newRow("half a separator") << ten.join(QStringLiteral("{}")) + QStringLiteral("【conn】x") << false << "";
    }

    void handOffParsing()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, accepted);
        const std::optional<HandOff> parsed = parseHandOff(commandLine);
        QCOMPARE(parsed.has_value(), accepted);
        if (parsed) {
            QTEST(parsed->connectionString, "connection");
            // The parsed fields must match the first part split on "{}", up to ten.
            QCOMPARE(parsed->fields.mid(0, 10), commandLine.split(QStringLiteral("【】")).first().split(QStringLiteral("{}")).mid(0, 10));
        }
    }

    void handOffOpensTheMainWindowAtOnce()
    {
        // The main window can only open if the handed-over connection string is used.
        ShellHarness run(UnreachableDatabase); // a login click would fail: the hand-off brings its own string
        run.shell->start(handOff(tenFields(), m_db.connectionString()));
        QVERIFY(run.mainWindow());
        QVERIFY(run.mainWindow()->isVisible());
        QVERIFY(!run.login().isVisible());
        // Taken unchanged, blanks included.
        QCOMPARE(run.user().fields(), tenFields());
        // True because department 0101 with post G01 matches the audit row.
        QVERIFY(run.user().HasSpecialAudit);
        QCOMPARE(run.shell->connector().ConnectionString(), m_db.connectionString());
        QVERIFY(run.messenger.entries.isEmpty());
        QVERIFY(run.exitCodes.isEmpty());
    }

    void failingHandOffFallsBackToTheLogin()
    {
        ShellHarness run(m_db.connectionString());
        // Here the handed connection fails but the harness's own one works, so a later login can
        // succeed.
        run.shell->start(handOff(tenFields(), UnreachableDatabase));
        QVERIFY(!run.mainWindow());
        QVERIFY(run.login().isVisible());
        QVERIFY(run.exitCodes.isEmpty());
        QCOMPARE(connectionFailureTexts(run.messenger.texts()),
                 (QStringList{QStringLiteral("错误信息：…"), QStringLiteral("数据库连接失败!")}));
        // The handed-over values stay until a login click clears them.
        QCOMPARE(run.user().fields(), tenFields());

        // Logging in as super-user replaces the handed values: fixed number, empty name and
        // department, no audit.
        run.login().TxtUser->setText(QStringLiteral("zq"));
        run.login().txtPassword->setText(QStringLiteral("qorpendalisk4917"));
        QTest::mouseClick(run.login().cmdOK, Qt::LeftButton);
        QVERIFY(run.mainWindow());
        QCOMPARE(run.user().EmployeeNo, QStringLiteral("超级用户"));
        QVERIFY(run.user().EmployeeName.isEmpty());
        QVERIFY(run.user().DeptCode.isEmpty());
        QVERIFY(!run.user().HasSpecialAudit);
    }

    void malformedHandOffShowsTheLogin_data()
    {
        QTest::addColumn<QString>("commandLine");
        // Missing final part, nine fields (the first dropped), and a single word with no
        // separator.
        QTest::newRow("two parts") << tenFields().join(QStringLiteral("{}")) + QStringLiteral("【】") + m_db.connectionString();
        QTest::newRow("nine fields") << handOff(tenFields().mid(1), m_db.connectionString());
        QTest::newRow("a stray word") << QStringLiteral("--dmeo");
    }

    void malformedHandOffShowsTheLogin()
    {
        QFETCH(QString, commandLine);
        ShellHarness run(m_db.connectionString());
        run.shell->start(commandLine);
        QVERIFY(run.login().isVisible());
        QVERIFY(!run.mainWindow());
        QVERIFY(run.messenger.entries.isEmpty());
        // Start connected nothing, and all ten user fields stay empty.
        QVERIFY(run.shell->connector().ConnectionString().isEmpty()); // nothing was connected
        QCOMPARE(run.user().fields(), QStringList(10, QString()));
    }

private:
    FixtureDb m_db;
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"

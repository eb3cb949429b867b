/*
 * Builds the demo database once in a temporary directory, then drives the real login window
 * through ShellHarness for each demo account. Each row types a user and password, clicks OK, and
 * checks one of two endings. Either exactly the expected message appears and no main window opens,
 * or the main window opens with the expected special-audit flag and filled user fields. Accounts
 * with more than one post first get a post list that must fit without horizontal scrolling, show
 * each line as its own tooltip and mark exactly one main post. Clicking the first line completes
 * the login. initTestCase must run first, because every row connects through m_connection.
 */
#include "ShellHarness.h"

#include "demo/DemoFacts.h"
#include "demo/DemoGenerator.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace facts = kestrova::demo::facts;

// Every log-in the demo company offers, through the real login window.
class DemoLoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("kestrova"));
        // QTemporaryDir may fail to create its directory; stop here rather than write the database
        // to a missing path.
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("demo.sqlite"));
        demo::createDemoDatabase(path);
        // Built once as "Provider=SQLite;Data Source=" plus the file path and handed to a fresh
        // ShellHarness in every row.
        m_connection = QStringLiteral("Provider=SQLite;Data Source=") + path;
    }

    void logIns_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("posts");
        QTest::addColumn<bool>("specialAudit");
        // Returns a pointer to the new row so the caller can stream the remaining columns with
        // *row(...) << ...; values must follow the addColumn order: message, posts, specialAudit.
        auto row = [](const char *name, const char *user, const char *password) {
            return &(QTest::newRow(name) << QString::fromUtf8(user) << QString::fromUtf8(password));
        };
        // The same no-post message is expected both for an employee whose post ended and for one
        // who left the company.
        const QString noPost = QStringLiteral("对不起，您没有岗位，请选择系统管理员");
        *row("finance manager", facts::financeManager, facts::financeManagerPassword) << QString() << 1 << true;
        *row("general manager", facts::generalManager, facts::generalManagerPassword) << QString() << 1 << true;
        *row("project manager", facts::projectManager, facts::projectManagerPassword) << QString() << 1 << false;
        *row("three posts", facts::threePostEmployee, facts::threePostEmployeePassword) << QString() << 3 << false;
        *row("post left", facts::postLeftEmployee, facts::postLeftEmployeePassword) << noPost << 0 << false;
        *row("left the company", facts::leftCompanyEmployee, facts::leftCompanyEmployeePassword) << noPost << 0 << false;
        *row("other audit 类型", facts::otherAuditEmployee, facts::otherAuditEmployeePassword) << QString() << 1 << false;
        *row("super-user", "zq", "qorpendalisk4917") << QString() << 0 << false;
        *row("wrong password", facts::financeManager, facts::projectManagerPassword)
            << QStringLiteral("用户名或密码不正确,请重新输入!") << 0 << false;
    }

    void logIns()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, posts);
        QFETCH(bool, specialAudit);

        // A fresh harness per row keeps one login's windows and user state out of the next.
        ShellHarness run(m_connection);
        frmLogin &login = run.login();
        // An empty command line carries no hand-off, so the login window is shown.
        run.shell->start(QString());
        login.TxtUser->setText(user);
        login.txtPassword->setText(password);
        QTest::mouseClick(login.cmdOK, Qt::LeftButton);

        // A non-empty expected message marks a refused login: exactly that one message and no main
        // window.
        if (!message.isEmpty()) {
            QCOMPARE(run.messenger.texts(), QStringList{message});
            QVERIFY(!run.mainWindow());
            return;
        }
        QVERIFY(run.messenger.entries.isEmpty());
        // Only several posts open the list. For the three-post row: 3 lines, one ending in (主要)
        // and 3 - 1 = 2 ending in (兼职).
        if (posts > 1) {
            QCOMPARE(login.List1->count(), posts);
            QCOMPARE(login.List1->findItems(QStringLiteral("(主要)"), Qt::MatchEndsWith).size(), 1);
            QCOMPARE(login.List1->findItems(QStringLiteral("(兼职)"), Qt::MatchEndsWith).size(), posts - 1);
            // The designed list is narrow: every line, the long 滨江国际公寓项目部 one
            // included, is readable whole, and says itself in its tip.
            login.List1->doItemsLayout();
            QCoreApplication::processEvents();
            // After the forced layout and pending events, a maximum of 0 means no line is wider
            // than the list.
            QCOMPARE(login.List1->horizontalScrollBar()->maximum(), 0);
            for (int i = 0; i < login.List1->count(); ++i)
                QCOMPARE(login.List1->item(i)->toolTip(), login.List1->item(i)->text());
            QListWidgetItem *first = login.List1->item(0);
            // A click on the line chooses it.
            QTest::mouseClick(login.List1->viewport(), Qt::LeftButton, {}, login.List1->visualItemRect(first).center());
        }
        // Every accepted row ends in the visible main window with the login hidden.
        QVERIFY(run.mainWindow());
        QVERIFY(run.mainWindow()->isVisible());
        QVERIFY(!login.isVisible());
        QCOMPARE(run.user().HasSpecialAudit, specialAudit);
        // The super-user has no employee record, so its number, name and department are not
        // checked.
        if (user != QLatin1String("zq")) {
            QCOMPARE(run.user().EmployeeNo, user);
            QVERIFY(!run.user().EmployeeName.isEmpty());
            QVERIFY(!run.user().DeptCode.isEmpty());
        }
        // Choosing a post raised no message either.
        QVERIFY(run.messenger.entries.isEmpty());
    }

private:
    // Removed with the test object, so the database file exists for every row.
    QTemporaryDir m_dir;
    QString m_connection;
};

QTEST_MAIN(DemoLoginTest)
#include "tst_demo_logins.moc"

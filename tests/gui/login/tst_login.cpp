/*
 * Tests the login window against a small SQLite fixture that initTestCase fills once. The tests
 * cover designed geometry and tab order in twips, keyboard and cancel behaviour, a table of login
 * cases with their messages and outcomes, choosing a post from the list, focus after errors, and
 * connection or query failures. Each test builds its own ShellHarness from the fixture's
 * connection string and calls shell->start with an empty command line to show the login window. It
 * then drives the widgets and reads back run.messenger, run.exitCodes, run.mainWindow() and
 * run.user().
 */
#include "ShellHarness.h"

#include "core/session/LoginCheck.h"
#include "core/session/LoginTexts.h"
#include "gui/widgets/PictureButton.h"
#include "core/common/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// A small company: one employee with one post, one with three current posts
// (and a post he left), one who has left, one whose only post is left.
void fillCompany(FixtureDb &db)
{
    // The category name is stored with surrounding blanks; choosingAPostTrimsItsValues expects it
    // back trimmed.
    db.insert(QStringLiteral("职能部门类别"), {{QStringLiteral("部门类别代号"), QStringLiteral("C1")},
                                               {QStringLiteral("部门类别名称"), QStringLiteral(" 物业项目 ")}});
    db.insert(QStringLiteral("岗位类别"), {{QStringLiteral("岗位类别编号"), QStringLiteral("P1")},
                                           {QStringLiteral("岗位类别名称"), QStringLiteral("管理岗")}});
    // Padded as well, so the trimmed post category name can be checked.
    db.insert(QStringLiteral("岗位类别"), {{QStringLiteral("岗位类别编号"), QStringLiteral("P2")},
                                           {QStringLiteral("岗位类别名称"), QStringLiteral("  财务岗 ")}});
    // Three departments, all in category C1.
    const struct { const char16_t *code, *name; } depts[] = {
        {u"0101", u"锦绣花园"}, {u"0102", u"翠湖苑"}, {u"0103", u"财务部"}};
    for (const auto &d : depts)
        db.insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), QString::fromUtf16(d.code)},
                                                  {QStringLiteral("职能部门名称"), QString::fromUtf16(d.name)},
                                                  {QStringLiteral("职能部门类别代号"), QStringLiteral("C1")}});
    // Seven posts. G01 in department 0101 is the one that receives the special-audit row at the
    // end.
    const struct { const char16_t *code, *name, *dept, *category; } posts[] = {
        {u"G01", u"经理", u"0101", u"P1"}, {u"G02", u"出纳", u"0102", u"P2"}, {u"G03", u"会计", u"0103", u"P2"},
        {u"G04", u"客服", u"0101", u"P1"}, {u"G05", u"主管", u"0102", u"P1"}, {u"G06", u"保安", u"0101", u"P1"},
        {u"G07", u"保洁", u"0102", u"P1"}};
    for (const auto &p : posts)
        db.insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QString::fromUtf16(p.code)},
                                                  {QStringLiteral("岗位名称"), QString::fromUtf16(p.name)},
                                                  {QStringLiteral("职能部门代号"), QString::fromUtf16(p.dept)},
                                                  {QStringLiteral("岗位类别代号"), QString::fromUtf16(p.category)}});
    // A null leaving date marks an employee still employed. Only E003 gets a date and so has left
    // the company.
    const QVariant stillEmployed;
    const QVariant left = QDate(2010, 6, 30);
    const struct { const char16_t *no, *name, *password; QVariant leaving; } staff[] = {
        {u"E001", u"张三", u"pw1", stillEmployed},
        {u"E002", u"李四", u"pw2", stillEmployed},
        {u"E003", u"王五", u"pw3", left},
        {u"E004", u"赵六", u"pw4", stillEmployed}};
    for (const auto &s : staff)
        db.insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), QString::fromUtf16(s.no)},
                                               {QStringLiteral("姓名"), QString::fromUtf16(s.name)},
                                               {QStringLiteral("帐号密码"), QString::fromUtf16(s.password)},
                                               {QStringLiteral("离职日期"), s.leaving}});
    // E001 holds one main post. E002 holds a main post, a post he left (G05) and two current
    // part-time posts, giving three list lines. E003 holds a post but has left. E004's only post
    // is left.
    const struct { const char16_t *employee, *post; bool main; QVariant leftPost; } holders[] = {
        {u"E001", u"G01", true, QVariant()},  {u"E002", u"G02", true, QVariant()},
        {u"E002", u"G05", false, left},       {u"E002", u"G03", false, QVariant()},
        {u"E002", u"G04", false, QVariant()}, {u"E003", u"G06", true, QVariant()},
        {u"E004", u"G07", true, left}};
    for (const auto &h : holders)
        db.insert(QStringLiteral("岗位员工new"), {{QStringLiteral("员工代号"), QString::fromUtf16(h.employee)},
                                                  {QStringLiteral("岗位代号"), QString::fromUtf16(h.post)},
                                                  {QStringLiteral("主要岗位"), h.main},
                                                  {QStringLiteral("离岗日期"), h.leftPost}});
    // The report permission of the manager of 锦绣花园.
    db.insert(QStringLiteral("专项审核权限表"), {{QStringLiteral("类型"), QStringLiteral("Orvanta")},
                                                 {QStringLiteral("部门代号"), QStringLiteral("0101")},
                                                 {QStringLiteral("岗位代号"), QStringLiteral("G01")}});
}

// Where a loginCases row ends: still in the login with no list, in the post list, or in the main
// window.
enum class Outcome { StaysInLogin, PostList, MainWindow };

} // namespace

// Needed so Outcome can be used as a QTest data column type.
Q_DECLARE_METATYPE(Outcome)

class LoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("kestrova"));
        fillCompany(m_db);
    }

    void windowAsDesigned()
    {
        ShellHarness run(m_db.connectionString());
        frmLogin &login = run.login();
        run.shell->start(QString());
        QVERIFY(login.isVisible());
        QCOMPARE(login.windowTitle(), QStringLiteral("Kestrova系统"));
        QCOMPARE(login.Label1->text(), QStringLiteral("V1.0版"));
        QCOMPARE(login.Label2->text(), QStringLiteral("请您选择要登录的岗位（单击或按回车）"));
        QVERIFY(!login.List1->isVisible());
        QVERIFY(!login.Label2->isVisible());

        // The designed values are in twips. A twip is 1/1440 inch, so at 96 dpi the 5115-twip
        // width is about 341 pixels. The horizontal DPI is used for heights too.
        const qreal dpi = login.logicalDpiX();
        auto designed = [dpi](int l, int t, int w, int h) {
            return QRect(twipsToPixels(l, dpi), twipsToPixels(t, dpi), twipsToPixels(w, dpi), twipsToPixels(h, dpi));
        };
        QCOMPARE(login.size(), QSize(twipsToPixels(5115, dpi), twipsToPixels(3420, dpi)));
        QCOMPARE(login.TxtUser->geometry(), designed(2070, 1050, 1755, 254));
        QCOMPARE(login.txtPassword->geometry(), designed(2070, 1440, 1755, 254));
        QCOMPARE(login.cmdOK->geometry(), designed(2130, 1860, 746, 300));
        QCOMPARE(login.cmdCancel->geometry(), designed(3060, 1860, 746, 300));
        // The list's rectangle overlaps the buttons' area. It stays hidden until a post has to be
        // chosen.
        QCOMPARE(login.List1->geometry(), designed(2070, 1800, 2895, 930));

        // Tab order: employee number, password, log in, quit, post list.
        QWidgetList tabStops;
        // The focus chain is circular, so the walk is bounded by collecting five widgets that
        // accept Tab focus.
        for (QWidget *w = login.TxtUser; tabStops.size() < 5; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus)
                tabStops.append(w);
        }
        QCOMPARE(tabStops, (QWidgetList{login.TxtUser, login.txtPassword, login.cmdOK, login.cmdCancel, login.List1}));

        QCOMPARE(login.txtPassword->echoMode(), QLineEdit::Password);
        // The style's masking character for this password field must be an asterisk.
        QCOMPARE(login.txtPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                       login.txtPassword),
                 int('*'));
    }

    void enterMovesFocusAndNeverLogsIn()
    {
        ShellHarness run(m_db.connectionString());
        frmLogin &login = run.login();
        run.shell->start(QString());
        login.activateWindow();
        // Focus checks need the window to be active first.
        QVERIFY(QTest::qWaitForWindowActive(&login));
        login.TxtUser->setFocus();
        QTest::keyClicks(login.TxtUser, QStringLiteral("E001"));
        // Return in the employee field moves on to the password, and keypad Enter in the password
        // field moves on to the login button. Neither key logs in.
        QTest::keyClick(login.TxtUser, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), login.txtPassword);
        QTest::keyClicks(login.txtPassword, QStringLiteral("pw1"));
        QTest::keyClick(login.txtPassword, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(login.cmdOK));
        QVERIFY(run.messenger.entries.isEmpty());
        QVERIFY(!run.mainWindow());
        // On the focused login button Enter presses it, as on any button.
        QTest::keyClick(login.cmdOK, Qt::Key_Return);
        // Polled, so the button press may be handled through the event loop before the check.
        QTRY_VERIFY(run.mainWindow());
    }

    void escapeAndCancelEndTheProgram()
    {
        ShellHarness run(m_db.connectionString());
        run.shell->start(QString());
        // Escape ends the program with code 0, recorded by the harness. The window stays usable,
        // so Cancel can add a second 0.
        QTest::keyClick(&run.login(), Qt::Key_Escape);
        QCOMPARE(run.exitCodes, QList<int>{0});
        QTest::mouseClick(run.login().cmdCancel, Qt::LeftButton);
        QCOMPARE(run.exitCodes, (QList<int>{0, 0}));
        QVERIFY(run.messenger.entries.isEmpty());
    }

    void loginCases_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("employeeNo");
        QTest::addColumn<QString>("deptCode");
        QTest::addColumn<bool>("specialAudit");
        QTest::addColumn<QStringList>("postLines");

        // Used both for rows with no messages and for rows with no post lines.
        const QStringList none;
        const QStringList wrong{QStringLiteral("用户名或密码不正确,请重新输入!")};
        QTest::newRow("empty employee number") << "" << "pw1" << Outcome::StaysInLogin
                                               << QStringList{QStringLiteral("用户名不能为空!")} << "" << "" << false
                                               << none;
        QTest::newRow("empty password") << "E001" << "" << Outcome::StaysInLogin
                                        << QStringList{QStringLiteral("密码不能为空!")} << "" << "" << false << none;
        QTest::newRow("wrong password") << "E001" << "pw2" << Outcome::StaysInLogin << wrong << "" << "" << false
                                        << none;
        // Blanks are not empty, so they pass the empty checks and then fail the database check as
        // a wrong pair.
        QTest::newRow("blanks only pass the empty checks") << "  " << "  " << Outcome::StaysInLogin << wrong << ""
                                                           << "" << false << none;
        // Blanks around the password are trimmed, so this login succeeds. The next row shows that
        // blanks around the employee number are not trimmed and fail.
        QTest::newRow("blanks around the password") << "E001" << "  pw1 " << Outcome::MainWindow << none << "E001"
                                                    << "0101" << true << none;
        QTest::newRow("employee number with blanks") << " E001 " << "pw1" << Outcome::StaysInLogin << wrong << ""
                                                     << "" << false << none;
        // The no-post message follows both when the employee left and when his only post was left.
        QTest::newRow("employee who has left") << "E003" << "pw3" << Outcome::StaysInLogin
                                               << QStringList{QStringLiteral("对不起，您没有岗位，请选择系统管理员")}
                                               << "" << "" << false << none;
        QTest::newRow("only a post that was left") << "E004" << "pw4" << Outcome::StaysInLogin
                                                   << QStringList{QStringLiteral("对不起，您没有岗位，请选择系统管理员")}
                                                   << "" << "" << false << none;
        // A single post is taken without a list. Special audit is true because the audit row
        // matches department 0101 and post G01.
        QTest::newRow("one post chooses itself") << "E001" << "pw1" << Outcome::MainWindow << none << "E001" << "0101"
                                                 << true << none;
        // Lines read department name, a blank, post name and (主要) or (兼职). The main post comes
        // first.
        QTest::newRow("three posts") << "E002" << "pw2" << Outcome::PostList << none << "" << "" << false
                                     << QStringList{QStringLiteral("翠湖苑 出纳(主要)"), QStringLiteral("财务部 会计(兼职)"),
                                                    QStringLiteral("锦绣花园 客服(兼职)")};
        // The super-user gets a fixed employee number and no department. The name comparison is
        // case-sensitive, as the "ZQ" row shows.
        QTest::newRow("super-user") << "zq" << "qorpendalisk4917" << Outcome::MainWindow << none << "超级用户" << ""
                                    << false << none;
        QTest::newRow("super-user name, wrong password") << "zq" << "qorpendalisk4918" << Outcome::StaysInLogin
                                                         << wrong << "" << "" << false << none;
        QTest::newRow("super-user password, other case") << "ZQ" << "qorpendalisk4917" << Outcome::StaysInLogin
                                                         << wrong << "" << "" << false << none;
        // Quote characters in either field are matched as plain text and end as a wrong pair.
        QTest::newRow("injection as employee number") << "' or '1'='1" << "pw1" << Outcome::StaysInLogin << wrong
                                                      << "" << "" << false << none;
        QTest::newRow("injection as password") << "E001" << "' or '1'='1" << Outcome::StaysInLogin << wrong << ""
                                               << "" << false << none;
    }

    void loginCases()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, messages);
        QFETCH(QString, employeeNo);
        QFETCH(QString, deptCode);
        QFETCH(bool, specialAudit);
        QFETCH(QStringList, postLines);

        ShellHarness run(m_db.connectionString());
        frmLogin &login = run.login();
        run.shell->start(QString());
        login.TxtUser->setText(user);
        login.txtPassword->setText(password);
        QTest::mouseClick(login.cmdOK, Qt::LeftButton);

        // Messages are compared as a whole list, in order.
        QCOMPARE(run.messenger.texts(), messages);
        for (const RecordingMessenger::Entry &entry : run.messenger.entries) {
            // Each message starting with 对不起 (the no-post text) has no icon; every other message
            // uses the information icon.
            const bool noIcon = entry.text.startsWith(QStringLiteral("对不起"));
            QCOMPARE(entry.icon, noIcon ? MessageIcon::None : MessageIcon::Information);
        }
        // No login case ends the program.
        QVERIFY(run.exitCodes.isEmpty());
        // Refused rows and the post list leave the user fields empty; only a completed login fills
        // them.
        QCOMPARE(run.user().EmployeeNo, employeeNo);
        QCOMPARE(run.user().DeptCode, deptCode);
        // The typed texts stay for another try.
        QCOMPARE(login.TxtUser->text(), user);

        switch (outcome) {
        case Outcome::StaysInLogin:
            QVERIFY(!run.mainWindow());
            QVERIFY(login.isVisible());
            QVERIFY(!login.List1->isVisible());
            break;
        case Outcome::PostList: {
            QVERIFY(!run.mainWindow());
            QVERIFY(login.List1->isVisible());
            QVERIFY(login.Label2->isVisible());
            QStringList lines;
            for (int i = 0; i < login.List1->count(); ++i)
                lines.append(login.List1->item(i)->text());
            QCOMPARE(lines, postLines);
            break;
        }
        case Outcome::MainWindow:
            QVERIFY(run.mainWindow());
            QVERIFY(run.mainWindow()->isVisible());
            QVERIFY(!login.isVisible());
            QCOMPARE(run.user().HasSpecialAudit, specialAudit);
            break;
        }
    }

    void choosingAPostTrimsItsValues_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a click") << QStringLiteral("click");
        QTest::newRow("Enter") << QStringLiteral("enter");
        QTest::newRow("a double-click") << QStringLiteral("double");
    }

    void choosingAPostTrimsItsValues()
    {
        QFETCH(QString, how);
        ShellHarness run(m_db.connectionString());
        frmLogin &login = run.login();
        run.shell->start(QString());
        login.TxtUser->setText(QStringLiteral("E002"));
        login.txtPassword->setText(QStringLiteral("pw2"));
        QTest::mouseClick(login.cmdOK, Qt::LeftButton);
        // E002 has three current posts.
        QCOMPARE(login.List1->count(), 3);

        // Without a line chosen, nothing happens.
        login.List1->clearSelection();
        login.List1_DblClick();
        QVERIFY(!run.mainWindow());

        QListWidgetItem *second = login.List1->item(1);
        const QPoint at = login.List1->visualItemRect(second).center();
        if (how == QLatin1String("click")) {
            QTest::mouseClick(login.List1->viewport(), Qt::LeftButton, {}, at);
        } else if (how == QLatin1String("enter")) {
            login.List1->setFocus();
            login.List1->setCurrentItem(second);
            // Return on the current line chooses it, just as a click does.
            QTest::keyClick(login.List1, Qt::Key_Return);
        } else {
            // As a double-click arrives: a click, then the second press.
            QTest::mouseClick(login.List1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(login.List1->viewport(), Qt::LeftButton, {}, at);
        }
        QVERIFY(run.mainWindow());
        QVERIFY(!login.isVisible());
        const UserContext &user = run.user();
        // The order is employee number and name, department code and name, post code and name,
        // department category code and name, then post category code and name. The padded category
        // names arrive trimmed.
        QCOMPARE(user.fields(), (QStringList{QStringLiteral("E002"), QStringLiteral("李四"), QStringLiteral("0103"),
                                             QStringLiteral("财务部"), QStringLiteral("G03"), QStringLiteral("会计"),
                                             QStringLiteral("C1"), QStringLiteral("物业项目"), QStringLiteral("P2"),
                                             QStringLiteral("财务岗")}));
        // No audit row matches department 0103 with post G03.
        QVERIFY(!user.HasSpecialAudit);
        QVERIFY(run.messenger.entries.isEmpty());
    }

    // After a message about a field the focus is back in that field with its
    // text selected: the correction replaces it, nothing presses a button.
    void theFieldInErrorTakesTheFocus_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("onPassword");
        // An empty employee number puts focus in TxtUser. An empty or wrong password puts it in
        // txtPassword.
        QTest::newRow("no employee number") << "" << "pw" << false;
        QTest::newRow("no password") << "E001" << "" << true;
        QTest::newRow("wrong password") << "E001" << "wrong" << true;
    }

    void theFieldInErrorTakesTheFocus()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, onPassword);
        ShellHarness run(m_db.connectionString());
        frmLogin &login = run.login();
        run.shell->start(QString());
        login.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        login.TxtUser->setText(user);
        login.txtPassword->setText(password);
        // Focus starts on the button, so the check shows that the message moved it away.
        login.cmdOK->setFocus();
        QTest::mouseClick(login.cmdOK, Qt::LeftButton);
        QCOMPARE(run.messenger.entries.size(), 1);
        QLineEdit *field = onPassword ? login.txtPassword : login.TxtUser;
        // Polled, because focus and selection may be set through the event loop after the click
        // returns.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        QTRY_COMPARE(field->selectedText(), field->text());
    }

    void focusingTheEmployeeNumberHidesThePostList()
    {
        ShellHarness run(m_db.connectionString());
        frmLogin &login = run.login();
        run.shell->start(QString());
        login.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        login.TxtUser->setText(QStringLiteral("E002"));
        login.txtPassword->setText(QStringLiteral("pw2"));
        QTest::mouseClick(login.cmdOK, Qt::LeftButton);
        QVERIFY(login.List1->isVisible());
        // Focus goes to the list first, so that focusing TxtUser is a real focus change.
        login.List1->setFocus();
        login.TxtUser->setFocus();
        QVERIFY(!login.List1->isVisible());
        QVERIFY(!login.Label2->isVisible());
        // The employee number is selected so that typing replaces it.
        QTRY_COMPARE(login.TxtUser->selectedText(), QStringLiteral("E002"));
    }

    void unreachableDatabaseEndsTheProgram_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("employee") << "E001" << "pw1";
        // Even the fixed super-user login needs the database connection.
        QTest::newRow("super-user") << "zq" << "qorpendalisk4917";
    }

    void unreachableDatabaseEndsTheProgram()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        // The harness's own connection string cannot be reached.
        ShellHarness run(UnreachableDatabase);
        run.shell->start(QString());
        run.login().TxtUser->setText(user);
        run.login().txtPassword->setText(password);
        QTest::mouseClick(run.login().cmdOK, Qt::LeftButton);
        // Two messages in order, with the captions checked below. Then the program ends with exit
        // code 1.
        QCOMPARE(connectionFailureTexts(run.messenger.texts()),
                 (QStringList{QStringLiteral("错误信息：…"), QStringLiteral("数据库连接失败!")}));
        QCOMPARE(run.messenger.entries.at(0).caption, QStringLiteral("信息文本"));
        QCOMPARE(run.messenger.entries.at(1).caption, QStringLiteral("连接提示"));
        QCOMPARE(run.exitCodes, QList<int>{1});
        QVERIFY(!run.mainWindow());
        QVERIFY(run.user().EmployeeNo.isEmpty());
    }

    void failingQueryShowsNumberAndDescription()
    {
        // A database without the employee table: the statement fails inside the click.
        FixtureDb broken;
        // A separate fixture, so dropping the table leaves m_db intact for the other tests.
        broken.exec(QStringLiteral("DROP TABLE 员工档案"));
        ShellHarness run(broken.connectionString());
        run.shell->start(QString());
        run.login().TxtUser->setText(QStringLiteral("E001"));
        run.login().txtPassword->setText(QStringLiteral("pw1"));
        QTest::mouseClick(run.login().cmdOK, Qt::LeftButton);
        QCOMPARE(run.messenger.entries.size(), 1);
        const RecordingMessenger::Entry &shown = run.messenger.entries.first();
        // The text must be an optionally negative number, a blank, then a non-blank description.
        QVERIFY2(QRegularExpression(QStringLiteral("^-?\\d+ \\S")).match(shown.text).hasMatch(), qPrintable(shown.text));
        QCOMPARE(shown.caption, QStringLiteral("kestrova"));
        QCOMPARE(shown.icon, MessageIcon::Information);
        // Unlike a connection failure, a failing query keeps the program and the login window
        // open.
        QVERIFY(run.exitCodes.isEmpty());
        QVERIFY(run.login().isVisible());
    }

private:
    // Filled once in initTestCase and used by every test through its connection string.
    FixtureDb m_db;
};

QTEST_MAIN(LoginTest)
#include "tst_login.moc"

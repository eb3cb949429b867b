#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrova {

class Database;
struct UserContext;

// The built-in user that needs no employee record: both texts compared
// exactly (case-sensitive, untrimmed).
inline const QString SuperUserName = QStringLiteral("zq");
inline const QString SuperUserPassword = QStringLiteral("qorpendalisk4917");
inline const QString SuperUserEmployeeNo = QStringLiteral("超级用户");

bool isSuperUser(const QString &user, const QString &password);

// Removes leading and trailing blanks (only blanks: a tab or other white space stays).
QString trimBlanks(const QString &text);

// The statements of the login, values quoted through sqlEscape.
QString employeeCheckSql(const QString &user, const QString &password);
QString postQuerySql(const QString &user);

// One post the employee may log in with: the ten user-context values as the
// database returned them (trimmed only when chosen) and its line in the list.
struct PostChoice {
    QStringList fields;
    QString listText;
};

// "部门 岗位(主要)" or "部门 岗位(兼职)".
QString postListText(const QString &deptName, const QString &postName, bool mainPost);

// True when employee number and password match a record.  The password is
// compared without its surrounding blanks, the employee number as typed.
bool employeeExists(Database &db, const QString &user, const QString &password);

// The posts the employee currently holds (still employed, post not left), in
// the order the database returns them.
QList<PostChoice> currentPosts(Database &db, const QString &user);

// Fills the ten user-context values from a chosen post, each trimmed.
void applyPostChoice(const PostChoice &choice, UserContext &user);

} // namespace kestrova

/*
 * Login checks against the employee database. The built-in user is matched against fixed
 * constants. An ordinary user is checked by looking up an employee record with the employee number
 * as typed and the password with blanks trimmed, and then by listing the posts that user currently
 * holds. The chosen post's ten values are trimmed and written into the UserContext. The statements
 * are fixed texts with sqlEscape'd values spliced in.
 */
#include "core/session/LoginCheck.h"

#include "core/database/Database.h"
#include "core/database/SqlQuote.h"
#include "core/common/UserContext.h"

namespace kestrova {

bool isSuperUser(const QString &user, const QString &password)
{
    // Both comparisons are exact, with no trimming and no case folding.
    return user == SuperUserName && password == SuperUserPassword;
}

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only blanks are stripped. For example, "  ab \t " gives "ab \t": the trailing walk stops at
    // the tab.
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString employeeCheckSql(const QString &user, const QString &password)
{
    // Only the password is trimmed; the employee number goes into the statement exactly as typed.
    return QStringLiteral("Select * From 员工档案 Where 工号 ='%1' and 帐号密码='%2'")
        .arg(sqlEscape(user), sqlEscape(trimBlanks(password)));
}

QString postQuerySql(const QString &user)
{
    return QStringLiteral(
               "Select 员工档案.姓名,职能部门类别.部门类别代号,职能部门类别.部门类别名称,岗位类别.岗位类别编号,"
               "岗位类别名称, 职能部门new.职能部门编号 , 职能部门new.职能部门名称, 岗位信息new.岗位代号, "
               "岗位信息new.岗位名称, 岗位员工new.主要岗位 From 岗位员工new Inner joIn 岗位信息new on "
               "岗位员工new.岗位代号 = 岗位信息new.岗位代号 Inner joIn 职能部门new on 岗位信息new.职能部门代号 = "
               "职能部门new.职能部门编号 Inner joIn 岗位类别 on 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号 "
               "Inner joIn 职能部门类别 on 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号 Inner joIn "
               "员工档案 on 岗位员工new.员工代号 = 员工档案.工号 Where 岗位员工new.员工代号='%1' and "
               "员工档案.离职日期 is null AND (岗位员工new.离岗日期 IS NULL)")
        .arg(sqlEscape(user));
}

QString postListText(const QString &deptName, const QString &postName, bool mainPost)
{
    return deptName + QLatin1Char(' ') + postName + QLatin1Char('(') +
           (mainPost ? QStringLiteral("主要") : QStringLiteral("兼职")) + QLatin1Char(')');
}

bool employeeExists(Database &db, const QString &user, const QString &password)
{
    // True as soon as the query returns any row; a DbError thrown by open is not caught here.
    return !db.open(employeeCheckSql(user, password))->eof();
}

namespace {
// A bit column arrives as a number, a Boolean or a text, depending on the driver.
bool isTrue(const QVariant &value)
{
    // NULL counts as false. Otherwise "true" in any letter case, or any text that parses as a
    // non-zero integer, counts as true: "1" is true, while "0" and "yes" are false.
    if (value.isNull())
        return false;
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text.toLongLong() != 0;
}
} // namespace

QList<PostChoice> currentPosts(Database &db, const QString &user)
{
    QList<PostChoice> posts;
    for (auto rs = db.open(postQuerySql(user)); !rs->eof(); rs->moveNext()) {
        PostChoice post;
        // The ten values in this fixed order, starting with the employee number as typed;
        // applyPostChoice hands them to setFields in the same order.
        post.fields = {user,
                       rs->text(QStringLiteral("姓名")),
                       rs->text(QStringLiteral("职能部门编号")),
                       rs->text(QStringLiteral("职能部门名称")),
                       rs->text(QStringLiteral("岗位代号")),
                       rs->text(QStringLiteral("岗位名称")),
                       rs->text(QStringLiteral("部门类别代号")),
                       rs->text(QStringLiteral("部门类别名称")),
                       rs->text(QStringLiteral("岗位类别编号")),
                       rs->text(QStringLiteral("岗位类别名称"))};
        // The department and post names are read a second time to build the line shown in the
        // choice list.
        post.listText = postListText(rs->text(QStringLiteral("职能部门名称")), rs->text(QStringLiteral("岗位名称")),
                                     isTrue(rs->value(QStringLiteral("主要岗位"))));
        posts.append(post);
    }
    return posts;
}

void applyPostChoice(const PostChoice &choice, UserContext &user)
{
    QStringList trimmed;
    // Trimming happens only here, so the list keeps the values exactly as the database returned
    // them.
    for (const QString &field : choice.fields)
        trimmed.append(trimBlanks(field));
    user.setFields(trimmed);
}

} // namespace kestrova

/*
 * Fixed captions and messages shown by the login dialogs, plus a version caption built from the
 * build's major and minor version macros.
 */
#pragma once

#include <QString>

namespace kestrova {

inline const QString LoginCaption = QStringLiteral("Kestrova系统");
inline const QString ChoosePostCaption = QStringLiteral("请您选择要登录的岗位");
inline const QString UserNameEmpty = QStringLiteral("用户名不能为空!");
inline const QString PasswordEmpty = QStringLiteral("密码不能为空!");
inline const QString WrongUserOrPassword = QStringLiteral("用户名或密码不正确,请重新输入!");
inline const QString NoPost = QStringLiteral("对不起，您没有岗位，请选择系统管理员");

// "V1.0版": major and minor version of the program.
inline QString loginVersionText()
{
    return QStringLiteral("V%1.%2版").arg(KESTROVA_VERSION_MAJOR).arg(KESTROVA_VERSION_MINOR);
}

} // namespace kestrova

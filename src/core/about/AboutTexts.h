/*
 * Fixed texts of the about box, with its version line built from the compile-time major, minor and
 * patch numbers.
 */
#pragma once

#include <QString>

namespace kestrova {

inline const QString AboutCaption = QStringLiteral("关于Kestrova系统2011版");
inline const QString AboutTitle = QStringLiteral("Kestrova系统2011版的一部分");
inline const QString SysInfoUnavailable = QStringLiteral("此时系统信息不可用");

// "系统信息设置系统" followed by major.minor.revision of the program.
inline QString aboutVersionText()
{
    return QStringLiteral("系统信息设置系统%1.%2.%3")
        .arg(KESTROVA_VERSION_MAJOR)
        .arg(KESTROVA_VERSION_MINOR)
        .arg(KESTROVA_VERSION_PATCH);
}

} // namespace kestrova

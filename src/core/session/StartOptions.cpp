/*
 * Parses the desktop program's leading options and keeps the rest as the hand-off text. Also
 * builds the usage and version texts printed for --help and --version.
 */
#include "core/session/StartOptions.h"

namespace kestrova {

StartOptions parseStartOptions(const QStringList &arguments)
{
    StartOptions options;
    qsizetype next = 0;
    // Scanning stops at the first argument that is not a known option. For example, [--demo, a{}b,
    // --help] sets only demo and keeps "a{}b --help" as the hand-off text. Repeating an option
    // just sets it again.
    for (; next < arguments.size(); ++next) {
        const QString &argument = arguments.at(next);
        if (argument == QLatin1String("--demo"))
            options.demo = true;
        else if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            options.help = true;
        else if (argument == QLatin1String("--version"))
            options.version = true;
        else
            break;
    }
    // When every argument was an option, next equals the size, mid gives an empty list, and
    // commandLine stays empty.
    options.commandLine = arguments.mid(next).join(QLatin1Char(' '));
    return options;
}

QString usageText(const QString &programName)
{
    return QStringLiteral(
               "用法: %1 [--demo] [--help] [--version] [启动交接]\n"
               "\n"
               "  --demo     登录时连接内置演示数据库，而不是 DBConfig 设置中的数据库\n"
               "  --help     显示本说明并退出\n"
               "  --version  显示版本并退出\n"
               "\n"
               "启动交接（由启动程序传入）: 十个用户字段以 \"{}\" 分隔，\n"
               "之后依次为 \"【】\"、连接字符串、\"【】\" 和一段不解释的文字。\n"
               "没有启动交接时显示登录窗口。\n")
        .arg(programName);
}

QString versionText(const QString &programName)
{
    return QStringLiteral("%1 %2\n").arg(programName, QStringLiteral(KESTROVA_VERSION_TEXT));
}

} // namespace kestrova

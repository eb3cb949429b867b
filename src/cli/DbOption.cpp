#include "cli/Commands.h"

#include "foundation/Connection.h"

#include <QFileInfo>

namespace kestrova::cli {

std::unique_ptr<Database> openCliDatabase(const CliContext &context)
{
    const QString option = context.dbOption;
    if (option.isEmpty())
        return openDatabase(Connector::connectionStringFromSettings(readDbSettings()));
    if (option == QLatin1String("demo"))
        throw DbError(QStringLiteral("演示数据库尚未提供（--db demo 暂不可用），请用 --db 指定 SQLite 文件或连接字符串"));
    if (QFileInfo(option).isFile())
        return openDatabase(sqliteConnectionString(option));
    // Every connection string has a "key=value"; without one the option meant a file.
    if (!option.contains(QLatin1Char('=')))
        throw DbError(QStringLiteral("找不到数据库文件“%1”").arg(option));
    return openDatabase(option);
}

} // namespace kestrova::cli

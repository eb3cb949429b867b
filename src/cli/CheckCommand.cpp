// `kestrova-report check`: everything an administrator needs to see when the
// program does not reach its database, in the order things can go wrong:
// the settings file, the connection string, the login, the server, the tables.
#include "cli/Commands.h"

#include "core/database/Connection.h"
#include "core/database/ConnectionString.h"
#include "core/database/DbTimeouts.h"
#include "demo/Schema.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSettings>

namespace kestrova::cli {

namespace {

QString shownValue(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("（空）") : value;
}

QString shownTimeout(const QString &value, int fallback)
{
    return value.trimmed().isEmpty() ? QStringLiteral("（未设置：%1 秒）").arg(fallback) : value.trimmed() + QStringLiteral(" 秒");
}

// Prints the settings; false when there is no settings file at all.
bool printSettings(QTextStream &out, const DbSettings &s)
{
    const QString systemFile = QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Kestrova2011"),
                                         QStringLiteral("Kestrova2011"))
                                   .fileName();
    out << "设置文件：" << s.settingsFile << (s.settingsFileFound ? "" : "（不存在）") << "\n";
    out << "  查找位置：" << s.settingsFile << "，其次 " << systemFile << "\n";
    if (!s.settingsFileFound)
        return false;
    out << "  [DBConfig]\n";
    out << "  Svr=" << shownValue(s.Svr) << "\n";
    out << "  UID=" << shownValue(s.UID) << "\n";
    out << "  PWD=" << (s.PWD.isEmpty() ? QStringLiteral("（空）") : QStringLiteral("********")) << "\n";
    out << "  DBname=" << shownValue(s.DBname) << "\n";
    out << "  LoginTimeout=" << shownTimeout(s.LoginTimeout, DbTimeouts::DefaultLoginSeconds) << "\n";
    out << "  QueryTimeout=" << shownTimeout(s.QueryTimeout, DbTimeouts::DefaultQuerySeconds) << "\n";
    return true;
}

struct ServerFacts {
    QString version;
    QString database;
    QString collation;
};

// SQL Server answers the first statement; the embedded database the second.
ServerFacts serverFacts(Database &db)
{
    try {
        auto rs = db.open(QStringLiteral("SELECT @@VERSION AS 版本, DB_NAME() AS 数据库, "
                                         "CAST(DATABASEPROPERTYEX(DB_NAME(), 'Collation') AS nvarchar(128)) AS 排序规则"));
        if (!rs->eof())
            return {rs->text(QStringLiteral("版本")).section(QLatin1Char('\n'), 0, 0).trimmed(),
                    rs->text(QStringLiteral("数据库")), rs->text(QStringLiteral("排序规则"))};
    } catch (const DbError &) {
    }
    try {
        auto rs = db.open(QStringLiteral("select sqlite_version() as 版本"));
        if (!rs->eof())
            return {QStringLiteral("SQLite ") + rs->text(QStringLiteral("版本")) + QStringLiteral("（嵌入式数据库）"),
                    QString(), QString()};
    } catch (const DbError &) {
    }
    return {};
}

bool isMissingTable(const DbError &e)
{
    return e.number() == 208 || e.description().contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}

// Every table and column of the schema definition; the problems found, one per line.
QStringList checkTables(Database &db, int *columnsChecked)
{
    QStringList problems;
    *columnsChecked = 0;
    for (const demo::TableDef &table : demo::schemaTables()) {
        QSet<QString> present;
        try {
            auto rs = db.open(QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table.name));
            for (int i = 0; i < rs->fieldCount(); ++i)
                present.insert(rs->fieldName(i).toLower());
        } catch (const DbError &e) {
            problems << (isMissingTable(e) ? QStringLiteral("缺少表 %1").arg(table.name)
                                           : QStringLiteral("无法读取表 %1：%2").arg(table.name, e.description()));
            continue;
        }
        QStringList missing;
        for (const demo::ColumnDef &column : table.columns) {
            ++*columnsChecked;
            if (!present.contains(column.name.toLower()))
                missing << column.name;
        }
        if (!missing.isEmpty())
            problems << QStringLiteral("表 %1 缺少列 %2").arg(table.name, missing.join(QStringLiteral("、")));
    }
    return problems;
}

} // namespace

int runCheckCommand(CliContext &context)
{
    QTextStream &out = context.out;
    const QString dbOption = context.command.value(QStringLiteral("db"));
    if (dbOption.isEmpty()) {
        const DbSettings settings = readDbSettings();
        if (!printSettings(out, settings)) {
            out << "\n" << missingSettingsFileText(settings.settingsFile) << "\n";
            return ExitRunFailed;
        }
        for (const QString &notice : settings.notices)
            out << "注意：" << notice << "\n";
        out << "连接字符串：" << maskedConnectionString(Connector::connectionStringFromSettings(settings)) << "\n";
    } else {
        out << "连接来自 --db（不读设置文件）：" << maskedConnectionString(dbOption) << "\n";
    }

    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<Database> db;
    try {
        db = openCliDatabase(context);
    } catch (const DbError &e) {
        out << "连接：失败，用时 " << QString::number(timer.elapsed() / 1000.0, 'f', 2) << " 秒\n"
            << e.description() << "\n\n"
            << "请按上面的说明改正设置（或 --db 的连接字符串）后再运行 kestrova-report check。\n";
        return ExitRunFailed;
    }
    out << "连接：成功，用时 " << QString::number(timer.elapsed() / 1000.0, 'f', 2) << " 秒\n";

    const ServerFacts facts = serverFacts(*db);
    out << "服务器版本：" << shownValue(facts.version) << "\n";
    if (!facts.database.isEmpty())
        out << "数据库：" << facts.database << "\n";
    if (!facts.collation.isEmpty()) {
        out << "排序规则：" << facts.collation << "\n";
        if (!facts.collation.startsWith(QLatin1String("Chinese"), Qt::CaseInsensitive))
            out << "注意：排序规则不是中文的；语句中的非 Unicode 中文字面量（如 '收入预算'）可能比较不上。\n";
    }

    int columns = 0;
    const QStringList problems = checkTables(*db, &columns);
    if (problems.isEmpty()) {
        out << "表和列：" << demo::schemaTables().size() << " 个表、" << columns << " 列，程序读取的都在。\n";
        out << "检查通过。\n";
        return ExitSuccess;
    }
    out << "表和列：\n";
    for (const QString &problem : problems)
        out << "  " << problem << "\n";
    out << "\n发现 " << problems.size()
        << " 个问题：程序读取这些表和列，缺少时报表无法统计。请确认设置中的 DBname 指向公司的管理数据库，"
           "并且这个登录名有读取这些表的权限。\n";
    return ExitRunFailed;
}

} // namespace kestrova::cli

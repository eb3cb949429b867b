<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>CliText</name>
    <message>
        <source>wrote %1 worksheets to %2; skipped %3 departments</source>
        <translation>写入 %1 个工作表到 %2；跳过 %3 个部门</translation>
    </message>
    <message>
        <source>nothing was written: %1 is as it was</source>
        <translation>未写入任何内容：%1 保持原样</translation>
    </message>
    <message>
        <source>no department to write: the file was not written</source>
        <translation>没有可输出的部门，文件未写入</translation>
    </message>
    <message>
        <source>option %1 belongs after the command word</source>
        <translation>选项 %1 应写在命令之后</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>未知选项 %1</translation>
    </message>
    <message>
        <source>option %1 takes no value</source>
        <translation>选项 %1 不带值</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>选项 %1 需要一个值</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>未知命令 %1</translation>
    </message>
    <message>
        <source>unknown %1 action %2</source>
        <translation>未知的 %1 动作 %2</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>没有给出命令</translation>
    </message>
    <message>
        <source>%1 needs an action: %2</source>
        <translation>%1 需要一个动作：%2</translation>
    </message>
    <message>
        <source>%1 needs %2</source>
        <translation>%1 需要 %2</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>多余的参数 %1</translation>
    </message>
    <message>
        <source>show this help; after a command, that command&apos;s help</source>
        <translation>显示本说明；写在命令之后则显示该命令的说明</translation>
    </message>
    <message>
        <source>show the version</source>
        <translation>显示版本</translation>
    </message>
    <message>
        <source>exit status:</source>
        <translation>退出状态：</translation>
    </message>
    <message>
        <source>success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>the run failed: database, department, account or workbook</source>
        <translation>运行失败：数据库、部门、科目或工作簿出错</translation>
    </message>
    <message>
        <source>written, but departments are left out: named on stderr (and by batch on the workbook&apos;s first sheet)</source>
        <translation>已写入，但有部门未计入：在标准错误中列出（batch 还列在工作簿的第一个工作表“目录”上）</translation>
    </message>
    <message>
        <source>usage error: unknown command or option, missing or bad value</source>
        <translation>用法错误：未知的命令或选项，缺少值或值不正确</translation>
    </message>
    <message>
        <source>usage: %1</source>
        <translation>用法: %1</translation>
    </message>
    <message>
        <source>Computes the monthly operating report without a window, with the same code as the desktop program.</source>
        <translation>不开窗口计算月度Orvanta报表，与桌面程序使用同一套代码。</translation>
    </message>
    <message>
        <source>commands:</source>
        <translation>命令：</translation>
    </message>
    <message>
        <source>global options (before or after the command):</source>
        <translation>全局选项（写在命令之前或之后均可）：</translation>
    </message>
    <message>
        <source>Run &quot;%1 COMMAND --help&quot; for a command&apos;s options and an example.</source>
        <translation>运行“%1 COMMAND --help”查看某个命令的选项和示例。</translation>
    </message>
    <message>
        <source>arguments:</source>
        <translation>参数：</translation>
    </message>
    <message>
        <source>options:</source>
        <translation>选项：</translation>
    </message>
    <message>
        <source>global options:</source>
        <translation>全局选项：</translation>
    </message>
    <message>
        <source>example:</source>
        <translation>示例：</translation>
    </message>
    <message>
        <source>More: %1 --help</source>
        <translation>详见: %1 --help</translation>
    </message>
    <message>
        <source>%1 must be four digits</source>
        <translation>%1 必须是四位数字</translation>
    </message>
    <message>
        <source>%1 must be 01 to 12</source>
        <translation>%1 必须是 01 到 12</translation>
    </message>
    <message>
        <source>%1 must be a whole number from 1 to %2, not %3</source>
        <translation>%1 必须是 1 到 %2 之间的整数，而不是 %3</translation>
    </message>
    <message>
        <source>%1 must be a whole number from 0 to %2, not %3</source>
        <translation>%1 必须是 0 到 %2 之间的整数，而不是 %3</translation>
    </message>
    <message>
        <source>%1 must be a whole number from 0 to 4294967295, not %2</source>
        <translation>%1 必须是 0 到 4294967295 之间的整数，而不是 %2</translation>
    </message>
    <message>
        <source>%1 must lie between %2 and %3, not %4</source>
        <translation>%1 必须在 %2 到 %3 之间，而不是 %4</translation>
    </message>
    <message>
        <source>the department&apos;s code (one without sub-departments)</source>
        <translation>部门编号（没有下级部门的部门）</translation>
    </message>
    <message>
        <source>the report year, four digits</source>
        <translation>报表年度，四位数字</translation>
    </message>
    <message>
        <source>the report month, 1 to 12</source>
        <translation>报表月份，1 到 12</translation>
    </message>
    <message>
        <source>the worksheet&apos;s name instead of the default</source>
        <translation>工作表名称，代替默认名称</translation>
    </message>
    <message>
        <source>multiplies the documents (1 to 100, default 1)</source>
        <translation>单据数量的倍数（1 到 100，默认 1）</translation>
    </message>
    <message>
        <source>varies amounts, days and names (0 to 4294967295, default 1)</source>
        <translation>改变金额、日期和名称的随机种子（0 到 4294967295，默认 1）</translation>
    </message>
    <message>
        <source>the current report year; the demo covers it and the --history
years before (default: this year)</source>
        <translation>当前报表年度；演示数据覆盖该年及之前 --history
年（默认：今年）</translation>
    </message>
    <message>
        <source>years of documents before the report year (0 to 20, default 2)</source>
        <translation>报表年度之前的单据年数（0 到 20，默认 2）</translation>
    </message>
    <message>
        <source>data as a grown company database holds it: padded char(n) codes,
codes in other letter case, amounts with 3 and 4 decimals,
milliseconds, NULLs, long texts, characters outside GBK, ties</source>
        <translation>按长期使用的公司数据库的样子生成数据：补空格的 char(n) 代码、
大小写不同的代码、3 位和 4 位小数的金额、
毫秒、NULL、长文本、GBK 以外的字符、排序并列</translation>
    </message>
    <message>
        <source>a connection string, a SQLite file or the word demo;
without it the DBConfig settings of the desktop program are used</source>
        <translation>连接字符串、SQLite 文件或 demo 一词；
不给出时使用桌面程序的 DBConfig 设置</translation>
    </message>
    <message>
        <source>run one statement and print its rows as TSV, the header first</source>
        <translation>执行一条语句，以 TSV 输出各行，首行为列名</translation>
    </message>
    <message>
        <source>the statement to run</source>
        <translation>要执行的语句</translation>
    </message>
    <message>
        <source>compute a department&apos;s report and print it as TSV, or write it into a workbook</source>
        <translation>计算一个部门的报表，以 TSV 输出或写入工作簿</translation>
    </message>
    <message>
        <source>write the report into worksheet 月度Orvanta of FILE instead;
the file&apos;s other worksheets stay as they are</source>
        <translation>改为把报表写入 FILE 的工作表 月度Orvanta；
该文件的其他工作表保持不变</translation>
    </message>
    <message>
        <source>list the documents behind one account&apos;s figure, as TSV or into a workbook</source>
        <translation>列出一个科目金额背后的单据，以 TSV 输出或写入工作簿</translation>
    </message>
    <message>
        <source>the budget account, a row of the department&apos;s report</source>
        <translation>预算科目，部门报表中的一行</translation>
    </message>
    <message>
        <source>the year to date instead of the month</source>
        <translation>列出年初至本月的累计，而不是本月</translation>
    </message>
    <message>
        <source>write the listing into worksheet 月度Orvanta明细 of FILE instead;
the file&apos;s other worksheets stay as they are</source>
        <translation>改为把明细写入 FILE 的工作表 月度Orvanta明细；
该文件的其他工作表保持不变</translation>
    </message>
    <message>
        <source>the workbook to write; a worksheet of the same name is replaced</source>
        <translation>要写入的工作簿；同名工作表会被替换</translation>
    </message>
    <message>
        <source>build the demo company as a new SQLite database file</source>
        <translation>把演示公司建成一个新的 SQLite 数据库文件</translation>
    </message>
    <message>
        <source>the path of the file to write</source>
        <translation>写入文件的路径</translation>
    </message>
    <message>
        <source>write the same demo company as a T-SQL script for SQL Server</source>
        <translation>把同一个演示公司写成 SQL Server 的 T-SQL 脚本</translation>
    </message>
    <message>
        <source>cannot build the demo database: %1</source>
        <translation>无法建立演示数据库：%1</translation>
    </message>
    <message>
        <source>database file &quot;%1&quot; not found</source>
        <translation>找不到数据库文件“%1”</translation>
    </message>
    <message>
        <source>%1: wrote %2 (years %3 to %4, scale %5, seed %6)</source>
        <translation>%1：已写入 %2（%3 至 %4 年，倍数 %5，种子 %6）</translation>
    </message>
    <message>
        <source>%1 already exists; remove it or choose another path</source>
        <translation>%1 已存在；请删除它或换一个路径</translation>
    </message>
    <message>
        <source>--history %1 reaches before %2 from the year %3</source>
        <translation>从 %3 年起 --history %1 早于 %2 年</translation>
    </message>
    <message>
        <source>%1 already exists; add --force to replace it, or choose another path</source>
        <translation>%1 已存在；加 --force 可替换它，或换一个路径</translation>
    </message>
    <message>
        <source>replace FILE when it exists (demo create never replaces one)</source>
        <translation>FILE 已存在时替换它（demo create 从不替换文件）</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>警告：%1</translation>
    </message>
    <message>
        <source>account %1 is not in the report of department %2</source>
        <translation>科目 %1 不在部门 %2 的报表中</translation>
    </message>
    <message>
        <source>the documents of account %1 %2 cannot be listed: %3</source>
        <translation>科目 %1 %2 的明细无法列出: %3</translation>
    </message>
    <message>
        <source>the statement is empty</source>
        <translation>语句为空</translation>
    </message>
    <message>
        <source>wrote worksheet %1 of %2</source>
        <translation>已写入 %2 的工作表 %1</translation>
    </message>
    <message>
        <source>write the printout into FILE instead (with --xlsx, both):
A4 landscape, the rows the window shows, as 打印 prints them</source>
        <translation>改为把打印页面写入 FILE（与 --xlsx 同用时两者都写）：
A4 横向，窗口中显示的行，与“打印”相同</translation>
    </message>
    <message>
        <source>wrote %1 page(s) to %2</source>
        <translation>已写入 %2，共 %1 页</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>（空）</translation>
    </message>
    <message>
        <source>(not set: %1 s)</source>
        <translation>（未设置：%1 秒）</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>settings file: %1</source>
        <translation>设置文件：%1</translation>
    </message>
    <message>
        <source>settings file: %1 (not there)</source>
        <translation>设置文件：%1（不存在）</translation>
    </message>
    <message>
        <source>looked for: %1, then %2</source>
        <translation>查找位置：%1，其次 %2</translation>
    </message>
    <message>
        <source>SQLite %1 (embedded database)</source>
        <translation>SQLite %1（嵌入式数据库）</translation>
    </message>
    <message>
        <source>table %1 is missing</source>
        <translation>缺少表 %1</translation>
    </message>
    <message>
        <source>table %1 cannot be read: %2</source>
        <translation>无法读取表 %1：%2</translation>
    </message>
    <message>
        <source>table %1 lacks the columns %2</source>
        <translation>表 %1 缺少列 %2</translation>
    </message>
    <message>
        <source>note: %1</source>
        <translation>注意：%1</translation>
    </message>
    <message>
        <source>connection string: %1</source>
        <translation>连接字符串：%1</translation>
    </message>
    <message>
        <source>connection from --db (the settings file is not read): %1</source>
        <translation>连接来自 --db（不读设置文件）：%1</translation>
    </message>
    <message>
        <source>login: failed after %1 s</source>
        <translation>连接：失败，用时 %1 秒</translation>
    </message>
    <message>
        <source>Correct the settings (or the --db connection string) as said above, then run kestrova-report check again.</source>
        <translation>请按上面的说明改正设置（或 --db 的连接字符串）后再运行 kestrova-report check。</translation>
    </message>
    <message>
        <source>login: succeeded in %1 s</source>
        <translation>连接：成功，用时 %1 秒</translation>
    </message>
    <message>
        <source>server version: %1</source>
        <translation>服务器版本：%1</translation>
    </message>
    <message>
        <source>database: %1</source>
        <translation>数据库：%1</translation>
    </message>
    <message>
        <source>collation: %1</source>
        <translation>排序规则：%1</translation>
    </message>
    <message>
        <source>note: the collation is not a Chinese one; the statements&apos; non-Unicode Chinese literals (such as &apos;收入预算&apos;) may not compare equal.</source>
        <translation>注意：排序规则不是中文的；语句中的非 Unicode 中文字面量（如 &apos;收入预算&apos;）可能比较不上。</translation>
    </message>
    <message>
        <source>tables and columns: all %1 tables and %2 columns the program reads are there.</source>
        <translation>表和列：程序读取的 %1 个表、%2 列都在。</translation>
    </message>
    <message>
        <source>Check passed.</source>
        <translation>检查通过。</translation>
    </message>
    <message>
        <source>tables and columns:</source>
        <translation>表和列：</translation>
    </message>
    <message>
        <source>%1 problems found: the program reads these tables and columns and cannot compute the report without them. Make sure DBname in the settings names the company&apos;s management database and that this login may read these tables.</source>
        <translation>发现 %1 个问题：程序读取这些表和列，缺少时报表无法统计。请确认设置中的 DBname 指向公司的管理数据库，并且这个登录名有读取这些表的权限。</translation>
    </message>
    <message>
        <source>append one line per statement to FILE (time, duration, rows,
statement); the same as KESTROVA_SQL_LOG=FILE</source>
        <translation>每条语句在 FILE 末尾追加一行（时间、用时、行数、
语句）；与 KESTROVA_SQL_LOG=FILE 相同</translation>
    </message>
    <message>
        <source>check settings, login, server and tables; say what to do about a problem</source>
        <translation>检查设置、登录、服务器和表；发现问题时说明怎么办</translation>
    </message>
    <message>
        <source>(kestrova-report runs on the demo company with --db demo.)</source>
        <translation>（kestrova-report 用 --db demo 使用演示公司数据。）</translation>
    </message>
    <message>
        <source>sum the reports of every department below a region or the company and print the roll-up as TSV, or write it into a workbook; the departments left out are named on stderr</source>
        <translation>汇总区域或公司下属各部门的报表，以 TSV 输出汇总表，或写入工作簿；未计入汇总的部门在 stderr 上列出</translation>
    </message>
    <message>
        <source>the department whose sub-departments are summed (a leaf: its own report)</source>
        <translation>汇总其下级部门的部门代码（没有下级部门的部门：即其本身的报表）</translation>
    </message>
    <message>
        <source>write the roll-up into worksheet 月度Orvanta汇总 of FILE instead;
the file&apos;s other worksheets stay as they are</source>
        <translation>改为把汇总表写入 FILE 的工作表 月度Orvanta汇总；
该文件的其他工作表保持不变</translation>
    </message>
    <message>
        <source>write the roll-ups of the company and every region, then the report of every department, into one workbook, one worksheet each</source>
        <translation>把公司和各区域的汇总表、再把每个部门的报表写入同一个工作簿，每个一个工作表</translation>
    </message>
    <message>
        <source>only these departments (one with sub-departments: its roll-up);
default: the roll-up of every department with sub-departments,
then every department without them that has an approved plan</source>
        <translation>只输出这些部门（有下级部门的部门：输出其汇总表）；
默认：先输出每个有下级部门的部门的汇总表，
再输出所有没有下级部门且有已审批预算计划的部门</translation>
    </message>
    <message>
        <source>%1 must be pace, compare or trend, not %2</source>
        <translation>%1 必须是 pace、compare 或 trend，而不是 %2</translation>
    </message>
    <message>
        <source>write the view into the worksheet named after it of FILE instead;
the file&apos;s other worksheets stay as they are</source>
        <translation>改为把视图写入 FILE 中以视图命名的工作表；
该文件的其他工作表保持不变</translation>
    </message>
    <message>
        <source>pace, compare or trend: write that view of each department
instead of its report</source>
        <translation>pace、compare 或 trend：为每个部门写入该视图，
而不是报表</translation>
    </message>
    <message>
        <source>执行进度: year to date against the annual budget and the calendar, as TSV or into a workbook</source>
        <translation>执行进度：本年累计执行数对照年度预算和序时进度，输出为 TSV 或写入工作簿</translation>
    </message>
    <message>
        <source>同比: the month and the year to date beside the same period of last year, as TSV or into a workbook</source>
        <translation>同比：本月和本年累计与上年同期对照，输出为 TSV 或写入工作簿</translation>
    </message>
    <message>
        <source>月度趋势: every month from January side by side, as TSV, into a workbook with a chart, or one account&apos;s chart as a picture</source>
        <translation>月度趋势：从一月起逐月并列，输出为 TSV、写入带图表的工作簿，或把一个科目的图表存为图片</translation>
    </message>
    <message>
        <source>every month of the year, not only up to --month</source>
        <translation>列出全年各月，而不只到 --month</translation>
    </message>
    <message>
        <source>the account charted in the workbook (default: the first row)</source>
        <translation>工作簿中作图的科目（默认：第一行）</translation>
    </message>
    <message>
        <source>draw the chart of --chart ACCOUNT into a PNG picture instead</source>
        <translation>改为把 --chart ACCOUNT 的图表画成 PNG 图片</translation>
    </message>
    <message>
        <source>wrote the picture %1</source>
        <translation>已写入图片 %1</translation>
    </message>
    <message>
        <source>compute with the statements as written, the reference, instead of
the set-based read; the figures are the same</source>
        <translation>按原样的语句（参照算法）统计，
而不用集合式读取；数字相同</translation>
    </message>
</context>
</TS>

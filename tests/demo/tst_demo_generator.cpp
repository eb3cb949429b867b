/*
 * Builds one demo SQLite database in a temporary directory before any test and probes it with the
 * report's own SQL, kept verbatim with placeholders. The probes show the generator produced every
 * case the report must handle: login and audit rights, the department tree, account systems and
 * their row formulas, plans, each money source per month, rent natures and every filter condition.
 * initTestCase must run first, because m_path and the m_db connection are shared by all later
 * slots. Further tests regenerate into sibling files to check determinism, the T-SQL script,
 * argument refusal and the copy ensureDemoDatabase makes in the data directory.
 */
#include "demo/AccountCharts.h"
#include "demo/DemoDatabase.h"
#include "demo/DemoFacts.h"
#include "demo/DemoGenerator.h"
#include "core/database/Connection.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace kestrova;
namespace facts = kestrova::demo::facts;

namespace {

constexpr int Year = 2025; // the demo's current year in these tests

// Turns UTF-8 source literals, most of them holding Chinese table and column names, into QStrings.
// Every SQL text and fact constant passes through it.
QString u(const char *text) { return QString::fromUtf8(text); }

// Hashes the whole file with SHA-256 so two generated databases can be compared byte for byte. An
// unreadable file yields an empty array.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The report's statements, filled for a department and a month: the demo
// must give each of them rows somewhere.
QString fill(QString sql, const QString &dept, int year, int month)
{
    // The month is zero-padded so that {year}{month} forms a six-character year-month: year 2025
    // and month 3 give 202503.
    const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    sql.replace(QStringLiteral("{dept}"), dept);
    sql.replace(QStringLiteral("{year}"), QString::number(year));
    sql.replace(QStringLiteral("{month}"), mm);
    return sql;
}

// The statements below are the report's queries kept as plain text with markers. fill replaces
// {dept}, {year} and {month}, and each test replaces any {code}, {lx}, {monthword}, {user} or
// {post} itself.
const char *const reimbursementSum =
    "SELECT 报销单明细.科目代号 AS 科目代码, SUM(报销单明细.金额) AS 支出额1, 报销单表.部门代号 FROM 报销单明细  INNER JOIN 报销单表 ON 报销单明细.报销单ID = 报销单表.报销单ID WHERE (CONVERT(nvarchar(6),报销单表.财务支付确认日期,112) = '{year}{month}')  AND ((报销单表.审批通过 = 1 AND NOT 报销单表.审批日期 IS NULL) Or (报销单表.审批通过 = 0 AND 报销单表.审批日期 IS NULL))  AND 报销单表.作废日期 IS NULL AND 报销类型<>'向公司借款' AND 报销类型<>'非预算' AND 报销单类型<>'分摊' AND 报销单表.出纳退回=0 AND 报销单表.财务支付确认日期 IS NOT NULL GROUP BY 报销单明细.科目代号, 报销单表.部门代号 HAVING 部门代号='{dept}'";
const char *const allocationSum =
    " SELECT 报销单明细.科目代号 AS 科目代码, SUM(报销单明细.金额) AS 分摊额1, 报销单表.部门代号 From 报销单明细 INNER JOIN 报销单表 ON 报销单明细.报销单ID=报销单表.报销单ID  INNER JOIN 分摊单明细表 ON 报销单表.报销单编号=分摊单明细表.报销单编号 INNER JOIN  分摊单表 ON 分摊单明细表.分摊单编号=分摊单表.分摊单编号 INNER JOIN 报销单表 A ON 分摊单表.报销单id=A.报销单ID WHERE (CONVERT(nvarchar(6),A.财务支付确认日期,112) = '{year}{month}')   AND 报销单表.财务支付确认日期 IS NULL  AND ((A.审批通过 = 1 AND NOT A.审批日期 IS NULL) Or (A.审批通过 = 0 AND A.审批日期 IS NULL))  AND A.作废日期 IS NULL AND 报销单表.报销单类型='分摊自动生成' AND 报销单表.出纳退回=0 GROUP BY 报销单明细.科目代号, 报销单表.部门代号 HAVING 报销单表.部门代号='{dept}'";
const char *const personnelSum =
    "SELECT 预算科目, Sum(金额) AS 人事1 From 人事费用 WHERE 预算 = 1 AND 预算部门 = '{dept}'  AND CONVERT(Char(6), 日期, 112) = '{year}{month}' GROUP BY 预算科目";
const char *const materialSum =
    "SELECT 科目代号, SUM(金额) AS 物资1 From KC领用单 WHERE 预算 = 1  AND 部门编号 = N'{dept}'  AND Convert(Char(6),提交日期 ,112)= '{year}{month}' GROUP BY 科目代号";
// Sums the invoice lines of one account collected in the month. Only invoices that have a receipt
// voucher and no void date count.
const char *const plainInvoices =
    " SELECT SUM(票据开票数据.金额) AS je FROM 票据 INNER JOIN 票据开票数据 ON 票据.ID = 票据开票数据.票据id Where 票据开票数据.科目代号='{code}' and (CONVERT(nvarchar(6), 票据.收款日期, 112) ='{year}{month}' ) AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL  AND 票据.作废日期 is null";
// Unlike plainInvoices, this sums from January up to the given month and only lines flagged 非日常=1,
// so month 12 covers the whole year.
const char *const nonRoutineInvoices =
    " SELECT SUM(票据开票数据.金额) AS je FROM 票据 INNER JOIN 票据开票数据 ON 票据.ID = 票据开票数据.票据id Where 票据开票数据.科目代号='{code}' and (CONVERT(nvarchar(6), 票据.收款日期, 112) between '{year}01'  AND '{year}{month}' ) AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL  AND 票据.作废日期 is null AND 票据开票数据.非日常=1 ";
// rentHead ends inside the quoted literal opened after ZJ_LX=, and each rent condition below
// begins with the closing quote. The head joined with one condition therefore forms a single
// statement.
const char *const rentHead =
    "SELECT SUM(WYZJ.ZJ_JE) AS je FROM ( SELECT 票据编号,项目,SUM(金额) AS 金额,科目代号,票据id,入库单编号,收费项目代号,SUM(税额) AS 税额,税率,应税科目 From 票据开票数据  GROUP BY 票据编号,项目,科目代号,票据id,入库单编号,收费项目代号,税率,应税科目) 票据开票数据 INNER JOIN 票据 ON 票据开票数据.票据id = 票据.ID INNER JOIN WYZJ ON 票据.票据编号 = WYZJ.发票号码 AND 票据.入库单编号 = WYZJ.票据入库单编号 AND 票据开票数据.收费项目代号 = WYZJ.ZJ_LX WHERE WYZJ.ZJ_LX='{lx}";
// January's condition takes two kinds of rent: rent collected this month for months up to now, and
// rent collected before the year for any month of it.
const char *const rentCurrentJanuary =
    "'  AND ( ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='{year}{month}' ) AND (WYZJ.ZJ_CNY Between '{year}01' And '{year}{month}'))  OR  ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112)<'{year}01'  ) AND (WYZJ.ZJ_CNY Between '{year}01' And '{year}12')) ) AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')   and 票据.收款凭证编号 IS NOT NULL ";
const char *const rentAdvanceThisYear =
    "' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='{year}{month}' ) AND (WYZJ.ZJ_CNY > '{year}{month}' AND WYZJ.ZJ_CNY<= '{year}12')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL  ";
const char *const rentEarlierYears =
    "' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) between '{year}01'  AND '{year}{month}') AND (WYZJ.ZJ_CNY< '{year}01')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL  ";
const char *const rentNextYear =
    "' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='{year}{month}' ) AND (WYZJ.ZJ_CNY> '{year}12')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL  ";
// Selects the debit lines of submitted, unvoided income vouchers whose approval is either still
// pending or granted.
const char *const voucherDebits =
    "SELECT  收入凭证明细.科目代号, 收入凭证明细.借方金额 AS 月度明细, '借方' as 说明 , 收入凭证.交审日期 , 收入凭证明细.摘要,  '收入凭证' as 单据类型, 凭证编号 as 单据编号 FROM 收入凭证  INNER JOIN 收入凭证明细 ON 收入凭证.ID = 收入凭证明细.凭证ID WHERE (收入凭证.收款部门编号 = '{dept}')  AND CONVERT(nvarchar(6), 收入凭证.凭证日期, 112) = '{year}{month}' AND Not 收入凭证.交审日期 Is Null AND 收入凭证.作废日期 Is Null  AND (收入凭证.审批日期 Is Null OR (Not 收入凭证.审批日期 Is Null AND 收入凭证.审批同意=1)) And 收入凭证明细.科目代号 ='{code}' and 收入凭证明细.借方金额 is not null";
// Joins each plan account with its adjustment, reimbursement, allocation, personnel and material
// sums for one month, turning missing sums into 0. {monthword} names the adjustment month and is
// filled separately.
const char *const mainStatement =
    "SELECT DISTINCT 预算详细.*, TX.科目名称, (case  when 调整数1 is null then 0 else 调整数1 end) as 调整数1,(case When 支出额1 Is Null then 0 else 支出额1 end)  as 执行1,(case When 分摊额1 Is Null then 0 else 分摊额1 end)  as 分摊1, (case  when 人事1 is null then 0 else 人事1 end) as 人事1, (case  when 物资1 is null then 0 else 物资1 end) as 物资1  FROM 预算详细 INNER JOIN (SELECT 预算体系明细表.明细科目代号, 预算体系明细表.科目名称 FROM 预算体系索引 INNER JOIN 预算体系明细表 ON 预算体系索引.ID = 预算体系明细表.体系ID INNER JOIN 预算计划 ON 预算体系索引.体系编号 = 预算计划.预算体系编号 WHERE (预算计划.计划编号 = 'YS{year}-{dept}')) AS TX ON 预算详细.科目代码 = TX.明细科目代号 Left Join (SELECT 预算调整审批单.预算计划编号 AS 计划编号,  SUM(预算调整详细.拟调整预算额 - 预算调整详细.原预算金额) As 调整数1, 预算调整详细.科目代码 FROM 预算调整审批单 INNER JOIN 预算调整详细 ON 预算调整审批单.ID = 预算调整详细.预算调整ID WHERE 预算调整审批单.是否通过 = 1 GROUP BY 预算调整详细.月份, 预算调整审批单.预算计划编号,预算调整详细.科目代码 HAVING 预算调整详细.月份 = '{monthword}' AND 预算计划编号='YS{year}-{dept}') TZ1 On 预算详细.科目代码=TZ1.科目代码 Left Join (SELECT 报销单明细.科目代号 AS 科目代码, SUM(报销单明细.金额) AS 支出额1, 报销单表.部门代号 FROM 报销单明细  INNER JOIN 报销单表 ON 报销单明细.报销单ID = 报销单表.报销单ID WHERE (CONVERT(nvarchar(6),报销单表.财务支付确认日期,112) = '{year}{month}')  AND ((报销单表.审批通过 = 1 AND NOT 报销单表.审批日期 IS NULL) Or (报销单表.审批通过 = 0 AND 报销单表.审批日期 IS NULL))  AND 报销单表.作废日期 IS NULL AND 报销类型<>'向公司借款' AND 报销类型<>'非预算' AND 报销单类型<>'分摊' AND 报销单表.出纳退回=0 AND 报销单表.财务支付确认日期 IS NOT NULL GROUP BY 报销单明细.科目代号, 报销单表.部门代号 HAVING 部门代号='{dept}') BX1 On 预算详细.科目代码=BX1.科目代码 Left Join ( SELECT 报销单明细.科目代号 AS 科目代码, SUM(报销单明细.金额) AS 分摊额1, 报销单表.部门代号 From 报销单明细 INNER JOIN 报销单表 ON 报销单明细.报销单ID=报销单表.报销单ID  INNER JOIN 分摊单明细表 ON 报销单表.报销单编号=分摊单明细表.报销单编号 INNER JOIN  分摊单表 ON 分摊单明细表.分摊单编号=分摊单表.分摊单编号 INNER JOIN 报销单表 A ON 分摊单表.报销单id=A.报销单ID WHERE (CONVERT(nvarchar(6),A.财务支付确认日期,112) = '{year}{month}')   AND 报销单表.财务支付确认日期 IS NULL  AND ((A.审批通过 = 1 AND NOT A.审批日期 IS NULL) Or (A.审批通过 = 0 AND A.审批日期 IS NULL))  AND A.作废日期 IS NULL AND 报销单表.报销单类型='分摊自动生成' AND 报销单表.出纳退回=0 GROUP BY 报销单明细.科目代号, 报销单表.部门代号 HAVING 报销单表.部门代号='{dept}') FT1 On 预算详细.科目代码=FT1.科目代码 Left Join (SELECT 预算科目, Sum(金额) AS 人事1 From 人事费用 WHERE 预算 = 1 AND 预算部门 = '{dept}'  AND CONVERT(Char(6), 日期, 112) = '{year}{month}' GROUP BY 预算科目) H1 On 预算详细.科目代码=H1.预算科目 Left Join (SELECT 科目代号, SUM(金额) AS 物资1 From KC领用单 WHERE 预算 = 1  AND 部门编号 = N'{dept}'  AND Convert(Char(6),提交日期 ,112)= '{year}{month}' GROUP BY 科目代号) WZ1 On 预算详细.科目代码=WZ1.科目代号 Where 预算详细.计划编号 = 'YS{year}-{dept}' ORDER BY 预算详细.序";
// Members of the detail listing, which reportStatementsRunOnTheDemo joins with Union All. Each
// selects seven columns in the same order, and the first member's names, such as 日期, name the
// columns of the whole union.
const char *const listingMembers[] = {
    "SELECT 报销单明细.科目代号 AS 科目代号, 报销单明细.金额 AS 月度明细, '报销' as 说明, 财务支付确认日期 as 日期, 报销单明细.摘要,  '报销单据' as 单据类型, 报销单编号 as 单据编号 FROM 报销单明细  INNER JOIN 报销单表 ON 报销单明细.报销单ID = 报销单表.报销单ID WHERE (CONVERT(nvarchar(6),报销单表.财务支付确认日期,112) = '{year}{month}')  AND ((报销单表.审批通过 = 1 AND NOT 报销单表.审批日期 IS NULL) Or (报销单表.审批通过 = 0 AND 报销单表.审批日期 IS NULL))  AND 报销单表.作废日期 IS NULL AND 报销类型<>'向公司借款' AND 报销类型<>'非预算' AND 报销单表.报销单类型<>'分摊' AND 报销单表.出纳退回=0 AND 报销单表.财务支付确认日期 IS NOT NULL And 报销单表.部门代号='{dept}' And 报销单明细.科目代号 = '{code}'",
    "SELECT 报销单明细.科目代号 AS 科目代号, 报销单明细.金额 AS 月度明细, '分摊' as 说明, A.财务支付确认日期 as 日期, 报销单明细.摘要,  '报销单据' as 单据类型, 报销单表.报销单编号 as 单据编号 From 报销单明细 INNER JOIN 报销单表 ON 报销单明细.报销单ID=报销单表.报销单ID  INNER JOIN 分摊单明细表 ON 报销单表.报销单编号=分摊单明细表.报销单编号 INNER JOIN  分摊单表 ON 分摊单明细表.分摊单编号=分摊单表.分摊单编号 INNER JOIN 报销单表 A ON 分摊单表.报销单id=A.报销单ID WHERE (CONVERT(nvarchar(6),A.财务支付确认日期,112) = '{year}{month}')   AND 报销单表.财务支付确认日期 IS NULL  AND ((A.审批通过 = 1 AND NOT A.审批日期 IS NULL) Or (A.审批通过 = 0 AND A.审批日期 IS NULL))  AND A.作废日期 IS NULL AND 报销单表.报销单类型='分摊自动生成' AND 报销单表.出纳退回=0 And 报销单表.部门代号='{dept}' And 报销单明细.科目代号 = '{code}'",
    " SELECT 票据开票数据.项目 as 科目代号,SUM(WYZJ.ZJ_JE) AS 月度明细,'收入' as 说明,票据.收款日期 as 交审日期,票据.地址+' '+票据.付款人 as 摘要, 票据.入库单编号 as 单据类型,票据.票据编号 as 单据编号 FROM ( SELECT 票据编号,项目,SUM(金额) AS 金额,科目代号,票据id,入库单编号,收费项目代号,SUM(税额) AS 税额,税率,应税科目 From 票据开票数据  GROUP BY 票据编号,项目,科目代号,票据id,入库单编号,收费项目代号,税率,应税科目) 票据开票数据 INNER JOIN 票据 ON 票据开票数据.票据id = 票据.ID INNER JOIN WYZJ ON 票据.票据编号 = WYZJ.发票号码 AND 票据.入库单编号 = WYZJ.票据入库单编号 AND 票据开票数据.收费项目代号 = WYZJ.ZJ_LX WHERE WYZJ.ZJ_LX='ZJ01'  AND ( ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='{year}{month}' ) AND (WYZJ.ZJ_CNY Between '{year}01' And '{year}{month}'))  OR  ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112)<'{year}01'  ) AND (WYZJ.ZJ_CNY Between '{year}01' And '{year}12')) ) AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')   and 票据.收款凭证编号 IS NOT NULL  Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号",
    "SELECT 票据开票数据.项目 as 科目代号, SUM(票据开票数据.金额)  AS 月度明细,'收入' as 说明,票据.收款日期 as 交审日期,票据.地址+' '+票据.付款人 as 摘要, 票据.入库单编号 as 单据类型,票据.票据编号 as 单据编号 FROM 票据 INNER JOIN 票据开票数据 ON 票据.ID = 票据开票数据.票据id Where 票据开票数据.科目代号='{code}' and (CONVERT(nvarchar(6), 票据.收款日期, 112) ='{year}{month}' ) AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL  AND 票据.作废日期 is null AND 票据开票数据.非日常=1  Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号",
    "SELECT  收入凭证明细.科目代号, 收入凭证明细.借方金额 AS 月度明细, '借方' as 说明 , 收入凭证.交审日期 , 收入凭证明细.摘要,  '收入凭证' as 单据类型, 凭证编号 as 单据编号 FROM 收入凭证  INNER JOIN 收入凭证明细 ON 收入凭证.ID = 收入凭证明细.凭证ID WHERE (收入凭证.收款部门编号 = '{dept}')  AND CONVERT(nvarchar(6), 收入凭证.凭证日期, 112) = '{year}{month}' AND Not 收入凭证.交审日期 Is Null AND 收入凭证.作废日期 Is Null  AND (收入凭证.审批日期 Is Null OR (Not 收入凭证.审批日期 Is Null AND 收入凭证.审批同意=1)) And 收入凭证明细.科目代号 ='{code}' and 收入凭证明细.借方金额 is not null",
    "Select 预算科目 as 科目代号, 金额 AS 月度明细, '人事' as 说明, 日期, 项目 as 摘要,  '人事预算' as 单据类型, 预算部门 as 单据编号 From 人事费用 WHERE 预算 = 1 AND 预算部门 = '{dept}'  AND CONVERT(Char(6), 日期, 112) = '{year}{month}' And 预算科目 ='{code}'",
    "SELECT 科目代号, 金额 AS 月度明细 , '物资' as 说明, 领用日期  as 日期, 领用用途 as 摘要,  '物资领用' as 单据类型, 领用单编号 as 单据编号 From KC领用单 WHERE 预算 = 1  AND 部门编号 = N'{dept}'  AND Convert(Char(6),提交日期 ,112)= '{year}{month}' And 科目代号 ='{code}'",
};
// Selects one employee's active posts. No rows come back when the employee has a leaving date, and
// a post drops out once it has a 离岗日期.
const char *const postQuery =
    "Select 员工档案.姓名,职能部门类别.部门类别代号,职能部门类别.部门类别名称,岗位类别.岗位类别编号,岗位类别名称, 职能部门new.职能部门编号 , 职能部门new.职能部门名称, 岗位信息new.岗位代号, 岗位信息new.岗位名称, 岗位员工new.主要岗位 From 岗位员工new Inner joIn 岗位信息new on 岗位员工new.岗位代号 = 岗位信息new.岗位代号 Inner joIn 职能部门new on 岗位信息new.职能部门代号 = 职能部门new.职能部门编号 Inner joIn 岗位类别 on 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号 Inner joIn 职能部门类别 on 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号 Inner joIn 员工档案 on 岗位员工new.员工代号 = 员工档案.工号 Where 岗位员工new.员工代号='{user}' and 员工档案.离职日期 is null AND (岗位员工new.离岗日期 IS NULL)";
// Selects audit rights for one department and post, limited to rows whose 类型 is Orvanta.
const char *const auditQuery =
    "SELECT     ID, 类型, 部门代号, 岗位代号 From 专项审核权限表 WHERE     (部门代号 = N'{dept}') AND (岗位代号 = N'{post}') AND (类型 = N'Orvanta')";
// Orders by code length first, so parents with shorter codes come before their sub-departments.
const char *const treeQuery =
    "Select 职能部门new.职能部门编号,职能部门new.职能部门名称,上级部门编号 from 职能部门new left join 上级部门new on 职能部门new.职能部门编号=上级部门new.职能部门编号 where 职能部门new.终止日期 Is Null And 上级部门new.终止日期 Is Null order by len(职能部门new.职能部门编号),职能部门new.职能部门编号";
// Selects the approved plans of one department and year, joined to their account system.
const char *const planQuery =
    "select * , 预算体系索引.ID as 体系id From 预算计划 inner join 预算体系索引 on 预算计划.预算体系编号=预算体系索引.体系编号 where 预算计划.部门代号 ='{dept}' and 预算计划.审核通过=1 and 年度='{year}'";

} // namespace

class GeneratorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void organisationHoldsTheLoginCases();
    void departmentTreeShowsTheHierarchyCases();
    void accountSystemsAreWellFormed();
    void budgetDetailsFollowTheirAccountRows();
    void plansCoverEveryLeafButTheTwoExceptions();
    void everySourceYieldsRowsForTheBusiestDepartment();
    void rentNaturesAreAllRepresented();
    void reportStatementsRunOnTheDemo();
    void everyFilterCaseIsPresent_data();
    void everyFilterCaseIsPresent();
    void sameSeedGivesTheSameFile();
    void tsqlScriptHoldsTheSameRows();
    void badArgumentsAreRefused();
    void demoDatabaseIsCreatedOnceInTheDataDirectory();

private:
    // Reads one column of the first row, or 0 when the result is empty, so COUNT and SUM probes
    // can be compared directly.
    double number(const QString &sql, const QString &column = QStringLiteral("n"));
    int rowCount(const QString &sql);

    // Owns every file written by these tests; it is removed together with the test object.
    QTemporaryDir m_dir;
    // The database built once in initTestCase and then only read by most slots.
    QString m_path;
    // Connection to m_path opened in initTestCase; every number and rowCount call goes through it.
    std::unique_ptr<Database> m_db;
};

void GeneratorTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("demo.sqlite"));
    // Generates with the arguments 1, 1 and Year. sameSeedGivesTheSameFile repeats exactly these
    // to compare hashes, and badArgumentsAreRefused relies on this file already existing.
    demo::createDemoDatabase(m_path, 1, 1, Year);
    QVERIFY(QFileInfo(m_path).isFile());
    // A successful run leaves no file with the .partial suffix beside the result.
    QVERIFY(!QFileInfo::exists(m_path + QStringLiteral(".partial")));
    m_db = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + m_path);
}

double GeneratorTest::number(const QString &sql, const QString &column)
{
    auto rs = m_db->open(sql);
    return rs->eof() ? 0 : rs->number(column);
}

int GeneratorTest::rowCount(const QString &sql)
{
    auto rs = m_db->open(sql);
    int n = 0;
    for (; !rs->eof(); rs->moveNext())
        ++n;
    return n;
}

void GeneratorTest::organisationHoldsTheLoginCases()
{
    auto posts = [&](const char *user) {
        return rowCount(QString::fromUtf8(postQuery).replace(QStringLiteral("{user}"), u(user)));
    };
    // One employee holds three active posts, another has left a post and a third has left the
    // company, so the post query must give 3, 0 and 0 for them.
    QCOMPARE(posts(facts::threePostEmployee), 3);
    QCOMPARE(posts(facts::financeManager), 1);
    QCOMPARE(posts(facts::projectManager), 1);
    QCOMPARE(posts(facts::postLeftEmployee), 0);
    QCOMPARE(posts(facts::leftCompanyEmployee), 0);
    // Among the three active posts the 主要岗位 values add up to 1, so exactly one of them is marked
    // as the main post.
    QCOMPARE(number(u("SELECT SUM(主要岗位) AS n FROM 岗位员工new WHERE 员工代号='%1' AND 离岗日期 IS NULL").arg(u(facts::threePostEmployee))), 1.0);

    // Passwords are stored in plain text and checked by the employee query.
    QCOMPARE(rowCount(u("Select * From 员工档案 Where 工号 ='%1' and 帐号密码='%2'")
                          .arg(u(facts::financeManager), u(facts::financeManagerPassword))), 1);
    // The employee who left still matches on password. Only the post query's leaving-date filter
    // turns them away.
    QCOMPARE(rowCount(u("Select * From 员工档案 Where 工号 ='%1' and 帐号密码='%2'")
                          .arg(u(facts::leftCompanyEmployee), u(facts::leftCompanyEmployeePassword))), 1);

    auto audited = [&](const char *dept, const char *post) {
        return rowCount(QString::fromUtf8(auditQuery).replace(QStringLiteral("{dept}"), u(dept)).replace(QStringLiteral("{post}"), u(post)));
    };
    QCOMPARE(audited("0102", "010201"), 1);     // finance manager
    QCOMPARE(audited("010501", "01050101"), 0); // project manager: a row of another 类型 only
    QCOMPARE(audited("", ""), 0);               // the built-in super-user
    // Rows of other 类型 exist so the Orvanta filter in auditQuery has something to exclude.
    QVERIFY(number(u("SELECT COUNT(*) AS n FROM 专项审核权限表 WHERE 类型 <> 'Orvanta'")) >= 2);
}

void GeneratorTest::departmentTreeShowsTheHierarchyCases()
{
    auto rs = m_db->open(u(treeQuery));
    QStringList codes;
    bool crlfSeen = false;
    for (; !rs->eof(); rs->moveNext()) {
        codes << rs->text(QStringLiteral("职能部门编号"));
        // At least one department name carries an embedded CR LF pair, which must survive into the
        // result.
        crlfSeen |= rs->text(QStringLiteral("职能部门名称")).contains(QStringLiteral("\r\n"));
    }
    QVERIFY(crlfSeen);
    QVERIFY(codes.size() >= 35 && codes.size() <= 45);
    // Ordering by code length puts the two-character company code first.
    QCOMPARE(codes.first(), u(facts::companyCode));
    QCOMPARE(codes.count(u(facts::movedDepartment)), 1); // its ended row is filtered out
    QVERIFY(!codes.contains(u(facts::endedDepartment)));
    QVERIFY(!codes.contains(u(facts::unlinkedDepartment)));
    // removeDuplicates returns how many entries it dropped, so 0 means each code appears once.
    QCOMPARE(codes.removeDuplicates(), 0);
    // Codes have 2, 4 or 6 characters, one length per level of the tree.
    for (const QString &code : codes)
        QVERIFY(code.size() == 2 || code.size() == 4 || code.size() == 6);
    // Exactly one department row carries an end date.
    QCOMPARE(number(u("SELECT COUNT(*) AS n FROM 职能部门new WHERE 终止日期 IS NOT NULL")), 1.0);
    QVERIFY(number(u("SELECT COUNT(DISTINCT 职能部门类别代号) AS n FROM 职能部门new")) >= 4);
}

void GeneratorTest::accountSystemsAreWellFormed()
{
    auto systems = m_db->open(u("SELECT ID FROM 预算体系索引 ORDER BY ID"));
    QList<int> ids;
    for (; !systems->eof(); systems->moveNext())
        ids << int(systems->number(QStringLiteral("ID")));
    // Two or three account systems exist. They are read by ID so the rows below can be checked
    // system by system.
    QVERIFY(ids.size() >= 2 && ids.size() <= 3);
    bool chainedDown = false, parenthesesAndFactor = false, nullSource = false;
    for (int id : ids) {
        auto rs = m_db->open(u("select * From 预算体系明细表 Where 体系id = '%1' Order by 序").arg(id));
        QList<QString> formulas;
        // 序 must run 1, 2, 3 … without gaps. expected follows it and ends one past the last row,
        // hence n = expected − 1.
        int expected = 1;
        bool shortCode = false, longCode = false;
        for (; !rs->eof(); rs->moveNext(), ++expected) {
            QCOMPARE(int(rs->number(QStringLiteral("序"))), expected);
            const QString code = rs->text(QStringLiteral("明细科目代号"));
            shortCode |= code.size() == 4;
            longCode |= code.size() >= 6;
            formulas << rs->text(QStringLiteral("公式"));
            // Records whether some row has neither a formula nor a 数据来源 value.
            nullSource |= formulas.last().isEmpty() && rs->isNull(QStringLiteral("数据来源"));
        }
        const int n = expected - 1;
        // Each system holds 80 to 150 accounts and mixes four-character codes with codes of six or
        // more characters.
        QVERIFY2(n >= 80 && n <= 150, qPrintable(QStringLiteral("system %1 has %2 accounts").arg(id).arg(n)));
        QVERIFY(shortCode && longCode);
        for (int row = 1; row <= n; ++row) {
            const QString &f = formulas.at(row - 1);
            if (f.isEmpty())
                continue;
            // Only upper-case R and E, each R opening a reference to a row of this system.
            QVERIFY2(!f.contains(QRegularExpression(QStringLiteral("[a-zA-DF-QS-Z]"))), qPrintable(f));
            // Equal counts of R and E mean each R reference is matched by an E.
            QCOMPARE(f.count(QLatin1Char('R')), f.count(QLatin1Char('E')));
            for (int ref : demo::formulaRowReferences(f)) {
                QVERIFY2(ref >= 1 && ref <= n, qPrintable(f));
                // Marks a formula that refers to a later row which itself has a formula, so
                // evaluation must follow chains downward.
                chainedDown |= ref > row && !formulas.at(ref - 1).isEmpty();
            }
            parenthesesAndFactor |= f.contains(QLatin1Char('(')) && f.contains(QLatin1Char('*'));
            double v = 0;
            // With every row set to 1.0 the formula must evaluate. A failure here means it cannot
            // be evaluated at all, not that some value is wrong.
            QVERIFY2(demo::evaluateRowFormula(f, QVector<double>(n, 1.0), &v), qPrintable(f));
        }
    }
    QVERIFY(chainedDown);
    QVERIFY(parenthesesAndFactor);
    QVERIFY(nullSource);
}

void GeneratorTest::budgetDetailsFollowTheirAccountRows()
{
    // 预算详细.序 is the row of its account in the plan's account system, and
    // every plan lists every account once.
    QCOMPARE(number(u("SELECT COUNT(*) AS n FROM 预算详细 D JOIN 预算计划 P ON P.计划编号 = D.计划编号 "
                      "JOIN 预算体系索引 S ON S.体系编号 = P.预算体系编号 "
                      "LEFT JOIN 预算体系明细表 T ON T.体系ID = S.ID AND T.序 = D.序 AND T.明细科目代号 = D.科目代码 "
                      "WHERE T.ID IS NULL")), 0.0);
    // Each plan has exactly as many detail rows as its system has accounts.
    QCOMPARE(number(u("SELECT COUNT(*) AS n FROM 预算计划 P JOIN 预算体系索引 S ON S.体系编号 = P.预算体系编号 "
                      "WHERE (SELECT COUNT(*) FROM 预算详细 D WHERE D.计划编号 = P.计划编号) <> "
                      "(SELECT COUNT(*) FROM 预算体系明细表 T WHERE T.体系ID = S.ID)")), 0.0);
    // Both approved and refused adjustments exist, so the main statement's 是否通过 = 1 filter has
    // rows to drop.
    QVERIFY(number(u("SELECT COUNT(*) AS n FROM 预算调整审批单 WHERE 是否通过 = 1")) > 0);
    QVERIFY(number(u("SELECT COUNT(*) AS n FROM 预算调整审批单 WHERE 是否通过 = 0")) > 0);
}

void GeneratorTest::plansCoverEveryLeafButTheTwoExceptions()
{
    auto plans = [&](const char *dept, int year) {
        return rowCount(QString::fromUtf8(planQuery).replace(QStringLiteral("{dept}"), u(dept)).replace(QStringLiteral("{year}"), QString::number(year)));
    };
    QCOMPARE(plans(facts::busiestDepartment, Year), 1);
    // The busiest department also has a plan from two years back.
    QCOMPARE(plans(facts::busiestDepartment, Year - 2), 1);
    QCOMPARE(plans(facts::commercialDepartment, Year), 1);
    QCOMPARE(plans(facts::engineeringDepartment, Year), 1);
    QCOMPARE(plans(facts::noPlanThisYearDepartment, Year), 0);
    // This department had a plan last year but none this year.
    QCOMPARE(plans(facts::noPlanThisYearDepartment, Year - 1), 1);
    QCOMPARE(plans(facts::planUnderReviewDepartment, Year), 0);
    // The plan under review exists with 审核通过=0, which is why planQuery, requiring 1, finds nothing
    // for it.
    QCOMPARE(number(u("SELECT COUNT(*) AS n FROM 预算计划 WHERE 部门代号='%1' AND 年度='%2' AND 审核通过=0")
                        .arg(u(facts::planUnderReviewDepartment)).arg(Year)), 1.0);
    QCOMPARE(plans("0105", Year), 0); // regions have sub-departments, no plan
}

void GeneratorTest::everySourceYieldsRowsForTheBusiestDepartment()
{
    const QString dept = u(facts::busiestDepartment);
    for (int month = 1; month <= 12; ++month) {
        // tagText owns the bytes, so the tag pointer stays valid for every QVERIFY2 in this
        // iteration.
        const QByteArray tagText = QStringLiteral("month %1").arg(month).toUtf8();
        const char *tag = tagText.constData();
        // Each month must give more than five reimbursement accounts, at least four personnel
        // accounts and at least one material account.
        QVERIFY2(rowCount(fill(u(reimbursementSum), dept, Year, month)) > 5, tag);
        QVERIFY2(rowCount(fill(u(personnelSum), dept, Year, month)) >= 4, tag);
        QVERIFY2(rowCount(fill(u(materialSum), dept, Year, month)) >= 1, tag);
        if (month != 11) // November's allocated contract is paid, and counted, in December
            QVERIFY2(rowCount(fill(u(allocationSum), dept, Year, month)) >= 1, tag);
        // Each month, invoices booked to 400101 must total more than 10000, and invoices booked to
        // 600101 must carry some amount.
        QVERIFY2(number(fill(u(plainInvoices), dept, Year, month).replace(QStringLiteral("{code}"), u("400101")), QStringLiteral("je")) > 10000, tag);
        QVERIFY2(number(fill(u(plainInvoices), dept, Year, month).replace(QStringLiteral("{code}"), u("600101")), QStringLiteral("je")) > 0, tag);
    }
    // February's elevator contract was voided: only the fire-safety allocation counts.
    QCOMPARE(rowCount(fill(u(allocationSum), dept, Year, 2).replace(u("HAVING"), u("HAVING 报销单明细.科目代号='500202' AND"))), 0);
    QCOMPARE(rowCount(fill(u(allocationSum), dept, Year, 11)), 0);
    // The engineering department's own allocating claims are of type 分摊.
    QVERIFY(number(u("SELECT COUNT(*) AS n FROM 报销单表 WHERE 部门代号='0104' AND 报销单类型='分摊'")) >= 12);

    // Counts the months in which at least one of the five accounts has voucher debits. The break
    // stops at the first hit, so each month counts once.
    int voucherMonths = 0;
    for (int month = 1; month <= 12; ++month)
        for (const char *code : {"400101", "50020101", "500601", "500902", "600101"})
            if (rowCount(fill(u(voucherDebits), dept, Year, month).replace(QStringLiteral("{code}"), u(code))) > 0) {
                ++voucherMonths;
                break;
            }
    QVERIFY(voucherMonths >= 6);
    // Month 12 makes nonRoutineInvoices span the whole year for 400201.
    QVERIFY(number(fill(u(nonRoutineInvoices), dept, Year, 12).replace(QStringLiteral("{code}"), u("400201")), QStringLiteral("je")) > 0);
    // An expense account with an invoice booked to it.
    QVERIFY(number(u("SELECT COUNT(*) AS n FROM 票据开票数据 WHERE 科目代号 = '500601'")) > 0);
}

void GeneratorTest::rentNaturesAreAllRepresented()
{
    // Head and condition are joined before fill so every marker in either part is replaced; {lx}
    // then picks the rent type.
    auto rent = [&](const char *lx, const char *condition, const QString &dept, int month) {
        return number(fill(u(rentHead) + u(condition), dept, Year, month).replace(QStringLiteral("{lx}"), u(lx)),
                      QStringLiteral("je"));
    };
    // Every nature yields money for some project; January's 收当年 includes
    // rent collected in December of the year before.
    double january = 0, advance = 0, earlier = 0, nextYear = 0;
    // Sums over five project departments, since no single one has to cover every nature.
    for (const char *dept : {"010501", "010502", "010505", "010602", "010702"}) {
        january += rent("ZJ01", rentCurrentJanuary, u(dept), 1) + rent("ZJ02", rentCurrentJanuary, u(dept), 1);
        for (int m = 1; m <= 12; ++m) {
            advance += rent("ZJ01", rentAdvanceThisYear, u(dept), m) + rent("ZJ03", rentAdvanceThisYear, u(dept), m);
            earlier += rent("ZJ01", rentEarlierYears, u(dept), m);
        }
        // Rent for the next year is looked up in December only.
        nextYear += rent("ZJ01", rentNextYear, u(dept), 12) + rent("ZJ02", rentNextYear, u(dept), 12);
    }
    QVERIFY(january > 10000);
    QVERIFY(advance > 0);
    QVERIFY(earlier > 0);
    QVERIFY(nextYear > 0);
    QVERIFY(number(u("SELECT COUNT(*) AS n FROM WYZJ WHERE ZJ_SKRQ < '%1-01-01' AND ZJ_CNY >= '%101' AND ZJ_CNY <= '%1%2'")
                       .arg(Year).arg(12)) > 0);
    // Two charge items of one nature on one income account.
    QCOMPARE(number(u("SELECT COUNT(DISTINCT 收费项目代号) AS n FROM 收款年月性质对应科目设置 WHERE 对应科目代号='400201' AND 性质='收当年'")), 2.0);
}

void GeneratorTest::reportStatementsRunOnTheDemo()
{
    const QString dept = u(facts::busiestDepartment);
    // The main statement of the execution amounts: one row per account of the plan.
    QString main = fill(u(mainStatement), dept, Year, 1);
    // fill does not know {monthword}, so the word for January is put into the adjustment subquery
    // here.
    main.replace(QStringLiteral("{monthword}"), u("一月"));
    auto rs = m_db->open(main);
    int rows = 0;
    double reimbursed = 0, allocated = 0, personnel = 0, material = 0;
    for (; !rs->eof(); rs->moveNext(), ++rows) {
        // Rows arrive in 序 order, one per account, so the nth row carries 序 n.
        QCOMPARE(int(rs->number(QStringLiteral("序"))), rows + 1);
        reimbursed += rs->number(QStringLiteral("执行1"));
        allocated += rs->number(QStringLiteral("分摊1"));
        personnel += rs->number(QStringLiteral("人事1"));
        material += rs->number(QStringLiteral("物资1"));
    }
    // The row count must equal the accounts in system 1, so the joins neither duplicate nor lose
    // an account.
    QCOMPARE(rows, int(number(u("SELECT COUNT(*) AS n FROM 预算体系明细表 WHERE 体系ID = 1"))));
    QVERIFY(reimbursed > 0 && allocated > 0 && personnel > 0 && material > 0);

    // The detail listing of the rent account in January: the rent collected
    // last December for this year comes first, then January's own.
    QStringList members;
    for (const char *member : listingMembers)
        members << u(member);
    // The union is wrapped so that one ORDER BY on 日期, 单据类型 and 单据编号 sorts all members together.
    QString listing = QStringLiteral("Select * From (") + members.join(QStringLiteral(" Union All ")) + QStringLiteral(") A Order by A.日期,A.单据类型,A.单据编号 ");
    listing = fill(listing, dept, Year, 1).replace(QStringLiteral("{code}"), u("400201"));
    rs = m_db->open(listing);
    QVERIFY(!rs->eof());
    // The first line is dated before 1 January of Year: rent collected last December for this
    // year.
    QVERIFY(rs->text(QStringLiteral("日期")) < QStringLiteral("%1-01-01").arg(Year));
    QCOMPARE(rs->text(QStringLiteral("说明")), u("收入"));
    // The income members build 摘要 from the address, a space and the payer.
    QVERIFY(rs->text(QStringLiteral("摘要")).contains(QLatin1Char(' ')));
    int lines = 0;
    for (; !rs->eof(); rs->moveNext())
        ++lines;
    QVERIFY(lines >= 2);
}

void GeneratorTest::everyFilterCaseIsPresent_data()
{
    QTest::addColumn<QString>("where");
    // Each row names a case and the COUNT query that finds it.
    auto row = [](const char *name, const char *sql) { QTest::newRow(name) << QString::fromUtf8(sql); };
    const QString busiest = u(facts::busiestDepartment);
    row("claim void", "SELECT COUNT(*) AS n FROM 报销单表 WHERE 作废日期 IS NOT NULL AND 部门代号='010501'");
    row("claim unpaid", "SELECT COUNT(*) AS n FROM 报销单表 WHERE 财务支付确认日期 IS NULL AND 报销单类型='普通报销' AND 部门代号='010501'");
    row("claim returned", "SELECT COUNT(*) AS n FROM 报销单表 WHERE 出纳退回=1 AND 部门代号='010501'");
    row("claim rejected", "SELECT COUNT(*) AS n FROM 报销单表 WHERE 审批通过=0 AND 审批日期 IS NOT NULL AND 部门代号='010501'");
    row("claim approved undated", "SELECT COUNT(*) AS n FROM 报销单表 WHERE 审批通过=1 AND 审批日期 IS NULL AND 部门代号='010501'");
    row("claim without workflow", "SELECT COUNT(*) AS n FROM 报销单表 WHERE 审批通过=0 AND 审批日期 IS NULL AND 财务支付确认日期 IS NOT NULL AND 部门代号='010501'");
    row("claim loan", "SELECT COUNT(*) AS n FROM 报销单表 WHERE 报销类型='向公司借款' AND 部门代号='010501'");
    row("claim off budget", "SELECT COUNT(*) AS n FROM 报销单表 WHERE 报销类型='非预算' AND 部门代号='010501'");
    row("generated claim returned", "SELECT COUNT(*) AS n FROM 报销单表 WHERE 报销单类型='分摊自动生成' AND 出纳退回=1");
    row("personnel outside budget", "SELECT COUNT(*) AS n FROM 人事费用 WHERE 预算=0 AND 预算部门='010501'");
    row("requisition taken a month earlier", "SELECT COUNT(*) AS n FROM KC领用单 WHERE substr(领用日期,1,7) < substr(提交日期,1,7) AND 部门编号='010501'");
    row("invoice void", "SELECT COUNT(*) AS n FROM 票据 WHERE 作废日期 IS NOT NULL AND 开票部门编号='010501'");
    row("invoice without receipt voucher", "SELECT COUNT(*) AS n FROM 票据 WHERE 收款凭证编号 IS NULL AND 开票部门编号='010501'");
    row("non-routine line", "SELECT COUNT(*) AS n FROM 票据开票数据 WHERE 非日常=1");
    row("rent carried forward", "SELECT COUNT(*) AS n FROM WYZJ WHERE ZJ_Jzrq IS NOT NULL");
    row("rent adjusted", "SELECT COUNT(*) AS n FROM WYZJ WHERE ZJ_TZRQ IS NOT NULL");
    row("void rent invoice with voucher", "SELECT COUNT(*) AS n FROM 票据 JOIN WYZJ ON WYZJ.发票号码 = 票据.票据编号 WHERE 票据.作废日期 IS NOT NULL AND 票据.收款凭证编号 IS NOT NULL");
    row("voucher approved", "SELECT COUNT(*) AS n FROM 收入凭证 WHERE 审批同意=1 AND 审批日期 IS NOT NULL");
    row("voucher refused", "SELECT COUNT(*) AS n FROM 收入凭证 WHERE 审批同意=0 AND 审批日期 IS NOT NULL");
    row("voucher undecided", "SELECT COUNT(*) AS n FROM 收入凭证 WHERE 交审日期 IS NOT NULL AND 审批日期 IS NULL AND 作废日期 IS NULL");
    row("voucher not submitted", "SELECT COUNT(*) AS n FROM 收入凭证 WHERE 交审日期 IS NULL");
    row("voucher void", "SELECT COUNT(*) AS n FROM 收入凭证 WHERE 作废日期 IS NOT NULL");
    row("voucher credit line", "SELECT COUNT(*) AS n FROM 收入凭证明细 WHERE 借方金额 IS NULL");
    row("mapping of another nature", "SELECT COUNT(*) AS n FROM 收款年月性质对应科目设置 WHERE 性质 NOT IN ('收当年','预收当年','收历年','预收明年')");
    Q_UNUSED(busiest);
}

void GeneratorTest::everyFilterCaseIsPresent()
{
    QFETCH(QString, where);
    // A zero count fails, so every filter in the report statements meets data it must include or
    // exclude.
    QVERIFY(number(where) > 0);
}

void GeneratorTest::sameSeedGivesTheSameFile()
{
    const QString again = m_dir.filePath(QStringLiteral("again.sqlite"));
    const QString other = m_dir.filePath(QStringLiteral("other.sqlite"));
    demo::createDemoDatabase(again, 1, 1, Year);
    demo::createDemoDatabase(other, 1, 2, Year);
    // The same arguments give a byte-identical file, while changing only the third argument gives
    // a different one.
    QCOMPARE(fileHash(again), fileHash(m_path));
    QVERIFY(fileHash(other) != fileHash(m_path));
}

void GeneratorTest::tsqlScriptHoldsTheSameRows()
{
    const QString path = m_dir.filePath(QStringLiteral("demo.sql"));
    demo::writeDemoTsql(path, 1, 1, Year);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QString script = QString::fromUtf8(bytes);
    QVERIFY(script.contains(u("CREATE TABLE [dbo].[收入凭证明细]")));
    QVERIFY(script.contains(u("SET IDENTITY_INSERT [dbo].[报销单表] ON;")));
    QVERIFY(script.contains(u("N'锦绣花园项目部'")));
    // The department name with an embedded CR LF keeps it inside the N'' literal.
    QVERIFY(script.contains(u("N'世纪广场\r\n商业项目部'")));
    // No quoted date may be followed by a time, so a text such as '2025-01-05 0 would fail.
    QVERIFY(!script.contains(QRegularExpression(QStringLiteral("'\\d{4}-\\d\\d-\\d\\d \\d"))));
    // As many department rows as the SQLite file holds, in batches closed by GO.
    const qsizetype start = script.indexOf(u("INSERT INTO [dbo].[职能部门new]"));
    const qsizetype end = script.indexOf(QStringLiteral("\nGO\n"), start);
    QVERIFY(start > 0 && end > start);
    // Counts the lines that open a value tuple with N' between the department INSERT and the first
    // GO after it.
    const int rows = int(script.mid(start, end - start).count(QStringLiteral("\n(N'")));
    QCOMPARE(rows, int(number(u("SELECT COUNT(*) AS n FROM 职能部门new"))));
    // More than 100 GO lines show the rows are split into many batches.
    QVERIFY(script.count(QStringLiteral("\nGO\n")) > 100);
}

void GeneratorTest::badArgumentsAreRefused()
{
    // m_path already exists from initTestCase, so creating it again must throw runtime_error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, demo::createDemoDatabase(m_path, 1, 1, Year)); // exists
    // A zero second argument, and on the next line the year 1999, are refused with
    // invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, demo::createDemoDatabase(m_dir.filePath(QStringLiteral("x.sqlite")), 0, 1, Year));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, demo::createDemoDatabase(m_dir.filePath(QStringLiteral("x.sqlite")), 1, 1, 1999));
    // Neither refusal left x.sqlite behind.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("x.sqlite"))));
    // Only the path is given here, and a missing parent directory is a runtime_error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, demo::createDemoDatabase(m_dir.filePath(QStringLiteral("no/such/dir/x.sqlite"))));
}

void GeneratorTest::demoDatabaseIsCreatedOnceInTheDataDirectory()
{
    // Test mode points QStandardPaths at test locations, so the user's real data directory is
    // untouched.
    QStandardPaths::setTestModeEnabled(true);
    const QString path = demo::demoDatabasePath();
    QVERIFY(path.contains(QStringLiteral("kestrova/demo-")));
    // Removing any leftover file forces the first ensureDemoDatabase call to generate.
    QFile::remove(path);
    // The making says which tables it writes (the window shows it); the
    // second call makes nothing and says nothing.
    QStringList told;
    const demo::DemoProgress listen = [&told](const QString &table) { told.append(table); };
    // The first call generates the database, reports each table it writes through listen and
    // returns the same path demoDatabasePath gave.
    QCOMPARE(demo::ensureDemoDatabase(listen), path);
    QVERIFY(QFileInfo(path).isFile());
    QVERIFY(!told.isEmpty());
    const QDateTime made = QFileInfo(path).lastModified();
    told.clear();
    QCOMPARE(demo::ensureDemoDatabase(listen), path);
    QVERIFY(told.isEmpty());
    // The second call reported nothing and left the modification time unchanged, so the existing
    // file was reused.
    QCOMPARE(QFileInfo(path).lastModified(), made);
    auto db = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + path);
    QVERIFY(!db->open(u("SELECT * FROM 员工档案"))->eof());
    // The file is removed again so later runs also start without it.
    QFile::remove(path);
}

QTEST_GUILESS_MAIN(GeneratorTest)
#include "tst_demo_generator.moc"

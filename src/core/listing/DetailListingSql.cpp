/*
 * Builds the statement texts of the detail listings from fixed templates. Each template holds
 * {name} placeholders that fill() replaces in one pass, with values escaped by sqlEscape.
 * detailListingSql joins the reimbursement, allocation, income, voucher-debit, personnel and
 * material members with Union All separators and wraps them in an ordered select. The income part
 * depends on the account kind and the nature mappings read through natureMappingsSql:
 * rentMemberSql turns each mapping into a rent member whose condition rentCondition picks by
 * nature, period and month. Every member selects seven columns in the same order, and the first
 * member's aliases name the result's columns.
 */
#include "core/listing/DetailListingSql.h"

#include "core/database/Collation.h"
#include "core/report/AccountKind.h"
#include "core/report/InvoiceSql.h"
#include "core/database/SqlQuote.h"

#include <QHash>

namespace kestrova {

namespace {

// Statement texts of the listings, exactly as the finance database expects
// them.  Placeholders in braces are filled by fill(); the double blanks are
// part of the texts.
const QString kReimbursementMonthly = QStringLiteral(
    "SELECT 报销单明细.科目代号 AS 科目代号, 报销单明细.金额 AS 月度明细, '报销' as 说明, 财务支付确认日期 as 日期, 报销单明细.摘要,  '报销单据' as 单据类型, 报销单编号 as 单据编号 FROM 报销单明细  INNER JOIN 报销单表 ON 报销单明细.报销单ID = 报销单表.报销单ID WHERE (CONVERT(nvarchar(6),报销单表.财务支付确认日期,112) = '{year}{month}')  AND ((报销单表.审批通过 = 1 AND NOT 报销单表.审批日期 IS NULL) Or (报销单表.审批通过 = 0 AND 报销单表.审批日期 IS NULL))  AND 报销单表.作废日期 IS NULL AND 报销类型<>'向公司借款' AND 报销类型<>'非预算' AND 报销单表.报销单类型<>'分摊' AND 报销单表.出纳退回=0 AND 报销单表.财务支付确认日期 IS NOT NULL And 报销单表.部门代号='{dept}' And 报销单明细.科目代号 = '{code}'");
const QString kAllocationMonthly = QStringLiteral(
    "SELECT 报销单明细.科目代号 AS 科目代号, 报销单明细.金额 AS 月度明细, '分摊' as 说明, A.财务支付确认日期 as 日期, 报销单明细.摘要,  '报销单据' as 单据类型, 报销单表.报销单编号 as 单据编号 From 报销单明细 INNER JOIN 报销单表 ON 报销单明细.报销单ID=报销单表.报销单ID  INNER JOIN 分摊单明细表 ON 报销单表.报销单编号=分摊单明细表.报销单编号 INNER JOIN  分摊单表 ON 分摊单明细表.分摊单编号=分摊单表.分摊单编号 INNER JOIN 报销单表 A ON 分摊单表.报销单id=A.报销单ID WHERE (CONVERT(nvarchar(6),A.财务支付确认日期,112) = '{year}{month}')   AND 报销单表.财务支付确认日期 IS NULL  AND ((A.审批通过 = 1 AND NOT A.审批日期 IS NULL) Or (A.审批通过 = 0 AND A.审批日期 IS NULL))  AND A.作废日期 IS NULL AND 报销单表.报销单类型='分摊自动生成' AND 报销单表.出纳退回=0 And 报销单表.部门代号='{dept}' And 报销单明细.科目代号 = '{code}'");
// Selects every column; readNatureMappings reads only 性质 and 收费项目代号 from it.
const QString kMappingsQuery = QStringLiteral(
    "Select * From 收款年月性质对应科目设置 Where 对应科目代号='{code}'");
// One rent member per nature mapping. {from} is one of the two FROM spellings, and {invoices} is
// the grouped invoice-line subquery that the closing parenthesis and alias 票据开票数据 complete. {lx}
// sits inside an open quote that each condition text closes with its leading apostrophe. The GROUP
// BY that ends every condition sums amounts per invoice and item, and the date column here is
// named 交审日期.
const QString kRentMember = QStringLiteral(
    " SELECT 票据开票数据.项目 as 科目代号,SUM(WYZJ.ZJ_JE) AS 月度明细,'收入' as 说明,票据.收款日期 as 交审日期,票据.地址+' '+票据.付款人 as 摘要, 票据.入库单编号 as 单据类型,票据.票据编号 as 单据编号{from}{invoices}) 票据开票数据 INNER JOIN 票据 ON 票据开票数据.票据id = 票据.ID INNER JOIN WYZJ ON 票据.票据编号 = WYZJ.发票号码 AND 票据.入库单编号 = WYZJ.票据入库单编号 AND 票据开票数据.收费项目代号 = WYZJ.ZJ_LX WHERE WYZJ.ZJ_LX='{lx}{condition}");
// For month 03 of 2024 this takes ZJ_SKRQ in 202403 and ZJ_CNY from '202401' to '202403'.
const QString kRentConditionCurrentYearMonthly = QStringLiteral(
    "'  AND (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='{year}{month}' ) AND (WYZJ.ZJ_CNY Between '{year}01' And '{year}{month}')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')   and 票据.收款凭证编号 IS NOT NULL  Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
// Used only when the month text is 01. Besides the month's own rows, it takes rows whose ZJ_SKRQ
// lies before January of the year and whose ZJ_CNY falls within that year.
const QString kRentConditionCurrentYearJanuary = QStringLiteral(
    "'  AND ( ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='{year}{month}' ) AND (WYZJ.ZJ_CNY Between '{year}01' And '{year}{month}'))  OR  ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112)<'{year}01'  ) AND (WYZJ.ZJ_CNY Between '{year}01' And '{year}12')) ) AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')   and 票据.收款凭证编号 IS NOT NULL  Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
// ZJ_SKRQ falls in the month, and ZJ_CNY lies after the month but not past December of the year.
const QString kRentConditionAdvanceThisYearMonthly = QStringLiteral(
    "' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='{year}{month}' ) AND (WYZJ.ZJ_CNY > '{year}{month}' AND WYZJ.ZJ_CNY<= '{year}12')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL   Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
// ZJ_SKRQ falls in the month, and ZJ_CNY lies before January of the year.
const QString kRentConditionEarlierYearsMonthly = QStringLiteral(
    "' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='{year}{month}' ) AND (WYZJ.ZJ_CNY< '{year}01')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL   Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
// ZJ_SKRQ falls in the month, and ZJ_CNY lies after December of the year.
const QString kRentConditionAdvanceNextYearMonthly = QStringLiteral(
    "' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='{year}{month}' ) AND (WYZJ.ZJ_CNY> '{year}12')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL   Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
// Used beside the rent members; it takes only the account's invoice lines flagged 非日常=1, grouped
// per invoice and item.
const QString kNonRoutineInvoiceMonthly = QStringLiteral(
    "SELECT 票据开票数据.项目 as 科目代号, SUM(票据开票数据.金额)  AS 月度明细,'收入' as 说明,票据.收款日期 as 交审日期,票据.地址+' '+票据.付款人 as 摘要, 票据.入库单编号 as 单据类型,票据.票据编号 as 单据编号 FROM 票据 INNER JOIN 票据开票数据 ON 票据.ID = 票据开票数据.票据id Where 票据开票数据.科目代号='{code}' and (CONVERT(nvarchar(6), 票据.收款日期, 112) ='{year}{month}' ) AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL  AND 票据.作废日期 is null AND 票据开票数据.非日常=1  Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
// Used when there are no rent members: every non-void invoice line of the account that has a
// receipt voucher number, summed per invoice and item.
const QString kPlainInvoiceMonthly = QStringLiteral(
    "SELECT 票据开票数据.项目 as 科目代号, SUM(票据开票数据.金额)  AS 月度明细,'收入' as 说明,票据.收款日期 as 交审日期,票据.地址+' '+票据.付款人 as 摘要, 票据.入库单编号 as 单据类型,票据.票据编号 as 单据编号 FROM 票据 INNER JOIN 票据开票数据 ON 票据.ID = 票据开票数据.票据id Where 票据开票数据.科目代号='{code}' and (CONVERT(nvarchar(6), 票据.收款日期, 112) ='{year}{month}' ) AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL  AND 票据.作废日期 is null Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
// The date column keeps the name 交审日期 and the mark is 借方, which detailTotalSign counts only for
// expense and collected-on-behalf accounts. The month test is on 凭证日期, not on the 交审日期 shown.
const QString kVoucherDebitMonthly = QStringLiteral(
    "SELECT  收入凭证明细.科目代号, 收入凭证明细.借方金额 AS 月度明细, '借方' as 说明 , 收入凭证.交审日期 , 收入凭证明细.摘要,  '收入凭证' as 单据类型, 凭证编号 as 单据编号 FROM 收入凭证  INNER JOIN 收入凭证明细 ON 收入凭证.ID = 收入凭证明细.凭证ID WHERE (收入凭证.收款部门编号 = '{dept}')  AND CONVERT(nvarchar(6), 收入凭证.凭证日期, 112) = '{year}{month}' AND Not 收入凭证.交审日期 Is Null AND 收入凭证.作废日期 Is Null  AND (收入凭证.审批日期 Is Null OR (Not 收入凭证.审批日期 Is Null AND 收入凭证.审批同意=1)) And 收入凭证明细.科目代号 ='{code}' and 收入凭证明细.借方金额 is not null");
// The document-number column is the department code 预算部门, so all personnel lines of a period share
// it.
const QString kPersonnelMonthly = QStringLiteral(
    "Select 预算科目 as 科目代号, 金额 AS 月度明细, '人事' as 说明, 日期, 项目 as 摘要,  '人事预算' as 单据类型, 预算部门 as 单据编号 From 人事费用 WHERE 预算 = 1 AND 预算部门 = '{dept}'  AND CONVERT(Char(6), 日期, 112) = '{year}{month}' And 预算科目 ='{code}'");
// Rows are picked by 提交日期 but shown with 领用日期, and the department literal is written with the N
// prefix.
const QString kMaterialMonthly = QStringLiteral(
    "SELECT 科目代号, 金额 AS 月度明细 , '物资' as 说明, 领用日期  as 日期, 领用用途 as 摘要,  '物资领用' as 单据类型, 领用单编号 as 单据编号 From KC领用单 WHERE 预算 = 1  AND 部门编号 = N'{dept}'  AND Convert(Char(6),提交日期 ,112)= '{year}{month}' And 科目代号 ='{code}'");
// The year-to-date texts replace the month test with a range on the yyyymm text of style 112; year
// 2024 and month 03 give BETWEEN '202401' AND '202403'.
const QString kReimbursementYearToDate = QStringLiteral(
    "SELECT 报销单明细.科目代号 AS 科目代号, 报销单明细.金额 AS 月度明细, '报销' as 说明, 财务支付确认日期 as 日期, 报销单明细.摘要,  '报销单据' as 单据类型, 报销单编号 as 单据编号 FROM 报销单明细  INNER JOIN 报销单表 ON 报销单明细.报销单ID = 报销单表.报销单ID WHERE CONVERT(nvarchar(6),报销单表.财务支付确认日期,112)  Between '{year}01' And '{year}{month}' AND ((报销单表.审批通过 = 1 AND NOT 报销单表.审批日期 IS NULL) Or (报销单表.审批通过 = 0 AND 报销单表.审批日期 IS NULL))  AND 报销单表.作废日期 IS NULL AND 报销类型<>'向公司借款' AND 报销类型<>'非预算' AND 报销单类型<>'分摊' AND 报销单表.出纳退回=0 AND 报销单表.财务支付确认日期 IS NOT NULL And 报销单表.部门代号='{dept}' And 报销单明细.科目代号 = '{code}'");
// As the monthly allocation member, with the range applied to the payment date of document A.
const QString kAllocationYearToDate = QStringLiteral(
    "SELECT 报销单明细.科目代号 AS 科目代号, 报销单明细.金额 AS 月度明细, '分摊' as 说明, A.财务支付确认日期 as 日期, 报销单明细.摘要,  '报销单据' as 单据类型, 报销单表.报销单编号 as 单据编号 From 报销单明细 INNER JOIN 报销单表 ON 报销单明细.报销单ID=报销单表.报销单ID  INNER JOIN 分摊单明细表 ON 报销单表.报销单编号=分摊单明细表.报销单编号 INNER JOIN  分摊单表 ON 分摊单明细表.分摊单编号=分摊单表.分摊单编号 INNER JOIN 报销单表 A ON 分摊单表.报销单id=A.报销单ID WHERE CONVERT(nvarchar(6),A.财务支付确认日期,112) Between '{year}01' And '{year}{month}' AND 报销单表.财务支付确认日期 IS NULL  AND ((A.审批通过 = 1 AND NOT A.审批日期 IS NULL) Or (A.审批通过 = 0 AND A.审批日期 IS NULL))  AND A.作废日期 IS NULL AND 报销单表.报销单类型='分摊自动生成' AND 报销单表.出纳退回=0 And 报销单表.部门代号='{dept}' And 报销单明细.科目代号 = '{code}'");
// Takes ZJ_SKRQ from January through the month with ZJ_CNY in the same range. Like the January
// text, it also takes rows collected before the year whose ZJ_CNY falls within the year.
const QString kRentConditionCurrentYearYearToDate = QStringLiteral(
    "'  AND ( ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) between '{year}01'  AND '{year}{month}' ) AND (WYZJ.ZJ_CNY Between '{year}01' And '{year}{month}'))  OR  ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112)<'{year}01'  ) AND (WYZJ.ZJ_CNY Between '{year}01' And '{year}12')) ) AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')   and 票据.收款凭证编号 IS NOT NULL  Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
// ZJ_SKRQ runs from January through the month, and ZJ_CNY lies after the month but not past
// December.
const QString kRentConditionAdvanceThisYearYearToDate = QStringLiteral(
    "' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) between '{year}01'  AND '{year}{month}') AND (WYZJ.ZJ_CNY > '{year}{month}' AND WYZJ.ZJ_CNY<= '{year}12')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL   Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
// ZJ_SKRQ runs from January through the month, and ZJ_CNY lies before the year.
const QString kRentConditionEarlierYearsYearToDate = QStringLiteral(
    "' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) between '{year}01'  AND '{year}{month}') AND (WYZJ.ZJ_CNY< '{year}01')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL   Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
// ZJ_SKRQ runs from January through the month, and ZJ_CNY lies after December of the year.
const QString kRentConditionAdvanceNextYearYearToDate = QStringLiteral(
    "' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) between '{year}01'  AND '{year}{month}') AND (WYZJ.ZJ_CNY> '{year}12')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL   Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
const QString kNonRoutineInvoiceYearToDate = QStringLiteral(
    "SELECT 票据开票数据.项目 as 科目代号, SUM(票据开票数据.金额)  AS 月度明细,'收入' as 说明,票据.收款日期 as 交审日期,票据.地址+' '+票据.付款人 as 摘要, 票据.入库单编号 as 单据类型,票据.票据编号 as 单据编号 FROM 票据 INNER JOIN 票据开票数据 ON 票据.ID = 票据开票数据.票据id Where 票据开票数据.科目代号='{code}' and (CONVERT(nvarchar(6), 票据.收款日期, 112) between '{year}01'  AND '{year}{month}'  ) AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL  AND 票据.作废日期 is null AND 票据开票数据.非日常=1  Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
const QString kPlainInvoiceYearToDate = QStringLiteral(
    "SELECT 票据开票数据.项目 as 科目代号, SUM(票据开票数据.金额)  AS 月度明细,'收入' as 说明,票据.收款日期 as 交审日期,票据.地址+' '+票据.付款人 as 摘要, 票据.入库单编号 as 单据类型,票据.票据编号 as 单据编号 FROM 票据 INNER JOIN 票据开票数据 ON 票据.ID = 票据开票数据.票据id Where 票据开票数据.科目代号='{code}' and (CONVERT(nvarchar(6), 票据.收款日期, 112) between '{year}01'  AND '{year}{month}'  ) AND (票据.开票部门编号 ='{dept}')  and 票据.收款凭证编号 IS NOT NULL  AND 票据.作废日期 is null Group By 票据开票数据.项目 ,票据.收款日期 ,票据.地址,票据.付款人,票据.入库单编号,票据.票据编号");
// Year-to-date voucher debits are also selected by 凭证日期.
const QString kVoucherDebitYearToDate = QStringLiteral(
    "SELECT  收入凭证明细.科目代号, 收入凭证明细.借方金额 AS 月度明细, '借方' as 说明 , 收入凭证.交审日期 , 收入凭证明细.摘要,  '收入凭证' as 单据类型, 凭证编号 as 单据编号 FROM 收入凭证  INNER JOIN 收入凭证明细 ON 收入凭证.ID = 收入凭证明细.凭证ID WHERE (收入凭证.收款部门编号 = '{dept}')  AND CONVERT(nvarchar(6), 收入凭证.凭证日期, 112) Between '{year}01' And '{year}{month}' AND Not 收入凭证.交审日期 Is Null AND 收入凭证.作废日期 Is Null  AND (收入凭证.审批日期 Is Null OR (Not 收入凭证.审批日期 Is Null AND 收入凭证.审批同意=1)) And 收入凭证明细.科目代号 ='{code}' and 收入凭证明细.借方金额 is not null");
const QString kPersonnelYearToDate = QStringLiteral(
    "Select 预算科目 as 科目代号, 金额 AS 月度明细, '人事' as 说明, 日期, 项目 as 摘要,  '人事预算' as 单据类型, 预算部门 as 单据编号 From 人事费用 WHERE 预算 = 1 AND 预算部门 = '{dept}'  AND CONVERT(Char(6), 日期, 112) Between '{year}01' And '{year}{month}' And 预算科目 ='{code}'");
const QString kMaterialYearToDate = QStringLiteral(
    "SELECT 科目代号, 金额 AS 月度明细 , '物资' as 说明, 领用日期  as 日期, 领用用途 as 摘要,  '物资领用' as 单据类型, 领用单编号 as 单据编号 From KC领用单 WHERE 预算 = 1  AND 部门编号 = N'{dept}'  AND Convert(Char(6),提交日期 ,112) Between '{year}01' And '{year}{month}' And 科目代号 ='{code}'");


// Date, kind and number leave ties (a department's personnel lines share
// their 单据编号, the department code); the remaining columns make the order
// total, so that two engines, whatever they do with ties, list the same rows
// in the same order: rows equal in every column are indistinguishable.
const QString kListing = QStringLiteral(
    "Select * From ({members}) A Order by A.日期,A.单据类型,A.单据编号,A.科目代号,A.摘要,A.月度明细,A.说明 ");
// Union All keeps duplicate rows, so two identical document lines are both listed and both counted
// in the total.
const QString kUnionAll = QStringLiteral(" Union All ");
// The separator after the allocation member is spelled differently; both mean the same.
const QString kUnionAllUpper = QStringLiteral(" Union ALL ");
// rentMemberSql chooses between these two spellings; both open the invoice subquery.
const QString kFromOneBlank = QStringLiteral(" FROM (");
const QString kFromTwoBlanks = QStringLiteral(" FROM  (");

// Nature names are compared with sameCode against each mapping's 性质; a mapping with any other
// nature yields no rent member.
const QString kNatureCurrentYear = QStringLiteral("收当年");
const QString kNatureAdvanceThisYear = QStringLiteral("预收当年");
const QString kNatureEarlierYears = QStringLiteral("收历年");
const QString kNatureAdvanceNextYear = QStringLiteral("预收明年");

// Replaces every {name} of the template in one pass, so a value that happens
// to contain a placeholder text is inserted as it is and never re-read.
QString fill(const QString &tmpl, const QHash<QString, QString> &values)
{
    // Reserves room for the template plus a margin for values longer than their placeholders.
    QString out;
    out.reserve(tmpl.size() + 64);
    qsizetype i = 0;
    // For example, '{year}{month}' with year 2024 and month 03 gives '202403'.
    while (i < tmpl.size()) {
        if (tmpl.at(i) == QLatin1Char('{')) {
            const qsizetype close = tmpl.indexOf(QLatin1Char('}'), i + 1);
            // With no closing brace indexOf gives -1, so the brace is copied as plain text.
            if (close > i) {
                const QString name = tmpl.mid(i + 1, close - i - 1);
                const auto it = values.constFind(name);
                // A name with no value leaves the brace in the output and scanning continues from
                // the next character, so an unknown {x} stays as it is.
                if (it != values.constEnd()) {
                    out += it.value();
                    i = close + 1;
                    continue;
                }
            }
        }
        out += tmpl.at(i);
        ++i;
    }
    return out;
}

// Each value that enters a statement as a quoted literal is escaped here; the four keys match the
// year, month, dept and code placeholders.
QHash<QString, QString> quoted(const DetailStatementValues &v)
{
    return {
        {QStringLiteral("year"), sqlEscape(v.year)},
        {QStringLiteral("month"), sqlEscape(v.month)},
        {QStringLiteral("dept"), sqlEscape(v.dept)},
        {QStringLiteral("code"), sqlEscape(v.code)},
    };
}

// Returns a pointer into the static templates, or null for a nature this listing does not know.
const QString *rentCondition(DetailPeriod period, const QString &nature, const QString &month)
{
    const bool monthly = period == DetailPeriod::Monthly;
    if (sameCode(nature, kNatureCurrentYear)) {
        if (!monthly)
            return &kRentConditionCurrentYearYearToDate;
        // January also lists the rent of this year collected before it; the
        // test is on the month text as the user chose it.
        return month == QLatin1String("01") ? &kRentConditionCurrentYearJanuary : &kRentConditionCurrentYearMonthly;
    }
    if (sameCode(nature, kNatureAdvanceThisYear))
        return monthly ? &kRentConditionAdvanceThisYearMonthly : &kRentConditionAdvanceThisYearYearToDate;
    if (sameCode(nature, kNatureEarlierYears))
        return monthly ? &kRentConditionEarlierYearsMonthly : &kRentConditionEarlierYearsYearToDate;
    if (sameCode(nature, kNatureAdvanceNextYear))
        return monthly ? &kRentConditionAdvanceNextYearMonthly : &kRentConditionAdvanceNextYearYearToDate;
    return nullptr;
}

} // namespace

QString natureMappingsSql(const QString &code)
{
    // The account code is escaped before it replaces {code}.
    return fill(kMappingsQuery, {{QStringLiteral("code"), sqlEscape(code)}});
}

QString rentMemberSql(DetailPeriod period, const DetailStatementValues &values, const NatureMapping &mapping)
{
    // An unknown nature gives an empty text, which incomeMembersSql leaves out.
    const QString *condition = rentCondition(period, mapping.nature, values.month);
    if (!condition)
        return QString();
    // The monthly text of every nature but the current year's has two blanks
    // after FROM; the year-to-date texts all have one.
    const QString &from = (period == DetailPeriod::Monthly && mapping.nature != kNatureCurrentYear)
                              ? kFromTwoBlanks
                              : kFromOneBlank;
    // The condition is filled with the period values first: fill reads the template only once, so
    // placeholders inside an inserted value would never be replaced. The invoice subquery and FROM
    // spelling are inserted as they are; only the charge item is escaped.
    return fill(kRentMember, {
                                 {QStringLiteral("from"), from},
                                 {QStringLiteral("invoices"), groupedInvoiceLinesSql()},
                                 {QStringLiteral("lx"), sqlEscape(mapping.chargeItem)},
                                 {QStringLiteral("condition"), fill(*condition, quoted(values))},
                             });
}

// For example, two mappings, one 收当年 and one with an unknown nature, give one rent member plus the
// non-routine invoice member, joined with Union All.
QString incomeMembersSql(DetailPeriod period, const DetailStatementValues &values, const QString &kind,
                         const QVector<NatureMapping> &mappings)
{
    const bool monthly = period == DetailPeriod::Monthly;
    // An income account without mappings, or an account of any other kind, uses the plain invoice
    // member alone.
    if (sameCode(kind, kIncomeKind) && !mappings.isEmpty()) {
        QStringList members;
        for (const NatureMapping &mapping : mappings) {
            const QString member = rentMemberSql(period, values, mapping);
            if (!member.isEmpty())
                members << member;
        }
        members << fill(monthly ? kNonRoutineInvoiceMonthly : kNonRoutineInvoiceYearToDate, quoted(values));
        return members.join(kUnionAll);
    }
    return fill(monthly ? kPlainInvoiceMonthly : kPlainInvoiceYearToDate, quoted(values));
}

// The member order is fixed with reimbursement first, so its aliases name the result columns that
// ListingFields looks up.
QString detailListingSql(DetailPeriod period, const DetailStatementValues &values, const QString &kind,
                         const QVector<NatureMapping> &mappings)
{
    const bool monthly = period == DetailPeriod::Monthly;
    // The escaped values are built once and shared by the five fixed members; the income members
    // build their own.
    const QHash<QString, QString> v = quoted(values);
    const QString members = fill(monthly ? kReimbursementMonthly : kReimbursementYearToDate, v)
        + kUnionAll + fill(monthly ? kAllocationMonthly : kAllocationYearToDate, v)
        + kUnionAllUpper + incomeMembersSql(period, values, kind, mappings)
        + kUnionAll + fill(monthly ? kVoucherDebitMonthly : kVoucherDebitYearToDate, v)
        + kUnionAll + fill(monthly ? kPersonnelMonthly : kPersonnelYearToDate, v)
        + kUnionAll + fill(monthly ? kMaterialMonthly : kMaterialYearToDate, v);
    // The assembled members are inserted without another pass, since fill does not re-read
    // inserted text.
    return fill(kListing, {{QStringLiteral("members"), members}});
}

} // namespace kestrova

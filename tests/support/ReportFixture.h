/*
 * Writes the rows of a small company's departments, budget plans, claims, allocations, personnel
 * costs, material requisitions, invoices and rent into a FixtureDb, one helper per document kind,
 * each inserting one or more related rows. Rows are linked by values the caller threads through:
 * plan returns the system id that account and systemAccount need, claim returns the claim id that
 * allocation needs, and invoice returns the id that invoiceLine needs together with the same
 * Invoice. So plan runs before its accounts, a claim before its allocation, and an invoice before
 * its lines. Claim and Invoice carry defaults, so a test sets only the fields it varies.
 */
#pragma once

#include "FixtureDb.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace kestrova::testing {

// Builds the documents of one small company for the report tests.  Every
// helper writes the columns the report relies on and leaves the rest NULL.
class ReportFixture {
public:
    // Every helper inserts through this database; insert's returned row id is what plan, claim and
    // invoice hand back.
    FixtureDb db;

    // Wrapped in a QVariant so a date can fill any date argument or field, which otherwise may be
    // left as an empty QVariant.
    static QVariant day(int y, int m, int d) { return QDate(y, m, d); }

    void department(const QString &code, const QString &name, const QString &parent = {})
    {
        // Every department gets its own row; the parent link goes to a second table.
        db.insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), code}, {QStringLiteral("职能部门名称"), name}});
        // A top-level department such as "01" passes no parent and so gets no row in 上级部门new.
        if (!parent.isEmpty())
            db.insert(QStringLiteral("上级部门new"),
                      {{QStringLiteral("职能部门编号"), code}, {QStringLiteral("上级部门编号"), parent}});
    }

    // A plan with its own account system; returns the system id.
    qint64 plan(const QString &planNo, const QString &dept, const QString &year, bool approved = true)
    {
        // The system's code is derived from the plan number, e.g. "P2026-0101" gives
        // "S-P2026-0101", and serves as its name too; the plan row refers to it by this code.
        const QString system = QStringLiteral("S-") + planNo;
        const qint64 id = db.insert(QStringLiteral("预算体系索引"),
                                    {{QStringLiteral("体系编号"), system}, {QStringLiteral("体系名称"), system}});
        db.insert(QStringLiteral("预算计划"), {{QStringLiteral("计划编号"), planNo},
                                              {QStringLiteral("部门代号"), dept},
                                              {QStringLiteral("年度"), year},
                                              {QStringLiteral("预算体系编号"), system},
                                              {QStringLiteral("审核通过"), approved}});
        // This is the id of the system index row, not of the plan row; account and systemAccount
        // take it as systemId.
        return id;
    }

    // One account of the plan: its row of the account system and its budget
    // detail.  A formula goes to both tables, as the budget application keeps them.
    void account(qint64 systemId, const QString &planNo, int seq, const QString &code, const QString &name,
                 const QVariant &kind, const QVariant &formula = QVariant(), double budget = 0)
    {
        // kind and formula may be empty QVariants, as for an account with no data source or no
        // formula; they are written as given.
        db.insert(QStringLiteral("预算体系明细表"), {{QStringLiteral("体系ID"), systemId},
                                                   {QStringLiteral("序"), seq},
                                                   {QStringLiteral("明细科目代号"), code},
                                                   {QStringLiteral("科目名称"), name},
                                                   {QStringLiteral("数据来源"), kind},
                                                   {QStringLiteral("公式"), formula}});
        // The detail row is tied to the system row only by plan number, seq and code, so both must
        // agree for one account.
        budgetDetail(planNo, seq, code, kind, formula, budget);
    }

    // A row of the account system alone, without a budget detail.
    void systemAccount(qint64 systemId, int seq, const QString &code, const QString &name)
    {
        // Writes neither kind nor formula, and no budget detail follows.
        db.insert(QStringLiteral("预算体系明细表"), {{QStringLiteral("体系ID"), systemId},
                                                   {QStringLiteral("序"), seq},
                                                   {QStringLiteral("明细科目代号"), code},
                                                   {QStringLiteral("科目名称"), name}});
    }

    // Writes the budget row alone; the year's budget goes to 年度预算总额.
    void budgetDetail(const QString &planNo, int seq, const QString &code, const QVariant &kind,
                      const QVariant &formula, double budget)
    {
        db.insert(QStringLiteral("预算详细"), {{QStringLiteral("计划编号"), planNo},
                                              {QStringLiteral("序"), seq},
                                              {QStringLiteral("科目代码"), code},
                                              {QStringLiteral("数据来源"), kind},
                                              {QStringLiteral("公式"), formula},
                                              {QStringLiteral("年度预算总额"), budget}});
    }

    // A claim defaults to an approved, unreturned, unvoided 日常报销 of form 普通 with an approval date
    // set, so a test changes only the field that makes it count or not count.
    struct Claim {
        QString dept;
        QString account;
        double amount = 0;
        // Left empty unless set, so a claim built without it has no payment date.
        QVariant paid;                     // 财务支付确认日期
        QString type = QStringLiteral("日常报销");  // 报销类型
        QString form = QStringLiteral("普通");      // 报销单类型
        int approved = 1;
        QVariant approvedOn = QDate(2026, 1, 1);
        QVariant voided;
        int returned = 0;
        // Empty unless set; allocation gives its generated claim "G-" plus the tag.
        QString number;
    };
    // Writes the claim header and exactly one detail line, linked by the header's id; a claim of
    // several lines needs further inserts.
    qint64 claim(const Claim &c)
    {
        // The header's id comes back so an allocation can point at this claim.
        const qint64 id = db.insert(QStringLiteral("报销单表"), {{QStringLiteral("报销单编号"), c.number},
                                                               {QStringLiteral("部门代号"), c.dept},
                                                               {QStringLiteral("报销类型"), c.type},
                                                               {QStringLiteral("报销单类型"), c.form},
                                                               {QStringLiteral("审批通过"), c.approved},
                                                               {QStringLiteral("审批日期"), c.approvedOn},
                                                               {QStringLiteral("财务支付确认日期"), c.paid},
                                                               {QStringLiteral("出纳退回"), c.returned},
                                                               {QStringLiteral("作废日期"), c.voided}});
        db.insert(QStringLiteral("报销单明细"), {{QStringLiteral("报销单ID"), id},
                                                {QStringLiteral("科目代号"), c.account},
                                                {QStringLiteral("金额"), c.amount}});
        return id;
    }

    // A plain claim of one line, approved and paid on `paid`.
    qint64 paidClaim(const QString &dept, const QString &account, double amount, const QVariant &paid)
    {
        // Every other field keeps the Claim defaults.
        Claim c;
        c.dept = dept;
        c.account = account;
        c.amount = amount;
        c.paid = paid;
        return claim(c);
    }

    // An allocation: claim `allocatedClaimId` (paid in some month) generated
    // a claim of `dept` with one line.
    void allocation(qint64 allocatedClaimId, const QString &dept, const QString &account, double amount,
                    const QString &tag)
    {
        // The generated claim is one of `dept`, with form 分摊自动生成 and number "G-" + tag, e.g. tag
        // "1" gives G-1 and allocation FT-1; tags must differ between allocations or the numbers
        // collide.
        Claim g;
        g.dept = dept;
        g.account = account;
        g.amount = amount;
        g.form = QStringLiteral("分摊自动生成");
        g.number = QStringLiteral("G-") + tag;
        // The generated claim sets no payment date of its own; its only tie to a paid claim is
        // allocatedClaimId in 分摊单表.
        claim(g);
        // Joins the allocation number to the generated claim's number and department.
        db.insert(QStringLiteral("分摊单明细表"), {{QStringLiteral("分摊单编号"), QStringLiteral("FT-") + tag},
                                                  {QStringLiteral("报销单编号"), g.number},
                                                  {QStringLiteral("部门代号"), dept},
                                                  {QStringLiteral("金额"), amount}});
        // Joins the same allocation number to the claim that was allocated.
        db.insert(QStringLiteral("分摊单表"), {{QStringLiteral("分摊单编号"), QStringLiteral("FT-") + tag},
                                              {QStringLiteral("报销单id"), allocatedClaimId}});
    }

    // `budget` is written to 预算 as given, 1 unless the caller passes another value such as 0.
    void personnel(const QString &dept, const QString &account, double amount, const QVariant &on, int budget = 1)
    {
        db.insert(QStringLiteral("人事费用"), {{QStringLiteral("预算部门"), dept},
                                              {QStringLiteral("预算科目"), account},
                                              {QStringLiteral("日期"), on},
                                              {QStringLiteral("金额"), amount},
                                              {QStringLiteral("预算"), budget}});
    }

    void material(const QString &dept, const QString &account, double amount, const QVariant &submitted,
                  int budget = 1)
    {
        // The one `submitted` date fills both the submission and the requisition date.
        db.insert(QStringLiteral("KC领用单"), {{QStringLiteral("部门编号"), dept},
                                              {QStringLiteral("科目代号"), account},
                                              {QStringLiteral("金额"), amount},
                                              {QStringLiteral("提交日期"), submitted},
                                              {QStringLiteral("领用日期"), submitted},
                                              {QStringLiteral("预算"), budget}});
    }

    // The voucher and stock-in number default to fixed values, so invoices built by makeInvoice
    // share them unless changed.
    struct Invoice {
        QString number;
        QString dept;
        QVariant collected;                          // 收款日期
        QVariant voucher = QStringLiteral("PZ-1");    // 收款凭证编号
        QVariant voided;
        QString stockIn = QStringLiteral("RK-1");
    };
    // Leaves voucher, voided and stockIn at their defaults.
    static Invoice makeInvoice(const QString &number, const QString &dept, const QVariant &collected)
    {
        Invoice i;
        i.number = number;
        i.dept = dept;
        i.collected = collected;
        return i;
    }
    // Returns the header's id; its lines need it together with this same Invoice.
    qint64 invoice(const Invoice &i)
    {
        return db.insert(QStringLiteral("票据"), {{QStringLiteral("票据编号"), i.number},
                                                 {QStringLiteral("入库单编号"), i.stockIn},
                                                 {QStringLiteral("开票部门编号"), i.dept},
                                                 {QStringLiteral("收款凭证编号"), i.voucher},
                                                 {QStringLiteral("收款日期"), i.collected},
                                                 {QStringLiteral("作废日期"), i.voided}});
    }
    // The line copies number and stock-in number from `i`, so passing another Invoice than the one
    // inserted mislinks it; tax and tax rate are always 0.
    void invoiceLine(qint64 invoiceId, const Invoice &i, const QString &account, double amount,
                     const QString &chargeItem = {}, int nonRoutine = 0, const QString &item = QStringLiteral("物业费"))
    {
        db.insert(QStringLiteral("票据开票数据"), {{QStringLiteral("票据id"), invoiceId},
                                                  {QStringLiteral("票据编号"), i.number},
                                                  {QStringLiteral("入库单编号"), i.stockIn},
                                                  {QStringLiteral("项目"), item},
                                                  {QStringLiteral("收费项目代号"), chargeItem},
                                                  {QStringLiteral("科目代号"), account},
                                                  {QStringLiteral("金额"), amount},
                                                  {QStringLiteral("税额"), 0},
                                                  {QStringLiteral("税率"), 0},
                                                  {QStringLiteral("非日常"), nonRoutine}});
    }

    void mapping(const QString &account, const QString &nature, const QString &chargeItem)
    {
        // Maps a charge item and a nature to an account code.
        db.insert(QStringLiteral("收款年月性质对应科目设置"), {{QStringLiteral("对应科目代号"), account},
                                                             {QStringLiteral("性质"), nature},
                                                             {QStringLiteral("收费项目代号"), chargeItem}});
    }

    // The rent row refers to its invoice by number and stock-in number, not by id; jzrq and tzrq
    // stay empty unless given.
    void rent(const Invoice &i, const QString &chargeItem, const QString &belongsTo, double amount,
              const QVariant &collected, const QVariant &jzrq = QVariant(), const QVariant &tzrq = QVariant())
    {
        db.insert(QStringLiteral("WYZJ"), {{QStringLiteral("发票号码"), i.number},
                                          {QStringLiteral("票据入库单编号"), i.stockIn},
                                          {QStringLiteral("ZJ_LX"), chargeItem},
                                          {QStringLiteral("ZJ_CNY"), belongsTo},
                                          {QStringLiteral("ZJ_JE"), amount},
                                          {QStringLiteral("ZJ_SKRQ"), collected},
                                          {QStringLiteral("ZJ_Jzrq"), jzrq},
                                          {QStringLiteral("ZJ_TZRQ"), tzrq}});
    }
};

} // namespace kestrova::testing

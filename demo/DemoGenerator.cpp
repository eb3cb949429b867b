#include "demo/DemoGenerator.h"

#include "demo/AccountCharts.h"
#include "demo/DemoFacts.h"
#include "demo/Prng.h"
#include "demo/RealisticSink.h"
#include "demo/RowSink.h"
#include "demo/SqliteSink.h"
#include "demo/TsqlSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace kestrova::demo {

namespace {

// ---------------------------------------------------------------- helpers

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// Rounds to cents: 12.3456 becomes 1234.56, rounds to 1235 and comes back as 12.35.
double money(double v) { return std::round(v * 100.0) / 100.0; }
// Rounds to whole hundreds, halves away from zero: 1249 gives 1200, 1250 gives 1300.
double hundreds(double v) { return std::round(v / 100.0) * 100.0; }

// Used for the last day of a department's ending month when its 终止日期 is written.
int daysIn(int year, int month) { return QDate(year, month, 1).daysInMonth(); }

// Dates are written for every document row: formatted into a small buffer
// rather than through a chain of QString::arg.
QString dateTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    // Roll days past the month's end into the next month(s).
    const QDate d = QDate(year, month, 1).addDays(day - 1);
    // "YYYY-MM-DD HH:MM:00" is 19 characters, so 32 bytes leave room; snprintf returns the count
    // actually written, which is what fromLatin1 takes, and only ASCII digits and separators can
    // appear.
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:00", d.year(), d.month(), d.day(), hour,
                                minute);
    return QString::fromLatin1(text, n);
}

// Year and month as six digits, e.g. (2024, 3) gives "202403"; used in document numbers and in the
// rent month column ZJ_CNY.
QString yyyymm(int year, int month)
{
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d%02d", year, month);
    return QString::fromLatin1(text, n);
}

// Indexed by month - 1; the words match the monthly column names of 预算详细, and adjustment lines
// name their month with them.
const char *const monthWords[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                  "七月", "八月", "九月", "十月", "十一月", "十二月"};

// Seeds a fresh Prng from both inputs and keeps only its first output, so the same pair always
// yields the same number; streamFor chains it to fold several keys into one seed.
std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    Prng p(a * 0x9E3779B97F4A7C15ULL ^ (b + 0x632BE59BD9B4E019ULL));
    return p.next();
}

// A stream of its own for every (department, year, month, purpose), so that
// one part of the demo never shifts the random draws of another.
Prng streamFor(quint32 seed, const QString &dept, int year, int month, int purpose)
{
    // Folds in each UTF-16 unit of the code, then year * 100 + month (2024, 3 gives 202403), then
    // the purpose. Callers pass year or month 0 for streams not tied to a month, and
    // rentCollections passes a tenant index as the year; purposes are 1 plans, 2 tenants, 3 rent,
    // 10 claims, 20 plus scheme number allocations, 30 personnel, 40 requisitions, 50 invoices, 60
    // vouchers.
    std::uint64_t h = seed;
    for (QChar c : dept)
        h = mix(h, c.unicode());
    h = mix(h, std::uint64_t(year) * 100 + month);
    return Prng(mix(h, purpose));
}

// ---------------------------------------------------------------- organisation

enum class DeptKind { Company, Functional, Region, Residential, Commercial };

// One department of the organisation chart; departments() fills code, name, kind, parent, size and
// busy positionally, and the Generator constructor sets the end date of one department.
struct Dept {
    QString code;
    QString name;
    DeptKind kind;
    QString parent;
    // Multiplies every monthly budget, document amount and tenant rent of the department; the
    // company and the regions keep 1.0.
    double size = 1.0;
    // Lines per account and month are m_scale * busy; only 010501 sets 2, doubling its claim,
    // requisition and invoice lines.
    int busy = 1;            // document density
    // exists() reads endYear 0 as never ended; otherwise the department lives through endMonth of
    // endYear.
    int endYear = 0;         // 终止日期 year (0: current)
    int endMonth = 0;
    int systemIndex = -1;    // into demoAccountSystems(); -1: no budget
};

// A rent payer of a project; rent is one month's amount, and pattern chooses the schedule built by
// collectionsOf.
struct Tenant {
    QString name;
    QString room;
    QString item;      // ZJ01 shop, ZJ02 office, ZJ03 parking
    QString itemName;
    double rent = 0;
    // Pattern numbers are the case labels of collectionsOf's switch.
    int pattern = 0;   // 0 monthly, 1 monthly often late, 2 quarterly, 3 half-yearly, 4 yearly in advance
};

// A post is coded as its department code followed by a two-digit number, e.g. 010501 and 1 give
// "01050101".
struct Post {
    QString code;
    QString name;
    QString dept;
    QString category;
};

// Word lists for generated names; pick draws one entry uniformly, and personName, tenants and
// invoice payers combine them.
const char *const surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
                                "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
                                "邓", "曹", "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡"};
const char *const givenChars[] = {"伟", "芳", "娜", "秀", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳",
                                  "杰", "娟", "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华", "建",
                                  "文", "辉", "玲", "鹏", "斌", "宇", "浩", "凯", "晨", "欣", "瑞", "婷", "雪",
                                  "琳", "志", "红", "海", "峰", "波", "宁", "亮", "颖", "佳", "倩"};
const char *const companyWords[] = {"鑫源", "恒泰", "华辰", "瑞丰", "金桥", "宏达", "盛世", "天润", "博远", "嘉禾",
                                    "优品", "锦程", "新锐", "同创", "汇通", "安泰", "永盛", "佳美", "众联", "海纳"};
const char *const shopTrades[] = {"餐饮管理有限公司", "便利店", "超市有限公司", "药房连锁有限公司", "教育咨询有限公司",
                                  "美容美发店", "咖啡有限公司", "洗衣服务部", "烘焙坊", "体育用品商行"};
const char *const officeTrades[] = {"科技有限公司", "律师事务所", "投资管理有限公司", "会计师事务所",
                                    "网络技术有限公司", "贸易有限公司", "设计有限公司", "咨询有限公司"};

// The array reference lets N come from the list itself, so the draw covers exactly indices 0 to N
// - 1.
template <std::size_t N>
QString pick(Prng &rng, const char *const (&list)[N])
{
    return s(list[rng.between(0, int(N) - 1)]);
}

// Yields a two- or three-character name: a surname, one given character, and with 70% chance a
// second one.
QString personName(Prng &rng)
{
    QString name = pick(rng, surnames) + pick(rng, givenChars);
    if (rng.chance(0.7))
        name += pick(rng, givenChars);
    return name;
}

// Parent codes encode the tree: the company, functional departments and regions under 01, projects
// under their region. 010608 is listed under 0107, its current parent; organisation() adds the
// older row under 0106.
QList<Dept> departments()
{
    using K = DeptKind;
    QList<Dept> d{
        {s("01"), s("凯思卓物业服务集团有限公司"), K::Company, {}},
        {s("0101"), s("总经理办公室"), K::Functional, s("01"), 0.6},
        {s("0102"), s("财务管理中心"), K::Functional, s("01"), 0.8},
        {s("0103"), s("人力资源部"), K::Functional, s("01"), 0.5},
        {s("0104"), s("工程技术部"), K::Functional, s("01"), 0.7},
        {s("0105"), s("华东区域公司"), K::Region, s("01")},
        {s("010501"), s("锦绣花园项目部"), K::Residential, s("0105"), 1.6, 2},
        {s("010502"), s("滨江国际公寓项目部"), K::Residential, s("0105"), 1.1},
        {s("010503"), s("世纪广场\r\n商业项目部"), K::Commercial, s("0105"), 1.2},
        {s("010504"), s("梧桐苑项目部"), K::Residential, s("0105"), 0.7},
        {s("010505"), s("金融中心写字楼项目部"), K::Commercial, s("0105"), 1.5},
        {s("010506"), s("翠湖山庄项目部"), K::Residential, s("0105"), 0.9},
        {s("010507"), s("东方明珠花园项目部"), K::Residential, s("0105"), 1.0},
        {s("010508"), s("湖畔雅苑项目部"), K::Residential, s("0105"), 0.6},
        {s("010509"), s("云栖谷项目部"), K::Residential, s("0105"), 0.8},
        {s("0106"), s("华南区域公司"), K::Region, s("01")},
        {s("010601"), s("海景湾项目部"), K::Residential, s("0106"), 1.2},
        {s("010602"), s("天河商务中心项目部"), K::Commercial, s("0106"), 1.4},
        {s("010603"), s("紫荆花园项目部"), K::Residential, s("0106"), 0.9},
        {s("010604"), s("南山科技园项目部"), K::Commercial, s("0106"), 1.1},
        {s("010605"), s("碧桂山庄项目部"), K::Residential, s("0106"), 0.8},
        {s("010606"), s("珠江新城公寓项目部"), K::Residential, s("0106"), 1.0},
        {s("010607"), s("荔湾广场项目部"), K::Commercial, s("0106"), 0.9},
        {s("0107"), s("华北区域公司"), K::Region, s("01")},
        {s("010608"), s("滨海新区项目部"), K::Residential, s("0107"), 0.8},
        {s("010701"), s("望京花园项目部"), K::Residential, s("0107"), 1.1},
        {s("010702"), s("国贸写字楼项目部"), K::Commercial, s("0107"), 1.3},
        {s("010703"), s("奥林匹克花园项目部"), K::Residential, s("0107"), 1.0},
        {s("010704"), s("丽泽商务区项目部"), K::Commercial, s("0107"), 1.0},
        {s("010705"), s("通州新城项目部"), K::Residential, s("0107"), 0.7},
        {s("010706"), s("亦庄家园项目部"), K::Residential, s("0107"), 0.8},
        {s("0108"), s("西南区域公司"), K::Region, s("01")},
        {s("010801"), s("锦江花园项目部"), K::Residential, s("0108"), 0.9},
        {s("010802"), s("天府广场项目部"), K::Commercial, s("0108"), 1.2},
        {s("010803"), s("龙湖春江郦城项目部"), K::Residential, s("0108"), 1.0},
        {s("010804"), s("高新科技大厦项目部"), K::Commercial, s("0108"), 1.0},
        {s("010805"), s("滨江御景项目部"), K::Residential, s("0108"), 0.8},
        {s("010806"), s("万象城项目部"), K::Commercial, s("0108"), 1.3},
        {s("010807"), s("金沙湾项目部"), K::Residential, s("0108"), 0.7},
        {s("0109"), s("城市更新拓展部"), K::Functional, s("01"), 0.4},
    };
    // Residential projects use budget system 0, commercial ones system 1, functional departments
    // system 2; the company, the regions and 0109 keep -1, so run() gives them no plans or
    // documents.
    for (Dept &dept : d) {
        switch (dept.kind) {
        case K::Residential:
            dept.systemIndex = 0;
            break;
        case K::Commercial:
            dept.systemIndex = 1;
            break;
        case K::Functional:
            dept.systemIndex = dept.code == s("0109") ? -1 : 2;
            break;
        default:
            break;
        }
    }
    return d;
}

// Only projects get tenants, rent collections and income vouchers, and only they are allocation
// targets.
bool isProject(const Dept &d) { return d.kind == DeptKind::Residential || d.kind == DeptKind::Commercial; }

// Strips the CR LF pair and the 项目部 suffix, so 锦绣花园项目部 becomes 锦绣花园; plan names, room labels and
// addresses start with it.
QString shortName(const Dept &d)
{
    QString n = d.name;
    n.remove(QStringLiteral("\r\n"));
    n.remove(QStringLiteral("项目部"));
    return n;
}

// ---------------------------------------------------------------- generator

class Generator {
public:
    // m_firstYear is the oldest generated year: year 2024 with two history years gives 2022.
    Generator(RowSink &sink, int scale, quint32 seed, int year, int historyYears)
        : m_rows(sink), m_scale(scale), m_seed(seed), m_year(year), m_firstYear(year - historyYears),
          m_systems(demoAccountSystems()), m_depts(departments())
    {
        // The ended department stops at the end of June last year: exists() holds through month 6
        // of year - 1 only.
        for (Dept &d : m_depts)
            if (d.code == s(facts::endedDepartment)) {
                d.endYear = year - 1;
                d.endMonth = 6;
            }
    }

    // Each step reads what the earlier ones built: plans draw rent budgets from m_tenants, and
    // claims and vouchers name the claimants stored by organisation().
    void run()
    {
        organisation();
        accountSystems();
        natureMappings();
        tenants(); // the rent budgets are drawn from the tenants' rents
        // Plans come before the monthly documents, but the documents do not read plan values; they
        // use the accounts' monthlyBase.
        for (int y = m_firstYear; y <= m_year; ++y)
            plans(y);
        rentCollections();
        // Each budgeted department is finished for all years before the next begins, so document
        // IDs are grouped by department.
        for (const Dept &d : m_depts) {
            if (d.systemIndex < 0)
                continue;
            for (int y = m_firstYear; y <= m_year; ++y)
                for (int m = 1; m <= 12; ++m) {
                    // Months after a department's end produce nothing.
                    if (!exists(d, y, m))
                        continue;
                    claims(d, y, m);
                    personnel(d, y, m);
                    requisitions(d, y, m);
                    invoices(d, y, m);
                    if (isProject(d))
                        incomeVouchers(d, y, m);
                }
        }
        // Allocations run last, so their claims take claim IDs after every ordinary claim.
        for (int y = m_firstYear; y <= m_year; ++y)
            for (int m = 1; m <= 12; ++m)
                allocations(y, m);
    }

private:
    // With endYear 2023 and endMonth 6: June 2023 exists, July 2023 and any month of 2024 do not.
    bool exists(const Dept &d, int y, int m) const
    {
        return d.endYear == 0 || y < d.endYear || (y == d.endYear && m <= d.endMonth);
    }
    // Callers must have checked systemIndex >= 0; run() and hasPlan() do so before any call.
    const DemoAccountSystem &systemOf(const Dept &d) const { return m_systems.at(d.systemIndex); }
    // Linear search; the pointer stays valid since m_depts is changed only in the constructor.
    const Dept *dept(const QString &code) const
    {
        for (const Dept &d : m_depts)
            if (d.code == code)
                return &d;
        return nullptr;
    }
    // A plan exists when the department has a system and still exists in January of that year, so
    // the ended department keeps its plan for last year; the no-plan department lacks one only for
    // the current year.
    bool hasPlan(const Dept &d, int y) const
    {
        return d.systemIndex >= 0 && exists(d, y, 1)
            && !(d.code == s(facts::noPlanThisYearDepartment) && y == m_year);
    }

    // ------------------------------------------------------------ people

    void organisation()
    {
        // The category codes match the switch on DeptKind below.
        const QList<std::pair<const char *, const char *>> deptCategories{
            {"01", "集团总部"}, {"02", "职能部门"}, {"03", "区域公司"}, {"04", "住宅物业项目"}, {"05", "商业物业项目"}};
        for (const auto &[code, name] : deptCategories)
            m_rows.add("职能部门类别", {{"部门类别代号", s(code)}, {"部门类别名称", s(name)}});
        const QList<std::pair<const char *, const char *>> postCategories{
            {"01", "高级管理"}, {"02", "财务管理"}, {"03", "项目管理"}, {"04", "工程技术"},
            {"05", "客户服务"}, {"06", "综合行政"}, {"07", "秩序维护"}};
        for (const auto &[code, name] : postCategories)
            m_rows.add("岗位类别", {{"岗位类别编号", s(code)}, {"岗位类别名称", s(name)}});

        // One counter for all hierarchy rows, so their IDs run across departments in m_depts
        // order.
        int hierarchyId = 0;
        for (const Dept &d : m_depts) {
            const char *category = "01";
            switch (d.kind) {
            case DeptKind::Company: category = "01"; break;
            case DeptKind::Functional: category = "02"; break;
            case DeptKind::Region: category = "03"; break;
            case DeptKind::Residential: category = "04"; break;
            case DeptKind::Commercial: category = "05"; break;
            }
            // 成立日期 is fixed; 终止日期 is the last day of the end month, e.g. 2023-06-30, or NULL for a
            // department still running.
            m_rows.add("职能部门new", {{"职能部门编号", d.code}, {"职能部门名称", d.name}, {"职能部门类别代号", s(category)},
                                     {"成立日期", dateTime(2008, 1, 1)},
                                     {"终止日期", d.endYear ? QVariant(dateTime(d.endYear, d.endMonth, daysIn(d.endYear, d.endMonth))) : QVariant()}});
            // Only the company has no parent and so no hierarchy row.
            if (d.parent.isEmpty())
                continue;
            // Two rows: under 0106 until 31 December last year, then under its current parent 0107
            // from 1 January of this year.
            if (d.code == s(facts::movedDepartment)) {
                // Handed over from the southern to the northern region at the turn of this year.
                m_rows.add("上级部门new", {{"ID", ++hierarchyId}, {"职能部门编号", d.code}, {"上级部门编号", s("0106")},
                                         {"起始日期", dateTime(2015, 1, 1)}, {"终止日期", dateTime(m_year - 1, 12, 31)}});
                m_rows.add("上级部门new", {{"ID", ++hierarchyId}, {"职能部门编号", d.code}, {"上级部门编号", d.parent},
                                         {"起始日期", dateTime(m_year, 1, 1)}});
            } else if (d.code == s(facts::unlinkedDepartment)) {
                m_rows.add("上级部门new", {{"ID", ++hierarchyId}, {"职能部门编号", d.code}, {"上级部门编号", d.parent},
                                         {"起始日期", dateTime(2019, 3, 1)}, {"终止日期", dateTime(m_year - 1, 9, 30)}});
            } else {
                m_rows.add("上级部门new", {{"ID", ++hierarchyId}, {"职能部门编号", d.code}, {"上级部门编号", d.parent},
                                         {"起始日期", dateTime(2010, 1, 1)}});
            }
        }

        // Posts of every department.
        QList<Post> posts;
        // Posts are collected first, so employees can be generated for them afterwards.
        auto post = [&](const Dept &d, int n, const char *name, const char *category) {
            posts << Post{d.code + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), s(name), d.code, s(category)};
        };
        // The else branch is reached only by 0109, since every other department is a project,
        // region, the company or one of 0101 to 0104.
        for (const Dept &d : m_depts) {
            if (isProject(d)) {
                post(d, 1, "项目经理", "03");
                post(d, 2, "客服主管", "05");
                post(d, 3, "工程主管", "04");
                post(d, 4, "秩序维护主管", "07");
                post(d, 5, "收费员", "02");
            } else if (d.kind == DeptKind::Region) {
                post(d, 1, "区域总经理", "01");
                post(d, 2, "区域财务主管", "02");
            } else if (d.kind == DeptKind::Company) {
                post(d, 1, "董事长", "01");
            } else if (d.code == s("0101")) {
                post(d, 1, "总经理", "01");
                post(d, 2, "行政主管", "06");
                post(d, 3, "行政专员", "06");
            } else if (d.code == s("0102")) {
                post(d, 1, "财务经理", "02");
                post(d, 2, "会计", "02");
                post(d, 3, "出纳", "02");
                post(d, 4, "预算专员", "02");
            } else if (d.code == s("0103")) {
                post(d, 1, "人力资源经理", "06");
                post(d, 2, "薪酬专员", "06");
            } else if (d.code == s("0104")) {
                post(d, 1, "工程总监", "04");
                post(d, 2, "设备工程师", "04");
            } else {
                post(d, 1, "拓展经理", "03");
            }
        }
        for (const Post &p : posts)
            m_rows.add("岗位信息new", {{"岗位代号", p.code}, {"岗位名称", p.name}, {"职能部门代号", p.dept},
                                     {"岗位类别代号", p.category}});

        // The employees the manual names, then one holder for every other post.
        struct Named {
            const char *no, *name, *sex, *password;
            int leftYearOffset; // 0: still employed; else 离职日期 in (year - offset)
        };
        // A leftYearOffset of 1 gives a 离职日期 of 31 March last year; the employee's post holding
        // below keeps no leave date.
        const Named named[] = {{facts::generalManager, "周国平", "男", facts::generalManagerPassword, 0},
                               {facts::financeManager, "王建华", "男", facts::financeManagerPassword, 0},
                               {facts::projectManager, "李志强", "男", facts::projectManagerPassword, 0},
                               {facts::threePostEmployee, "张丽", "女", facts::threePostEmployeePassword, 0},
                               {facts::postLeftEmployee, "刘洋", "男", facts::postLeftEmployeePassword, 0},
                               {facts::leftCompanyEmployee, "陈静", "女", facts::leftCompanyEmployeePassword, 1},
                               {facts::otherAuditEmployee, "赵敏", "女", facts::otherAuditEmployeePassword, 0}};
        for (const Named &n : named)
            m_rows.add("员工档案", {{"工号", s(n.no)}, {"姓名", s(n.name)}, {"性别", s(n.sex)}, {"帐号密码", s(n.password)},
                                  {"入职日期", dateTime(2012, 4, 1)},
                                  {"离职日期", n.leftYearOffset ? QVariant(dateTime(m_year - n.leftYearOffset, 3, 31)) : QVariant()}});
        int holderId = 0;
        // left defaults to an empty QVariant, so the 离岗日期 is NULL unless a date is passed.
        auto holds = [&](const char *employee, const QString &postCode, bool main, const QVariant &left = {}) {
            m_rows.add("岗位员工new", {{"ID", ++holderId}, {"员工代号", s(employee)}, {"岗位代号", postCode},
                                     {"主要岗位", main ? 1 : 0}, {"上岗日期", dateTime(2015, 7, 1)}, {"离岗日期", left}});
        };
        // The three-post employee holds a main post and two part-time posts; the post-left
        // employee's only holding ends on 31 August last year.
        holds(facts::generalManager, s("010101"), true);
        holds(facts::financeManager, s("010201"), true);
        holds(facts::projectManager, s("01050101"), true);
        holds(facts::threePostEmployee, s("01050202"), true);
        holds(facts::threePostEmployee, s("01050102"), false);
        holds(facts::threePostEmployee, s("010102"), false);
        holds(facts::postLeftEmployee, s("01050303"), true, dateTime(m_year - 1, 8, 31));
        holds(facts::leftCompanyEmployee, s("010202"), true);
        holds(facts::otherAuditEmployee, s("010301"), true);
        // Only the main posts of still-working named holders are listed; the part-time posts and
        // the post left are not, so they also get a generated holder.
        const QStringList takenByNamed{s("010101"), s("010201"), s("01050101"), s("01050202"), s("010202"), s("010301")};

        // A stream of its own for generated employees, apart from the per-department streams.
        Prng rng(mix(m_seed, 0x9e01));
        // Generated 工号 run up from 2001 in post order.
        int next = 2001;
        for (const Post &p : posts) {
            if (takenByNamed.contains(p.code))
                continue;
            const QString no = QString::number(next++);
            m_rows.add("员工档案", {{"工号", no}, {"姓名", personName(rng)}, {"性别", rng.chance(0.5) ? s("男") : s("女")},
                                  {"帐号密码", s(facts::genericPassword)},
                                  {"入职日期", dateTime(2010 + rng.between(0, 12), rng.between(1, 12), rng.between(1, 28))}});
            m_rows.add("岗位员工new", {{"ID", ++holderId}, {"员工代号", no}, {"岗位代号", p.code}, {"主要岗位", 1},
                                     {"上岗日期", dateTime(2016, 1, 1)}});
            // QHash::insert replaces, so each department's claimant is the holder of its last
            // generated post, e.g. a project's 收费员.
            m_claimant.insert(p.dept, no);
        }
        // These two overrides make the named managers file their own departments' claims and
        // vouchers.
        m_claimant.insert(s("010501"), s(facts::projectManager));
        m_claimant.insert(s("0102"), s(facts::financeManager));

        // Special audit rows: two of type Orvanta, the others of further types.
        int auditId = 0;
        auto audit = [&](const char *type, const char *deptCode, const char *postCode) {
            m_rows.add("专项审核权限表", {{"ID", ++auditId}, {"类型", s(type)}, {"部门代号", s(deptCode)}, {"岗位代号", s(postCode)}});
        };
        audit("Orvanta", "0102", "010201");
        audit("Orvanta", "0101", "010101");
        audit("费用审批", "010501", "01050101");
        audit("人事审核", "0103", "010301");
        audit("预算编制", "0102", "010204");
    }

    // ------------------------------------------------------------ budgets

    void accountSystems()
    {
        // Detail IDs run across all three systems; empty kinds and formulas are written as NULL,
        // not as empty text.
        int detailId = 0;
        for (const DemoAccountSystem &system : m_systems) {
            m_rows.add("预算体系索引", {{"ID", system.id}, {"体系编号", system.code}, {"体系名称", system.name}});
            for (const DemoAccount &a : system.accounts)
                m_rows.add("预算体系明细表", {{"ID", ++detailId}, {"体系ID", system.id}, {"序", a.row}, {"明细科目代号", a.code},
                                           {"科目名称", a.name}, {"数据来源", a.kind.isEmpty() ? QVariant() : QVariant(a.kind)},
                                           {"公式", a.formula.isEmpty() ? QVariant() : QVariant(a.formula)}});
        }
    }

    void natureMappings()
    {
        // Each entry maps an income account, a collection nature and a charge item; the account
        // codes are the rent accounts that monthlyBudget recognises.
        const QList<std::array<const char *, 3>> mappings{
            {"400201", "收当年", "ZJ01"}, {"400201", "收当年", "ZJ02"}, {"400201", "押金", "ZJ09"},
            {"400202", "预收当年", "ZJ01"}, {"400202", "预收当年", "ZJ02"},
            {"400203", "收历年", "ZJ01"}, {"400203", "收历年", "ZJ02"},
            {"400204", "预收明年", "ZJ01"}, {"400204", "预收明年", "ZJ02"},
            {"400205", "收当年", "ZJ03"}, {"400205", "预收当年", "ZJ03"}};
        int id = 0;
        for (const auto &m : mappings)
            m_rows.add("收款年月性质对应科目设置", {{"ID", ++id}, {"对应科目代号", s(m[0])}, {"性质", s(m[1])}, {"收费项目代号", s(m[2])}});
    }

    // Sums the monthly rents of a department's tenants with one charge item; a department without
    // tenants gives 0.
    double rentOf(const QString &dept, const QString &item) const
    {
        double total = 0;
        for (const Tenant &t : m_tenants.value(dept))
            if (t.item == item)
                total += t.rent;
        return total;
    }

    // Rent accounts follow the shop and office rents: with shops of 50000 a month, 400201 gets
    // 42500, 400202 6000, 400203 2000, 400204 75000 in December and 0 otherwise, and any other
    // rent account the parking rent. Other accounts scale monthlyBase by size, a season factor and
    // a small random factor, e.g. base 8000, size 1.2, season 1.4, factor 1.0 gives 13440, rounded
    // to 13400.
    double monthlyBudget(const Dept &d, const DemoAccount &a, int month, Prng &rng) const
    {
        if (a.uses & UseRent) {
            const double shops = rentOf(d.code, s("ZJ01")) + rentOf(d.code, s("ZJ02"));
            if (a.code == s("400201"))
                return hundreds(shops * 0.85);
            if (a.code == s("400202"))
                return hundreds(shops * 0.12);
            if (a.code == s("400203"))
                return hundreds(shops * 0.04);
            if (a.code == s("400204"))
                return month == 12 ? hundreds(shops * 1.5) : 0;
            return hundreds(rentOf(d.code, s("ZJ03")));
        }
        // Returns before drawing, so accounts without a base consume no random numbers.
        if (a.monthlyBase == 0)
            return 0;
        if (a.kind == s("代收代付")) // what stays of the money collected once it is paid on
            return hundreds(a.monthlyBase * d.size * 0.2 * rng.between(0.9, 1.1));
        double seasonal = 1.0;
        // Account 500603 runs 1.8 times higher in December, January and February; accounts under
        // 5005 run 1.4 times higher from May to September.
        if (a.code == s("500603") && (month <= 2 || month == 12))
            seasonal = 1.8;
        if (a.code.startsWith(s("5005")) && month >= 5 && month <= 9)
            seasonal = 1.4;
        return hundreds(a.monthlyBase * d.size * seasonal * rng.between(0.95, 1.05));
    }

    // For each department with a plan: one 预算计划 row, monthly budgets of ordinary accounts, formula
    // rows, yearly totals, one 预算详细 row per account, then adjustments.
    void plans(int y)
    {
        for (const Dept &d : m_depts) {
            if (!hasPlan(d, y))
                continue;
            const DemoAccountSystem &system = systemOf(d);
            // Plan numbers read like "YS2024-010501".
            const QString plan = QStringLiteral("YS%1-%2").arg(y).arg(d.code);
            // The reviewed department's current-year plan gets 审核通过 0 and no 审核日期; every other
            // plan is drafted on 20 November and approved on 28 December of the year before.
            const bool underReview = y == m_year && d.code == s(facts::planUnderReviewDepartment);
            m_rows.add("预算计划", {{"计划编号", plan}, {"计划名称", shortName(d) + QStringLiteral("%1年度预算").arg(y)},
                                  {"部门代号", d.code}, {"年度", QString::number(y)}, {"预算体系编号", system.code},
                                  {"审核通过", underReview ? 0 : 1}, {"编制日期", dateTime(y - 1, 11, 20)},
                                  {"审核日期", underReview ? QVariant() : QVariant(dateTime(y - 1, 12, 28))}});

            // Monthly budgets of the ordinary accounts, then the formula rows over them.
            Prng rng = streamFor(m_seed, d.code, y, 0, 1);
            // months holds a 12 by n grid, one row per month and one column per account, all zero
            // until filled.
            const int n = system.accounts.size();
            QVector<QVector<double>> months(12, QVector<double>(n, 0.0));
            QVector<double> annual(n, 0.0);
            // Formula rows are left at zero here and filled by settleFormulas; each ordinary
            // account draws its twelve months in turn.
            for (int i = 0; i < n; ++i) {
                const DemoAccount &a = system.accounts.at(i);
                if (!a.formula.isEmpty())
                    continue;
                for (int m = 0; m < 12; ++m)
                    months[m][i] = monthlyBudget(d, a, m + 1, rng);
            }
            // Each month's formula rows are evaluated over that month's ordinary values.
            for (int m = 0; m < 12; ++m)
                settleFormulas(system, months[m]);
            // The yearly total is rounded to cents after each month is added.
            for (int i = 0; i < n; ++i)
                for (int m = 0; m < 12; ++m)
                    annual[i] = money(annual[i] + months[m][i]);
            for (int i = 0; i < n; ++i) {
                const DemoAccount &a = system.accounts.at(i);
                // Rows with neither kind nor formula are statistical: size 1.5 gives an area of
                // 180000, a headcount of round(67.5) = 68 and 2700 households; other statistical
                // rows get round(92 + 6 * unit()).
                if (a.formula.isEmpty() && a.kind.isEmpty()) {
                    // Statistical rows carry a yearly figure only.
                    annual[i] = a.name.contains(s("面积")) ? hundreds(120000 * d.size)
                              : a.name.contains(s("人数")) ? std::round(45 * d.size)
                              : a.name.contains(s("户数")) ? std::round(1800 * d.size)
                                                            : std::round(92 + 6 * rng.unit());
                }
                // The months grid is passed whole; addBudgetDetail takes column i from it.
                addBudgetDetail(plan, a, annual[i], months, i);
            }

            // Approved adjustments (and one refused) of the year's budget.
            adjustments(d, y, plan, system, months, rng);
        }
    }

    // Sweeps until no formula row changes, at most one sweep per account, so chains settle: if row
    // 2 is R4E*2 and row 4 is R1E+R3E, sweep 1 fills row 4, sweep 2 fixes row 2, sweep 3 changes
    // nothing and stops. Rows whose formula fails to evaluate keep their value.
    void settleFormulas(const DemoAccountSystem &system, QVector<double> &values) const
    {
        for (int sweep = 0; sweep < values.size(); ++sweep) {
            bool changed = false;
            for (int i = 0; i < values.size(); ++i) {
                const QString &f = system.accounts.at(i).formula;
                double v = 0;
                if (!f.isEmpty() && evaluateRowFormula(f, values, &v)) {
                    // Rounding to cents before comparing lets a settled row compare equal on the
                    // next sweep.
                    v = money(v);
                    if (v != values[i]) {
                        values[i] = v;
                        changed = true;
                    }
                }
            }
            if (!changed)
                break;
        }
    }

    // One 预算详细 row per account; m_budgetDetailId runs across all plans.
    void addBudgetDetail(const QString &plan, const DemoAccount &a, double annual, const QVector<QVector<double>> &months, int i)
    {
        // Statistical rows store NULL in every month column and only the yearly figure.
        auto month = [&](int m) { return a.kind.isEmpty() && a.formula.isEmpty() ? QVariant() : QVariant(months[m][i]); };
        m_rows.add("预算详细", {{"ID", ++m_budgetDetailId}, {"计划编号", plan}, {"序", a.row}, {"科目代码", a.code},
                              {"数据来源", a.kind.isEmpty() ? QVariant() : QVariant(a.kind)},
                              {"公式", a.formula.isEmpty() ? QVariant() : QVariant(a.formula)},
                              {"年度预算总额", annual},
                              {"一月", month(0)}, {"二月", month(1)}, {"三月", month(2)}, {"四月", month(3)},
                              {"五月", month(4)}, {"六月", month(5)}, {"七月", month(6)}, {"八月", month(7)},
                              {"九月", month(8)}, {"十月", month(9)}, {"十一月", month(10)}, {"十二月", month(11)}});
    }

    // Draws from the plan's stream after the budgets, so its draws depend on how many the budgets
    // took.
    void adjustments(const Dept &d, int y, const QString &plan, const DemoAccountSystem &system,
                     const QVector<QVector<double>> &months, Prng &rng)
    {
        const bool busiest = d.code == s(facts::busiestDepartment);
        // The busiest project always gets two forms, the second refused; every other plan gets one
        // form with probability one half.
        const int forms = busiest ? 2 : (rng.chance(0.5) ? 1 : 0);
        // Only ordinary 支出预算 accounts can be adjusted; a line may pick the same account twice.
        QList<int> expenseRows;
        for (int i = 0; i < system.accounts.size(); ++i)
            if (system.accounts.at(i).formula.isEmpty() && system.accounts.at(i).kind == s("支出预算"))
                expenseRows << i;
        for (int f = 0; f < forms; ++f) {
            const bool approved = !(busiest && f == 1);
            // Applied on day 1 to 10 and decided on day 12 to 20 of one month between March and
            // October.
            const int month = rng.between(3, 10);
            const int id = ++m_adjustmentId;
            m_rows.add("预算调整审批单", {{"ID", id}, {"调整单编号", QStringLiteral("TZ%1-%2-%3").arg(y).arg(d.code).arg(f + 1)},
                                        {"预算计划编号", plan}, {"部门代号", d.code},
                                        {"调整原因", approved ? s("设备老化维修支出增加") : s("申请追加活动经费（未获批准）")},
                                        {"申请日期", dateTime(y, month, rng.between(1, 10))}, {"是否通过", approved ? 1 : 0},
                                        {"审批日期", dateTime(y, month, rng.between(12, 20))}});
            // Each line proposes the old month's budget times 1.1 to 1.3 plus 500, in hundreds:
            // 8000 at 1.2 gives 10100.
            const int lines = rng.between(2, 3);
            for (int l = 0; l < lines; ++l) {
                const int row = expenseRows.at(rng.between(0, int(expenseRows.size()) - 1));
                const double before = months[month - 1][row];
                m_rows.add("预算调整详细", {{"ID", ++m_adjustmentLineId}, {"预算调整ID", id},
                                          {"科目代码", system.accounts.at(row).code}, {"月份", s(monthWords[month - 1])},
                                          {"原预算金额", before}, {"拟调整预算额", hundreds(before * rng.between(1.1, 1.3) + 500)}});
            }
        }
    }

    // ------------------------------------------------------------ rent

    void tenants()
    {
        // Tenants use a stream with year and month 0, so they are the same for every year of the
        // history.
        for (const Dept &d : m_depts) {
            if (!isProject(d))
                continue;
            Prng rng = streamFor(m_seed, d.code, 0, 0, 2);
            // A larger scale brings more, smaller tenants: the totals stay alike.
            QList<Tenant> list;
            const bool commercial = d.kind == DeptKind::Commercial;
            // Each copy adds three shops, four offices in a commercial project and one parking
            // tenant, with rents divided by m_scale: size 1.5 at scale 2 puts shop rents between
            // 9000 and 33750.
            for (int copy = 0; copy < m_scale; ++copy) {
                for (int i = 0; i < 3; ++i) {
                    Tenant t;
                    t.name = pick(rng, companyWords) + pick(rng, shopTrades);
                    t.room = QStringLiteral("%1商铺%2-%3").arg(shortName(d)).arg(rng.between(1, 3)).arg(100 + rng.between(1, 30));
                    t.item = s("ZJ01");
                    t.itemName = s("商铺租金");
                    t.rent = hundreds(rng.between(12000.0, 45000.0) * d.size / m_scale);
                    // The first three shops of a project pay monthly, monthly with
                    // arrears, and a year in advance, so every collection nature
                    // shows in every project; later ones choose freely.
                    static const int firstPatterns[] = {0, 1, 4};
                    t.pattern = copy == 0 ? firstPatterns[i] : rng.between(0, 4);
                    list << t;
                }
                if (commercial)
                    for (int i = 0; i < 4; ++i) {
                        Tenant t;
                        t.name = pick(rng, companyWords) + pick(rng, officeTrades);
                        t.room = QStringLiteral("%1写字楼%2层%3室").arg(shortName(d)).arg(rng.between(5, 32)).arg(rng.between(1, 12), 2, 10, QLatin1Char('0'));
                        t.item = s("ZJ02");
                        t.itemName = s("写字楼租金");
                        t.rent = hundreds(rng.between(20000.0, 80000.0) * d.size / m_scale);
                        // Offices never pay on pattern 0; they draw patterns 1 to 4.
                        t.pattern = rng.between(1, 4);
                        list << t;
                    }
                Tenant parking;
                parking.name = pick(rng, companyWords) + s("停车管理有限公司");
                parking.room = shortName(d) + s("地下车库");
                parking.item = s("ZJ03");
                parking.itemName = s("车位租金");
                parking.rent = hundreds(rng.between(3000.0, 9000.0) * d.size / m_scale);
                // Parking always pays quarterly.
                parking.pattern = 2;
                list << parking;
            }
            m_tenants.insert(d.code, list);
        }
    }

    // One payment: its date and the rent months it pays for.
    struct Collection {
        int year, month, day;
        QList<std::pair<int, int>> covered; // (year, month) of each rent month paid
    };

    // Lists a tenant's payments from the year before the first year through the current year,
    // dated by pattern; rentCollections drops those dated after the current year.
    QList<Collection> collectionsOf(const Tenant &t, Prng &rng) const
    {
        QList<Collection> out;
        // Covered months roll over the year: from November with count 3 they are November,
        // December and January of the next year.
        auto add = [&](int y, int m, int day, int fromY, int fromM, int count) {
            Collection c{y, m, day, {}};
            for (int k = 0; k < count; ++k) {
                int cm = fromM + k, cy = fromY;
                while (cm > 12) {
                    cm -= 12;
                    ++cy;
                }
                c.covered << std::make_pair(cy, cm);
            }
            out << c;
        };
        // Starting a year early lets December advance payments cover the first year; the monthly
        // and quarterly patterns skip that year.
        for (int y = m_firstYear - 1; y <= m_year; ++y) {
            switch (t.pattern) {
            case 0:
            case 1:
                if (y < m_firstYear)
                    break;
                for (int m = 1; m <= 12; ++m) {
                    // In earlier years a pattern-1 tenant pays December in January, and October
                    // with November together in March; in the current year and otherwise it pays
                    // one month late with chance 25%.
                    if (t.pattern == 1 && m == 12 && y < m_year) {
                        add(y + 1, 1, rng.between(6, 20), y, 12, 1); // December paid in January: an earlier year's rent
                    } else if (t.pattern == 1 && (m == 10 || m == 11) && y < m_year) {
                        if (m == 10)
                            add(y + 1, 3, rng.between(10, 25), y, 10, 2); // arrears settled in March
                    } else if (t.pattern == 1 && rng.chance(0.25) && m < 12) {
                        add(y, m + 1, rng.between(8, 20), y, m, 1);
                    } else {
                        add(y, m, rng.between(3, 10), y, m, 1);
                    }
                }
                break;
            case 2:
                if (y < m_firstYear)
                    break;
                // Quarterly payments fall in January, April, July and October, each covering three
                // months.
                for (int q = 0; q < 4; ++q)
                    add(y, q * 3 + 1, rng.between(1, 10), y, q * 3 + 1, 3);
                break;
            case 3:
                // Half-yearly: December pays January to June of the next year, June pays July to
                // December of the same year.
                add(y, 12, rng.between(15, 28), y + 1, 1, 6);   // first half of next year, paid in December
                if (y >= m_firstYear)
                    add(y, 6, rng.between(18, 28), y, 7, 6);    // second half paid in June
                break;
            case 4:
                // A December payment in the current year covers next year's months and is still
                // written, since only its payment date is checked.
                add(y, 12, rng.between(10, 25), y + 1, 1, 12);  // the whole next year paid in December
                break;
            }
        }
        // Payments are sorted by date; the sort is stable so equal dates keep their order, and all
        // random draws were already taken in generation order.
        std::stable_sort(out.begin(), out.end(), [](const Collection &a, const Collection &b) {
            return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
        });
        return out;
    }

    // Pre-increments, so the first number is "10000001"; the counter runs across all departments.
    QString nextInvoiceNumber() { return QStringLiteral("%1").arg(++m_invoiceNumber, 8, 10, QLatin1Char('0')); }
    // One receipt book per department and half-year: "RK2024-010501-1" for January to June, "-2"
    // for July to December.
    QString bookOf(const Dept &d, int y, int m) const
    {
        return QStringLiteral("RK%1-%2-%3").arg(y).arg(d.code).arg(m <= 6 ? 1 : 2);
    }
    // The running part never restarts, so a voucher's number does not count within its month.
    QString receiptVoucher(int y, int m) { return QStringLiteral("SK%1-%2").arg(yyyymm(y, m)).arg(++m_receiptNumber, 5, 10, QLatin1Char('0')); }

    // One invoice line; amount includes tax at rate, and nonRoutine sets 非日常.
    struct InvoiceLine {
        QString item, itemName, account;
        double amount;
        double rate;
        bool nonRoutine;
    };

    // One invoice header with its lines; returns the invoice's ID.
    int addInvoice(const Dept &d, int y, int m, int day, const QString &number, const QString &address, const QString &payer,
                   bool withVoucher, bool voided, const QList<InvoiceLine> &lines)
    {
        // The header's time comes from the day: day 13 gives 9 + 5 = 14 hours and 91 % 60 = 31
        // minutes.
        const int id = ++m_invoiceId;
        const QString book = bookOf(d, y, m);
        // receiptVoucher runs only when withVoucher holds, so invoices without a voucher take no
        // voucher number; a voided date two days on may roll into the next month.
        m_rows.add("票据", {{"ID", id}, {"票据编号", number}, {"入库单编号", book}, {"开票部门编号", d.code},
                          {"收款凭证编号", withVoucher ? QVariant(receiptVoucher(y, m)) : QVariant()},
                          {"收款日期", dateTime(y, m, day, 9 + day % 8, (day * 7) % 60)},
                          {"作废日期", voided ? QVariant(dateTime(y, m, day + 2, 16, 30)) : QVariant()},
                          {"地址", address}, {"付款人", payer}});
        // Tax is taken out of the tax-inclusive amount: 1090 at 0.09 gives 90.
        for (const InvoiceLine &l : lines)
            m_rows.add("票据开票数据", {{"ID", ++m_invoiceLineId}, {"票据id", id}, {"票据编号", number}, {"入库单编号", book},
                                      {"项目", l.itemName}, {"收费项目代号", l.item}, {"科目代号", l.account},
                                      {"金额", money(l.amount)}, {"税额", money(l.amount * l.rate / (1 + l.rate))},
                                      {"税率", l.rate}, {"应税科目", s("22210102")}, {"非日常", l.nonRoutine ? 1 : 0}});
        return id;
    }

    // Writes one invoice per payment and one WYZJ row per rent month it covers.
    void rentCollections()
    {
        for (const Dept &d : m_depts) {
            if (!isProject(d))
                continue;
            const QList<Tenant> list = m_tenants.value(d.code);
            for (int ti = 0; ti < list.size(); ++ti) {
                const Tenant &t = list.at(ti);
                // The tenant index stands in the year slot, giving every tenant a stream of its
                // own.
                Prng rng = streamFor(m_seed, d.code, ti, 0, 3);
                for (const Collection &c : collectionsOf(t, rng)) {
                    // Payments dated in the December before the first year are kept, so advance
                    // payments covering the first year appear.
                    if (!exists(d, c.year, c.month) || c.year > m_year)
                        continue;
                    // The first shop of every project shows each special case once a year.
                    const bool first = ti == 0;
                    // The first shop always pays on pattern 0, one payment a month, so its March
                    // invoice is voided and its May one lacks a voucher every year; others draw 2%
                    // and 3%.
                    const bool voided = (first && c.month == 3) || rng.chance(0.02);
                    const bool withoutVoucher = (first && c.month == 5) || rng.chance(0.03);
                    const QString number = nextInvoiceNumber();
                    // Parking rent is booked to 400205, shop and office rent to 400201.
                    const QString account = t.item == s("ZJ03") ? s("400205") : s("400201");
                    // One invoice for all covered months: 20000 a month over six months gives
                    // 120000.
                    const double total = t.rent * c.covered.size();
                    addInvoice(d, c.year, c.month, c.day, number, t.room, t.name, !withoutVoucher, voided,
                               {{t.item, t.itemName, account, total, 0.09, false}});
                    // The WYZJ rows keep the monthly rent and the rent month, e.g. "202501" for
                    // January paid the December before.
                    for (int k = 0; k < c.covered.size(); ++k) {
                        const auto [cy, cm] = c.covered.at(k);
                        // The first shop's June and August payments mark their first covered month
                        // as carried and adjusted; any row may be marked with chance 1%.
                        const bool carried = (first && c.month == 6 && k == 0) || rng.chance(0.01);
                        const bool adjusted = (first && c.month == 8 && k == 0) || rng.chance(0.01);
                        m_rows.add("WYZJ", {{"ID", ++m_rentId}, {"发票号码", number}, {"票据入库单编号", bookOf(d, c.year, c.month)},
                                            {"ZJ_LX", t.item}, {"ZJ_CNY", yyyymm(cy, cm)}, {"ZJ_JE", t.rent},
                                            {"ZJ_SKRQ", dateTime(c.year, c.month, c.day, 10, 15)},
                                            {"ZJ_Jzrq", carried ? QVariant(dateTime(c.year, c.month, 28)) : QVariant()},
                                            {"ZJ_TZRQ", adjusted ? QVariant(dateTime(c.year, c.month, 27)) : QVariant()},
                                            {"ZJ_FH", t.room}, {"ZJ_KH", t.name}});
                    }
                }
            }
        }
    }

    // ------------------------------------------------------------ documents

    QList<const DemoAccount *> accountsWith(const Dept &d, unsigned use) const
    {
        QList<const DemoAccount *> out;
        for (const DemoAccount &a : systemOf(d).accounts)
            if (a.formula.isEmpty() && (a.uses & use))
                out << &a;
        return out;
    }

    // Departments with no generated post fall back to the finance manager.
    QString claimant(const Dept &d) const { return m_claimant.value(d.code, s(facts::financeManager)); }

    // Every case but Normal changes one field of the claim written by addClaim.
    enum ClaimCase { Normal, NoWorkflow, Unpaid, Voided, Returned, Rejected, ApprovedUndated, Loan, OffBudget };

    struct ClaimLine {
        QString account;
        double amount;
        QString summary;
    };

    // Claim numbers join the month and the global claim ID, e.g. "BX202403-000123"; the day filed
    // is 1 to 16, approval 1 to 3 days later and payment 1 to 5 days after that, so at most day
    // 24.
    int addClaim(const Dept &d, int y, int m, ClaimCase kase, const QString &claimType, const QList<ClaimLine> &lines,
                 Prng &rng, const QString &reason, QString *numberOut = nullptr, int payMonthShift = 0)
    {
        const int id = ++m_claimId;
        const QString number = QStringLiteral("BX%1-%2").arg(yyyymm(y, m)).arg(id, 6, 10, QLatin1Char('0'));
        if (numberOut)
            *numberOut = number;
        const int filed = rng.between(1, 16);
        const int approvedDay = filed + rng.between(1, 3);
        const int paidDay = approvedDay + rng.between(1, 5);
        // NoWorkflow and Rejected clear 审批通过; NoWorkflow and ApprovedUndated leave 审批日期 empty.
        const bool approvalFlag = !(kase == NoWorkflow || kase == Rejected);
        const bool approvalDated = !(kase == NoWorkflow || kase == ApprovedUndated);
        // Unpaid claims and generated allocation claims get no payment date.
        const bool paid = !(kase == Unpaid || claimType == s("分摊自动生成"));
        QString payment;
        if (paid) {
            // A shift moves payment to a later month, day 3 to 9: November with shift 1 is paid in
            // December, December in January of the next year.
            int py = y, pm = m + payMonthShift;
            if (pm > 12) {
                pm -= 12;
                ++py;
            }
            payment = dateTime(py, pm, payMonthShift ? rng.between(3, 9) : paidDay, 14, rng.between(0, 59));
        }
        QString expenseType = s("日常报销");
        if (kase == Loan)
            expenseType = s("向公司借款");
        else if (kase == OffBudget)
            expenseType = s("非预算");
        m_rows.add("报销单表", {{"报销单ID", id}, {"报销单编号", number}, {"部门代号", d.code}, {"报销人", claimant(d)},
                              {"报销日期", dateTime(y, m, filed, 10, 0)}, {"报销类型", expenseType}, {"报销单类型", claimType},
                              {"审批通过", approvalFlag ? 1 : 0},
                              {"审批日期", approvalDated ? QVariant(dateTime(y, m, approvedDay, 17, 0)) : QVariant()},
                              {"财务支付确认日期", payment.isEmpty() ? QVariant() : QVariant(payment)},
                              {"出纳退回", kase == Returned ? 1 : 0},
                              {"作废日期", kase == Voided ? QVariant(dateTime(y, m, approvedDay + 1, 11, 0)) : QVariant()},
                              {"事由", reason}});
        for (const ClaimLine &l : lines)
            m_rows.add("报销单明细", {{"ID", ++m_claimLineId}, {"报销单ID", id}, {"科目代号", l.account},
                                    {"金额", money(l.amount)}, {"摘要", l.summary}});
        return id;
    }

    // Appends a usual supplier for matching account prefixes; a prefix whose 70% draw fails lets
    // later prefixes try.
    QString lineSummary(const DemoAccount &a, int y, int m, Prng &rng) const
    {
        // The supplier that an account's payments usually go to.
        static const QList<std::pair<const char *, const char *>> suppliers{
            {"500202", "恒泰电梯工程有限公司"}, {"500203", "华辰消防工程有限公司"}, {"5003", "洁美保洁服务有限公司"},
            {"5004", "金盾保安服务有限公司"}, {"5005", "绿源园林工程有限公司"}, {"500601", "市供电公司"},
            {"500602", "市自来水公司"}, {"500603", "港华燃气有限公司"}, {"600101", "市自来水公司"},
            {"600102", "市供电公司"}, {"600103", "港华燃气有限公司"}, {"600104", "广电网络有限公司"},
            {"500702", "中国电信"}, {"660208", "宏达置业有限公司"}};
        QString text = QStringLiteral("%1年%2月%3").arg(y).arg(m).arg(a.name);
        for (const auto &[prefix, supplier] : suppliers)
            if (a.code.startsWith(s(prefix)) && rng.chance(0.7))
                return text + QStringLiteral("（%1）").arg(s(supplier));
        return text;
    }

    void claims(const Dept &d, int y, int m)
    {
        // Lines are gathered first, then shuffled and bundled into claims.
        Prng rng = streamFor(m_seed, d.code, y, m, 10);
        QList<ClaimLine> pending;
        for (const DemoAccount *a : accountsWith(d, UseClaims)) {
            // Accounts with a base of at least 10000 are claimed in 95% of months, the others in
            // 80%.
            if (!rng.chance(a->monthlyBase >= 10000 ? 0.95 : 0.8))
                continue;
            const double share = a->kind == s("代收代付") ? rng.between(0.88, 0.98) : rng.between(0.75, 1.2);
            // Allocation targets claim half: base 20000, size 1.6, share 1.0 gives 16000, split at
            // busy 2 and scale 1 into two lines of about 8000.
            const double total = a->monthlyBase * d.size * share * (a->uses & UseAllocation ? 0.5 : 1.0);
            const int parts = m_scale * d.busy;
            for (int p = 0; p < parts; ++p)
                pending << ClaimLine{a->code, money(total / parts * rng.between(0.9, 1.1)), lineSummary(*a, y, m, rng)};
        }
        // Shuffle deterministically, then bundle one to three lines per claim.
        for (qsizetype i = pending.size() - 1; i > 0; --i)
            std::swap(pending[i], pending[rng.between(0, int(i))]);
        // The month's second claim takes case (m + y) % 8, so the special cases take turns: March
        // 2024 gives 2027 % 8 = 3, Rejected.
        static const ClaimCase special[] = {Unpaid, Voided, Returned, Rejected, ApprovedUndated, Loan, OffBudget, NoWorkflow};
        int index = 0;
        for (qsizetype start = 0; start < pending.size(); ++index) {
            // Takes one to three lines, never more than remain; no lines means no claims.
            const int count = std::min<int>(rng.between(1, 3), int(pending.size() - start));
            ClaimCase kase = Normal;
            if (index == 1)
                kase = special[(m + y) % 8];
            else if (rng.chance(0.06))
                kase = special[rng.between(0, 7)];
            addClaim(d, y, m, kase, s("普通报销"), pending.mid(start, count), rng,
                     QStringLiteral("%1月日常费用报销").arg(m));
            start += count;
        }
    }

    void allocations(int y, int m)
    {
        // payer pays on payerAccount; each target gets a claim on targetAccount; share scales the
        // target's base, and due says whether the scheme runs this month.
        struct Scheme {
            const char *payer, *payerAccount, *targetAccount, *title;
            double share;
            bool due;
        };
        // Elevators every month, fire systems in even months, both insurances in January, April,
        // July and October.
        const Scheme schemes[] = {
            {"0104", "660501", "500202", "电梯年度维保合同款", 0.5, true},
            {"0104", "660501", "500203", "消防设施统一维保", 0.5, m % 2 == 0},
            {"0102", "660502", "500802", "财产一切险保费", 3.0, m % 3 == 1},
            {"0102", "660502", "500801", "公众责任险保费", 1.5, m % 3 == 1},
        };
        int schemeNo = 0;
        for (const Scheme &sc : schemes) {
            ++schemeNo;
            if (!sc.due)
                continue;
            const Dept *payer = dept(s(sc.payer));
            QList<const Dept *> targets;
            // Targets are projects with a plan this year that exist this month.
            for (const Dept &d : m_depts)
                if (isProject(d) && hasPlan(d, y) && exists(d, y, m))
                    targets << &d;
            Prng rng = streamFor(m_seed, s(sc.payer), y, m, 20 + schemeNo);
            // The busiest project always takes part; five others in turn.
            QList<const Dept *> chosen;
            for (const Dept *t : targets)
                if (t->code == s(facts::busiestDepartment))
                    chosen << t;
            // Picks rotate by month and scheme: with 20 targets, scheme 1 in March takes indices
            // 16, 17, 18, 19 and 0; repeats are skipped, so fewer than six may be chosen.
            for (int k = 0; k < 5 && !targets.isEmpty(); ++k) {
                const Dept *t = targets.at((m * 5 + k + schemeNo) % targets.size());
                if (!chosen.contains(t))
                    chosen << t;
            }
            for (int copy = 0; copy < m_scale; ++copy) {
                QList<std::pair<const Dept *, double>> shares;
                double total = 0;
                for (const Dept *t : chosen) {
                    const DemoAccount *a = systemOf(*t).find(s(sc.targetAccount));
                    // Shares divide by m_scale, so one allocation per copy keeps the yearly total
                    // alike at any scale.
                    const double amount = money(a->monthlyBase * t->size * sc.share * rng.between(0.9, 1.1) / m_scale);
                    shares << std::make_pair(t, amount);
                    total += amount;
                }
                // February's elevator contract was voided; November's is paid only in December.
                const bool voided = schemeNo == 1 && m == 2;
                const int shift = schemeNo == 1 && m == 11 ? 1 : 0;
                const QString title = QStringLiteral("%1年%2月%3").arg(y).arg(m).arg(s(sc.title));
                // The payer's claim carries the sum of the shares on one line.
                const int allocatingId = addClaim(*payer, y, m, voided ? Voided : Normal, s("分摊"),
                                                  {{s(sc.payerAccount), total, title}}, rng, title + s("（分摊）"),
                                                  nullptr, shift);
                // Numbers read like "FT202403-1-1": month, scheme, copy.
                const QString allocation = QStringLiteral("FT%1-%2-%3").arg(yyyymm(y, m)).arg(schemeNo).arg(copy + 1);
                m_rows.add("分摊单表", {{"ID", ++m_allocationId}, {"分摊单编号", allocation}, {"报销单id", allocatingId},
                                      {"分摊日期", dateTime(y, m, 20)}, {"分摊说明", title}});
                for (int k = 0; k < shares.size(); ++k) {
                    const auto [t, amount] = shares.at(k);
                    QString generated;
                    // In May the cashier sends one generated claim back.
                    const ClaimCase kase = (m == 5 && k == shares.size() - 1) ? Returned : Normal;
                    // The generated claim's number comes back through the out parameter for the
                    // detail row.
                    addClaim(*t, y, m, kase, s("分摊自动生成"), {{s(sc.targetAccount), amount, title + s("（分摊）")}}, rng,
                             title + s("分摊"), &generated);
                    m_rows.add("分摊单明细表", {{"ID", ++m_allocationLineId}, {"分摊单编号", allocation},
                                              {"报销单编号", generated}, {"部门代号", t->code}, {"金额", amount}});
                }
            }
        }
    }

    // Each personnel account's monthly total is split into m_scale equal rows, dated the 15th for
    // insurance accounts and the 25th otherwise.
    void personnel(const Dept &d, int y, int m)
    {
        Prng rng = streamFor(m_seed, d.code, y, m, 30);
        const QList<const DemoAccount *> accounts = accountsWith(d, UsePersonnel);
        for (const DemoAccount *a : accounts) {
            const double total = a->monthlyBase * d.size * rng.between(0.96, 1.04);
            for (int p = 0; p < m_scale; ++p)
                m_rows.add("人事费用", {{"ID", ++m_personnelId}, {"预算部门", d.code}, {"预算科目", a->code},
                                      {"日期", dateTime(y, m, a->name.contains(s("保险")) ? 15 : 25)},
                                      {"金额", money(total / m_scale)},
                                      {"项目", QStringLiteral("%1年%2月%3").arg(y).arg(m).arg(a->name)}, {"预算", 1}});
        }
        // Quarter-end months add one off-budget row of 3000 plus up to 6000 on the first personnel
        // account, with 预算 0.
        if (m % 3 == 0 && !accounts.isEmpty())
            m_rows.add("人事费用", {{"ID", ++m_personnelId}, {"预算部门", d.code}, {"预算科目", accounts.first()->code},
                                  {"日期", dateTime(y, m, 28)}, {"金额", money(3000 + 6000 * rng.unit())},
                                  {"项目", QStringLiteral("%1年%2月临时用工劳务费（预算外）").arg(y).arg(m)}, {"预算", 0}});
    }

    // Each material account gets requisitions in 80% of months, split into m_scale * busy rows.
    void requisitions(const Dept &d, int y, int m)
    {
        static const char *const purposes[] = {"公共区域灯具更换", "保洁用品补充", "水泵房配件更换", "办公耗材领用",
                                               "消防器材补充", "门禁读卡器更换", "绿化工具更新", "雨季防汛物资"};
        Prng rng = streamFor(m_seed, d.code, y, m, 40);
        int index = 0;
        for (const DemoAccount *a : accountsWith(d, UseMaterial)) {
            if (!rng.chance(0.8))
                continue;
            const int parts = m_scale * d.busy;
            for (int p = 0; p < parts; ++p, ++index) {
                const int submitted = rng.between(3, 25);
                // Every quarter's last month shows a requisition taken at the end of the month before.
                const bool early = index == 0 && m % 3 == 0;
                // Day 1 minus 2 to 4 rolls back into the previous month's last days; otherwise the
                // taking date is 0 to 2 days before submission, but not before the 1st.
                const QString taken = early ? dateTime(y, m, 1 - rng.between(2, 4))
                                            : dateTime(y, m, std::max(1, submitted - rng.between(0, 2)));
                // The braced list is evaluated in order, so the number uses the ID just
                // incremented.
                m_rows.add("KC领用单", {{"ID", ++m_requisitionId},
                                       {"领用单编号", QStringLiteral("LY%1-%2").arg(yyyymm(y, m)).arg(m_requisitionId, 6, 10, QLatin1Char('0'))},
                                       {"部门编号", d.code}, {"科目代号", a->code},
                                       {"金额", money(a->monthlyBase * d.size * rng.between(0.6, 1.3) / parts)},
                                       {"领用用途", shortName(d) + pick(rng, purposes)}, {"领用日期", taken},
                                       {"提交日期", dateTime(y, m, early ? rng.between(2, 4) : submitted, 15, 0)},
                                       {"预算", rng.chance(0.05) ? 0 : 1}});
            }
        }
    }

    // Expense accounts get invoices in 30% of months at 5% of the base; non-routine accounts in
    // half the months; others at 85% to 110% of the base.
    void invoices(const Dept &d, int y, int m)
    {
        Prng rng = streamFor(m_seed, d.code, y, m, 50);
        int index = 0;
        for (const DemoAccount *a : accountsWith(d, UseInvoices)) {
            const bool expense = a->kind == s("支出预算");
            if (expense && !rng.chance(0.3))
                continue;
            if ((a->uses & UseNonRoutine) && !rng.chance(0.5))
                continue;
            const double total = a->monthlyBase * d.size * (expense ? 0.05 : rng.between(0.85, 1.1));
            const int parts = m_scale * d.busy;
            for (int p = 0; p < parts; ++p, ++index) {
                // The month's first invoice is voided in April and has no voucher in September;
                // any other is voided with chance 2% and lacks a voucher with chance 3%.
                const bool voided = (index == 0 && m == 4) || rng.chance(0.02);
                const bool withoutVoucher = (index == 0 && m == 9) || rng.chance(0.03);
                // Projects bill residents with a flat address, e.g. building 3, unit 2, room 1203;
                // head-office departments bill companies at their own name.
                const QString payer = isProject(d) ? personName(rng) : pick(rng, companyWords) + pick(rng, officeTrades);
                const QString address = isProject(d)
                    ? QStringLiteral("%1%2栋%3单元%4").arg(shortName(d)).arg(rng.between(1, 18)).arg(rng.between(1, 4)).arg(rng.between(1, 30) * 100 + rng.between(1, 4))
                    : shortName(d);
                addInvoice(d, y, m, rng.between(1, 28), nextInvoiceNumber(), address, payer, !withoutVoucher, voided,
                           {{a->chargeItem, a->itemName, a->code, total / parts * rng.between(0.9, 1.1),
                             a->kind == s("代收代付") ? 0.0 : 0.06,
                             (a->uses & UseNonRoutine) != 0}});
            }
        }
        // Now and then a tenant pays a non-routine charge booked to the rent account.
        if (isProject(d) && (rng.chance(0.15) || (m == 10 && y == m_year))) {
            // The first tenant of a project is always a shop of the first copy; the October
            // invoice of the current year appears in every project.
            const Tenant t = m_tenants.value(d.code).first();
            addInvoice(d, y, m, rng.between(10, 28), nextInvoiceNumber(), t.room, t.name, true, false,
                       {{s("WY98"), s("租赁违约金"), s("400201"), hundreds(t.rent * rng.between(0.1, 0.3)), 0.09, true}});
        }
    }

    // Each project writes 2 * m_scale vouchers a month, each with one or two debit lines and one
    // balancing credit.
    void incomeVouchers(const Dept &d, int y, int m)
    {
        Prng rng = streamFor(m_seed, d.code, y, m, 60);
        const QList<const DemoAccount *> debited = accountsWith(d, UseVoucherDebit);
        enum State { Approved, Refused, Undecided, NotSubmitted, Void };
        const int vouchers = 2 * m_scale;
        for (int v = 0; v < vouchers; ++v) {
            // The second voucher's state cycles with the month: January approved, February
            // refused, March undecided, April not submitted, May void, June approved again.
            const State state = v == 1 ? State((m - 1) % 5) : (rng.chance(0.9) ? Approved : State(rng.between(1, 4)));
            const int id = ++m_voucherId;
            // The submission and decision days may pass the month's end and roll into the next
            // month.
            const int day = rng.between(3, 26);
            const int submitted = day + rng.between(1, 6);
            const int decided = submitted + rng.between(1, 3);
            m_rows.add("收入凭证", {{"ID", id}, {"凭证编号", QStringLiteral("SR%1-%2").arg(yyyymm(y, m)).arg(id, 6, 10, QLatin1Char('0'))},
                                  {"收款部门编号", d.code}, {"凭证日期", dateTime(y, m, day)},
                                  {"交审日期", state == NotSubmitted ? QVariant() : QVariant(dateTime(y, m, submitted, 16, 0))},
                                  {"审批日期", state == Approved || state == Refused ? QVariant(dateTime(y, m, decided, 11, 0)) : QVariant()},
                                  {"审批同意", state == Approved ? 1 : 0},
                                  {"作废日期", state == Void ? QVariant(dateTime(y, m, submitted, 17, 0)) : QVariant()},
                                  {"制单人", claimant(d)}});
            double total = 0;
            const int lines = rng.between(1, 2);
            for (int l = 0; l < lines; ++l) {
                const DemoAccount *a = debited.at(rng.between(0, int(debited.size()) - 1));
                // Debits are 1% to 4% of the account's base, divided by m_scale.
                const double amount = money(a->monthlyBase * d.size * rng.between(0.01, 0.04) / m_scale);
                total += amount;
                m_rows.add("收入凭证明细", {{"ID", ++m_voucherLineId}, {"凭证ID", id}, {"科目代号", a->code},
                                          {"借方金额", amount}, {"摘要", QStringLiteral("%1月%2冲销调整").arg(m).arg(a->name)}});
            }
            // The credit sums the rounded debits, so each voucher balances.
            m_rows.add("收入凭证明细", {{"ID", ++m_voucherLineId}, {"凭证ID", id}, {"科目代号", s("100201")},
                                      {"贷方金额", money(total)}, {"摘要", s("银行存款")}});
        }
    }

    // Every row of every table goes through this builder.
    RowBuilder m_rows;
    int m_scale;
    quint32 m_seed;
    int m_year;
    int m_firstYear;
    QList<DemoAccountSystem> m_systems;
    QList<Dept> m_depts;
    // Filled by tenants() and read by plans, rent collections and penalty invoices.
    QHash<QString, QList<Tenant>> m_tenants;
    // Department code to the 工号 filing its claims and vouchers.
    QHash<QString, QString> m_claimant;

    // Running IDs, one per table, never reset during a run.
    int m_budgetDetailId = 0, m_adjustmentId = 0, m_adjustmentLineId = 0;
    int m_claimId = 0, m_claimLineId = 0, m_allocationId = 0, m_allocationLineId = 0;
    int m_personnelId = 0, m_requisitionId = 0;
    // m_invoiceNumber starts at 10000000, so invoice numbers have eight digits.
    int m_invoiceId = 0, m_invoiceLineId = 0, m_invoiceNumber = 10000000, m_receiptNumber = 0, m_rentId = 0;
    int m_voucherId = 0, m_voucherLineId = 0;
};

// Passes every row on and tells the progress which table is being written,
// no more often than a person can read it.
class ProgressSink : public RowSink {
public:
    // Holds references: both the inner sink and the progress must outlive it.
    ProgressSink(RowSink &inner, const DemoProgress &progress) : m_inner(inner), m_progress(progress) {}
    void begin() override { m_inner.begin(); }
    // The row is passed on before any report; a report is made only for a new table name and at
    // least 100 ms after the last report, the first one at once since the clock starts invalid. A
    // short table that starts within 100 ms of a report is never named.
    void add(const TableDef &table, const RowValues &values) override
    {
        m_inner.add(table, values);
        if (!m_progress || table.name == m_last || (m_clock.isValid() && m_clock.elapsed() < 100))
            return;
        m_last = table.name;
        m_clock.restart();
        m_progress(m_last);
    }
    void finish() override { m_inner.finish(); }

private:
    RowSink &m_inner;
    const DemoProgress &m_progress;
    QString m_last;
    QElapsedTimer m_clock;
};

// Checks scale, year and history against the limits declared with DemoOptions; the oldest
// generated year, currentYear - historyYears, must not precede demoFirstReportYear.
void checkArguments(int scale, int currentYear, const DemoOptions &options)
{
    if (scale < 1 || scale > demoMaxScale)
        throw std::invalid_argument("the scale must lie between 1 and " + std::to_string(demoMaxScale));
    if (currentYear < demoMinYear || currentYear > demoMaxYear)
        throw std::invalid_argument("the year must lie between " + std::to_string(demoMinYear) + " and "
                                    + std::to_string(demoMaxYear));
    if (options.historyYears < 0 || options.historyYears > demoMaxHistory)
        throw std::invalid_argument("the history must lie between 0 and " + std::to_string(demoMaxHistory) + " years");
    if (currentYear - options.historyYears < demoFirstReportYear)
        throw std::invalid_argument("the history must not reach before " + std::to_string(demoFirstReportYear));
}

} // namespace

// With realistic set, RealisticSink wraps the given sink and gets the begin and finish calls; if
// run throws, finish is not called.
void generateDemo(RowSink &sink, int scale, quint32 seed, int currentYear, const DemoOptions &options)
{
    checkArguments(scale, currentYear, options);
    if (options.realistic) {
        RealisticSink realistic(sink);
        realistic.begin();
        Generator(realistic, scale, seed, currentYear, options.historyYears).run();
        realistic.finish();
        return;
    }
    sink.begin();
    Generator(sink, scale, seed, currentYear, options.historyYears).run();
    sink.finish();
}

// The same as the overload below with a DemoProgress that reports nothing.
void createDemoDatabase(const QString &path, int scale, quint32 seed, int currentYear, const DemoOptions &options)
{
    createDemoDatabase(path, DemoProgress(), scale, seed, currentYear, options);
}

// Refuses to overwrite an existing file and writes into a partial file named with the process ID.
void createDemoDatabase(const QString &path, const DemoProgress &progress, int scale, quint32 seed, int currentYear,
                        const DemoOptions &options)
{
    checkArguments(scale, currentYear, options);
    if (QFileInfo::exists(path))
        throw std::runtime_error(path.toStdString() + " already exists");
    // A name of this process's own, so that two programs creating the same
    // database at once never write into one file.
    const QString partial = path + QStringLiteral(".partial-%1").arg(QCoreApplication::applicationPid());
    // Clears a partial file left by an earlier process with the same ID.
    QFile::remove(partial);
    try {
        {
            // The inner scope destroys the sinks before the rename, so the file is closed when it
            // is moved.
            SqliteSink sqlite(partial);
            ProgressSink sink(sqlite, progress);
            generateDemo(sink, scale, seed, currentYear, options);
        }
        // QFile::rename does not replace an existing file, so a database finished meanwhile by
        // another process makes this fail rather than be overwritten.
        if (!QFile::rename(partial, path))
            throw std::runtime_error("cannot move the finished demo database to " + path.toStdString());
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

// QSaveFile writes into a temporary file and replaces path only on commit, so a throw from
// generateDemo leaves any earlier file untouched.
void writeDemoTsql(const QString &path, int scale, quint32 seed, int currentYear, const DemoOptions &options)
{
    checkArguments(scale, currentYear, options);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    // The realistic option picks both the schema variant here and the RealisticSink wrapper inside
    // generateDemo.
    TsqlSink sink(file, options.realistic ? SchemaVariant::Realistic : SchemaVariant::Plain);
    generateDemo(sink, scale, seed, currentYear, options);
    if (!file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace kestrova::demo

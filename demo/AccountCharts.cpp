/*
 * Builds the three demo budget account systems from static tables of Spec rows. The commercial
 * chart is derived from the residential one: some rows are dropped, changed or inserted. Each
 * account's row is its 1-based position in its chart. buildSystem rewrites every "SUM" or
 * braced-code formula into references written R<n>E, so formulas end up pointing at rows rather
 * than codes. evaluateRowFormula computes such a formula from a vector of row values with a small
 * recursive-descent reader, and formulaRowReferences lists the row numbers a formula mentions.
 */
#include "demo/AccountCharts.h"

#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

namespace kestrova::demo {

namespace {

// One-letter aliases for the Use* flags keep the chart rows short; they are OR-ed together into
// `Spec::uses`.
constexpr unsigned C = UseClaims, P = UsePersonnel, M = UseMaterial, F = UseInvoices, N = UseNonRoutine,
                   R = UseRent, A = UseAllocation, V = UseVoucherDebit;

// One account of a chart as written down by the budget department.  kind:
// 'I' income, 'E' expense, 'D' collected and paid on behalf, 0 none.
// formula: nullptr for an ordinary account, "SUM" for the sum of the direct
// sub-accounts, otherwise a formula over account codes in braces.
struct Spec {
    // Code length carries the hierarchy: a direct sub-account's code is its parent's code plus
    // exactly two characters, which is how "SUM" finds its parts.
    const char *code;
    const char *name;
    char kind;
    const char *formula;
    unsigned uses;
    double base;
    // Rows written with six values leave `item` and `itemName` null, and buildSystem turns null
    // into an empty QString.
    const char *item = nullptr;
    const char *itemName = nullptr;
};

// Built once on first use. Order matters, because each entry's position becomes its row number and
// so decides the R<n>E text of every formula that refers to it.
const QList<Spec> &residentialChart()
{
    static const QList<Spec> chart{
        {"0001", "经营利润", 0, "{4000}-{5000}", 0, 0},
        {"0002", "税金及附加（估算）", 0, "({4001}+{4003}+{4004})*0.012", 0, 0},
        {"0003", "税后经营利润", 0, "{0001}-{0002}", 0, 0},
        {"0004", "代收代付净额", 'D', "{6001}", 0, 0},
        {"4000", "营业收入合计", 'I', "{4001}+{4002}+{4003}+{4004}+{4005}", 0, 0},
        {"4001", "物业服务费收入", 'I', "SUM", 0, 0},
        {"400101", "住宅物业服务费", 'I', nullptr, F | V, 420000, "WY01", "住宅物业服务费"},
        {"400102", "商铺物业服务费", 'I', nullptr, F, 45000, "WY02", "商铺物业服务费"},
        {"400103", "车位管理费", 'I', nullptr, F, 60000, "TC01", "车位管理费"},
        {"400104", "装修管理费", 'I', nullptr, F | N, 8000, "ZX01", "装修管理费"},
        {"400105", "公共能耗分摊收入", 'I', nullptr, F, 15000, "NH01", "公共能耗分摊"},
        {"4002", "租赁收入", 'I', "SUM", 0, 0},
        {"400201", "租金收入（本年）", 'I', nullptr, R | N, 0, "WY98", "租赁违约金"},
        {"400202", "预收租金（本年）", 'I', nullptr, R, 0},
        {"400203", "收回历年欠租", 'I', nullptr, R, 0},
        {"400204", "预收明年租金", 'I', nullptr, R, 0},
        {"400205", "车位租金", 'I', nullptr, R, 0},
        {"4003", "停车收入", 'I', "SUM", 0, 0},
        {"400301", "临时停车费", 'I', nullptr, F, 35000, "TC02", "临时停车费"},
        {"400302", "月租停车费", 'I', nullptr, F, 50000, "TC03", "月租停车费"},
        {"4004", "多种经营收入", 'I', "SUM", 0, 0},
        {"400401", "广告位收入", 'I', nullptr, F, 6000, "GG01", "广告位租赁"},
        {"400402", "场地使用费", 'I', nullptr, F, 4000, "CD01", "场地使用费"},
        {"400403", "有偿维修服务收入", 'I', nullptr, F, 12000, "YC01", "有偿维修服务"},
        {"400404", "家政服务收入", 'I', nullptr, F, 5000, "JZ01", "家政服务"},
        {"400405", "快递柜及充电桩收入", 'I', nullptr, F, 3000, "KD01", "快递柜及充电桩分成"},
        {"4005", "其他收入", 'I', "SUM", 0, 0},
        {"400501", "滞纳金收入", 'I', nullptr, F | N, 2000, "ZN01", "物业费滞纳金"},
        {"400502", "其他业务收入", 'I', nullptr, F, 3000, "QT01", "其他收费"},
        {"5000", "营业成本合计", 'E', "{5001}+{5002}+{5003}+{5004}+{5005}+{5006}+{5007}+{5008}+{5009}", 0, 0},
        {"5001", "人工成本", 'E', "SUM", 0, 0},
        {"500101", "工资", 'E', nullptr, P, 180000},
        {"500102", "奖金及绩效", 'E', nullptr, P, 40000},
        {"500103", "社会保险费", 'E', nullptr, P, 52000},
        {"500104", "住房公积金", 'E', nullptr, P, 18000},
        {"500105", "职工福利费", 'E', nullptr, C, 6000},
        {"500106", "劳务派遣费", 'E', nullptr, C, 25000},
        {"500107", "工会经费", 'E', nullptr, P, 3000},
        {"500108", "职工教育经费", 'E', nullptr, C, 1500},
        {"500109", "员工餐费补贴", 'E', nullptr, C, 8000},
        {"500110", "高温及取暖补贴", 'E', nullptr, P, 2000},
        {"5002", "维修养护费", 'E', "SUM", 0, 0},
        {"500201", "公共设施维修", 'E', "SUM", 0, 0},
        {"50020101", "给排水系统维修", 'E', nullptr, C | V, 6000},
        {"50020102", "供配电系统维修", 'E', nullptr, C, 5000},
        {"50020103", "门禁及道闸维修", 'E', nullptr, C, 2500},
        {"50020104", "房屋本体维修", 'E', nullptr, C, 4000},
        {"500202", "电梯维保费", 'E', nullptr, C | A, 28000},
        {"500203", "消防设施维保", 'E', nullptr, C | A, 9000},
        {"500204", "维修材料", 'E', nullptr, M, 8000},
        {"500205", "中央空调维保", 'E', nullptr, C, 4000},
        {"500206", "二次供水设施维护", 'E', nullptr, C, 3000},
        {"5003", "清洁卫生费", 'E', "SUM", 0, 0},
        {"500301", "保洁外包费", 'E', nullptr, C, 65000},
        {"500302", "保洁耗材", 'E', nullptr, M, 7000},
        {"500303", "垃圾清运费", 'E', nullptr, C, 9000},
        {"500304", "消杀费", 'E', nullptr, C, 3000},
        {"500305", "外墙及玻璃清洗", 'E', nullptr, C, 2500},
        {"5004", "秩序维护费", 'E', "SUM", 0, 0},
        {"500401", "保安外包费", 'E', nullptr, C, 85000},
        {"500402", "监控系统维护", 'E', nullptr, C, 3500},
        {"500403", "安保器材", 'E', nullptr, M, 2000},
        {"500404", "车场管理系统维护", 'E', nullptr, C, 1500},
        {"5005", "绿化养护费", 'E', "SUM", 0, 0},
        {"500501", "绿化养护外包", 'E', nullptr, C, 18000},
        {"500502", "苗木花卉补种", 'E', nullptr, C, 4000},
        {"500503", "绿化用水", 'E', nullptr, C, 1500},
        {"5006", "能源费", 'E', "SUM", 0, 0},
        {"500601", "公共区域电费", 'E', nullptr, C | F | V, 45000, "DF01", "商户公共电费回收"},
        {"500602", "公共区域水费", 'E', nullptr, C, 12000},
        {"500603", "燃气费", 'E', nullptr, C, 2500},
        {"5007", "办公费", 'E', "SUM", 0, 0},
        {"500701", "办公用品", 'E', nullptr, M, 2500},
        {"500702", "通讯费", 'E', nullptr, C, 1800},
        {"500703", "差旅费", 'E', nullptr, C, 3000},
        {"500704", "市内交通费", 'E', nullptr, C, 1500},
        {"500705", "业务招待费", 'E', nullptr, C, 4000},
        {"500706", "印刷费", 'E', nullptr, C, 1200},
        {"500707", "邮寄费", 'E', nullptr, C, 400},
        {"5008", "保险费", 'E', "SUM", 0, 0},
        {"500801", "公众责任险", 'E', nullptr, C | A, 3000},
        {"500802", "财产一切险", 'E', nullptr, A, 2000},
        {"5009", "其他费用", 'E', "SUM", 0, 0},
        {"500901", "社区文化活动费", 'E', nullptr, C, 5000},
        {"500902", "税费", 'E', nullptr, C | V, 8000},
        {"500903", "品质提升专项", 'E', nullptr, C, 6000},
        {"500904", "其他支出", 'E', nullptr, C, 2000},
        {"6001", "代收代付", 'D', "SUM", 0, 0},
        {"600101", "代收水费", 'D', nullptr, F | C | V, 80000, "DS01", "代收自来水费"},
        {"600102", "代收电费", 'D', nullptr, F | C, 150000, "DS02", "代收电费"},
        {"600103", "代收燃气费", 'D', nullptr, F | C, 30000, "DS03", "代收燃气费"},
        {"600104", "代收有线电视费", 'D', nullptr, F | C, 8000, "DS04", "代收有线电视费"},
        {"600105", "代收专项维修资金", 'D', nullptr, F | C, 20000, "DS05", "代收专项维修资金"},
        {"900001", "管理面积（平方米）", 0, nullptr, 0, 0},
        {"900002", "在岗人数", 0, nullptr, 0, 0},
        {"900003", "入住户数", 0, nullptr, 0, 0},
    };
    return chart;
}

// Returns a fresh copy on every call. It drops 400404 and 900003, replaces 400101 outright, and
// raises the bases of 400102 and 500301. Because rows are positions, each dropped account shifts
// the row numbers after it. Formulas here name codes, though, so buildSystem still resolves them
// correctly.
QList<Spec> commercialChart()
{
    QList<Spec> chart;
    for (Spec s : residentialChart()) {
        const QByteArray code(s.code);
        if (code == "400404" || code == "900003")
            continue;
        if (code == "400101")
            s = {"400101", "写字楼物业服务费", 'I', nullptr, F | V, 520000, "WY03", "写字楼物业服务费"};
        else if (code == "400102")
            s.base = 160000;
        else if (code == "500301")
            s.base = 90000;
        chart << s;
        // Each added account goes directly after its anchor. 400406 is six characters long under
        // 4004, so it becomes a direct sub-account and joins 4004's SUM.
        if (code == "400405")
            chart << Spec{"400406", "会议室租赁收入", 'I', nullptr, F, 9000, "HY01", "会议室租赁"};
        if (code == "500206")
            chart << Spec{"500207", "幕墙及外立面维护", 'E', nullptr, C, 5000};
        if (code == "900002")
            chart << Spec{"900004", "出租率（%）", 0, nullptr, 0, 0};
    }
    return chart;
}

// Uses three levels under some subtotals. 660101 is itself a SUM over the eight-character codes
// 66010101 to 66010103, and 6601 sums 660101 rather than those grandchildren.
const QList<Spec> &functionalChart()
{
    static const QList<Spec> chart{
        {"0001", "部门费用合计", 'E', "{6601}+{6602}+{6603}+{6604}+{6605}+{6606}+{6607}", 0, 0},
        {"0002", "部门净支出", 'E', "{0001}-{6051}", 0, 0},
        {"0003", "预算控制额（含10%弹性）", 0, "({6601}+{6602}+{6603}+{6604})*1.1", 0, 0},
        {"0004", "代收代付净额", 'D', "{6608}", 0, 0},
        {"6601", "人工成本", 'E', "SUM", 0, 0},
        {"660101", "工资", 'E', "SUM", 0, 0},
        {"66010101", "基本工资", 'E', nullptr, P, 60000},
        {"66010102", "岗位津贴", 'E', nullptr, P, 15000},
        {"66010103", "加班工资", 'E', nullptr, P, 4000},
        {"660102", "奖金及绩效", 'E', nullptr, P, 20000},
        {"660103", "社会保险费", 'E', nullptr, P, 22000},
        {"660104", "住房公积金", 'E', nullptr, P, 8000},
        {"660105", "职工福利费", 'E', nullptr, C, 3000},
        {"660106", "培训费", 'E', nullptr, C, 2500},
        {"660107", "招聘费", 'E', nullptr, C, 2000},
        {"660108", "劳动保护费", 'E', nullptr, M, 800},
        {"660109", "工会经费", 'E', nullptr, P, 1500},
        {"660110", "补充医疗保险", 'E', nullptr, P, 3000},
        {"660111", "企业年金", 'E', nullptr, P, 4000},
        {"660112", "员工体检费", 'E', nullptr, C, 1500},
        {"660113", "团队建设费", 'E', nullptr, C, 1200},
        {"660114", "离职补偿金", 'E', nullptr, C, 1000},
        {"6602", "办公费用", 'E', "SUM", 0, 0},
        {"660201", "办公用品", 'E', nullptr, M, 2000},
        {"660202", "通讯费", 'E', nullptr, C, 1500},
        {"660203", "邮寄快递费", 'E', nullptr, C, 500},
        {"660204", "印刷费", 'E', nullptr, C, 800},
        {"660205", "图书资料费", 'E', nullptr, C, 300},
        {"660206", "办公设备维护", 'E', nullptr, C, 1200},
        {"660207", "软件服务费", 'E', nullptr, C, 6000},
        {"660208", "办公室租金", 'E', nullptr, C, 35000},
        {"660209", "办公室物业费", 'E', nullptr, C, 6000},
        {"660210", "办公水电费", 'E', nullptr, C, 4000},
        {"660211", "低值易耗品", 'E', nullptr, M, 1000},
        {"660212", "办公家具购置", 'E', nullptr, C, 1500},
        {"660213", "档案及保密费", 'E', nullptr, C, 300},
        {"6603", "差旅交通费", 'E', "SUM", 0, 0},
        {"660301", "差旅费", 'E', "SUM", 0, 0},
        {"66030101", "国内差旅费", 'E', nullptr, C, 6000},
        {"66030102", "区域巡检差旅费", 'E', nullptr, C, 3000},
        {"660302", "市内交通费", 'E', nullptr, C, 1500},
        {"660303", "车辆燃油费", 'E', nullptr, C, 3500},
        {"660304", "车辆维修保养", 'E', nullptr, C, 2000},
        {"660305", "过路及停车费", 'E', nullptr, C, 800},
        {"660306", "车辆保险费", 'E', nullptr, C, 900},
        {"6604", "业务费用", 'E', "SUM", 0, 0},
        {"660401", "业务招待费", 'E', nullptr, C, 8000},
        {"660402", "会议费", 'E', nullptr, C, 3000},
        {"660403", "咨询服务费", 'E', nullptr, C, 10000},
        {"660404", "审计费", 'E', nullptr, C, 6000},
        {"660405", "法律顾问费", 'E', nullptr, C, 4000},
        {"660406", "广告宣传费", 'E', nullptr, C, 5000},
        {"660407", "投标费用", 'E', nullptr, C, 2000},
        {"660408", "资质认证费", 'E', nullptr, C, 1500},
        {"660409", "行业协会会费", 'E', nullptr, C, 800},
        {"6605", "专项费用", 'E', "SUM", 0, 0},
        {"660501", "统一维保合同款", 'E', nullptr, C, 40000},
        {"660502", "统一保险费", 'E', nullptr, C, 10000},
        {"660503", "信息化建设费", 'E', nullptr, C, 15000},
        {"660504", "品质督查费", 'E', nullptr, C, 3000},
        {"660505", "安全生产费", 'E', nullptr, C, 4000},
        {"660506", "标准化建设费", 'E', nullptr, C, 2500},
        {"660507", "ISO体系维护费", 'E', nullptr, C, 1500},
        {"6606", "财务费用", 'E', "SUM", 0, 0},
        {"660601", "银行手续费", 'E', nullptr, C, 1200},
        {"660602", "POS及收款通道费", 'E', nullptr, C, 2500},
        {"660603", "利息支出", 'E', nullptr, C, 3000},
        {"6607", "税费", 'E', "SUM", 0, 0},
        {"660701", "印花税", 'E', nullptr, C, 800},
        {"660702", "房产税", 'E', nullptr, C, 6000},
        {"660703", "残疾人就业保障金", 'E', nullptr, C, 1500},
        {"6608", "代收代付", 'D', "SUM", 0, 0},
        {"660801", "代扣个人所得税", 'D', nullptr, C | F, 18000, "GS01", "代扣个人所得税"},
        {"660802", "代扣社保个人部分", 'D', nullptr, C | F, 12000, "SB01", "代扣社保个人部分"},
        {"660803", "代收员工餐费", 'D', nullptr, C | F, 6000, "CF01", "员工餐费"},
        {"6051", "其他收入", 'I', "SUM", 0, 0},
        {"605101", "内部培训收入", 'I', nullptr, F, 5000, "PX01", "内部培训"},
        {"605102", "咨询服务收入", 'I', nullptr, F | N, 8000, "ZX02", "咨询服务"},
        {"605103", "资产处置收入", 'I', nullptr, F | N, 2000, "CZ01", "资产处置"},
        {"605104", "利息收入", 'I', nullptr, F, 1500, "LX01", "存款利息"},
        {"900001", "在岗人数", 0, nullptr, 0, 0},
        {"900002", "办公面积（平方米）", 0, nullptr, 0, 0},
    };
    return chart;
}

// Kind 0, or any character other than 'I', 'E' and 'D', gives an empty kind text.
QString kindText(char kind)
{
    switch (kind) {
    case 'I':
        return QStringLiteral("收入预算");
    case 'E':
        return QStringLiteral("支出预算");
    case 'D':
        return QStringLiteral("代收代付");
    default:
        return QString();
    }
}

// The first pass maps each code to its 1-based row. Since `value()` returns 0 for a missing key,
// row 0 in `ref` means an unknown code, and std::logic_error is thrown. For example, in the
// residential chart "4000" is the fifth entry and becomes "R5E".
DemoAccountSystem buildSystem(int id, const QString &code, const QString &name, const QList<Spec> &chart)
{
    DemoAccountSystem system{id, code, name, {}};
    QHash<QString, int> rowOf;
    for (int i = 0; i < chart.size(); ++i)
        rowOf.insert(QString::fromUtf8(chart.at(i).code), i + 1);
    auto ref = [&](const QString &accountCode) {
        const int row = rowOf.value(accountCode);
        if (row == 0)
            throw std::logic_error("demo chart formula names unknown account " + accountCode.toStdString());
        return QStringLiteral("R%1E").arg(row);
    };
    for (int i = 0; i < chart.size(); ++i) {
        const Spec &s = chart.at(i);
        DemoAccount a;
        a.row = i + 1;
        a.code = QString::fromUtf8(s.code);
        a.name = QString::fromUtf8(s.name);
        a.kind = kindText(s.kind);
        a.uses = s.uses;
        a.monthlyBase = s.base;
        a.chargeItem = s.item ? QString::fromUtf8(s.item) : QString();
        a.itemName = s.itemName ? QString::fromUtf8(s.itemName) : QString();
        // For "SUM", the whole chart is scanned for codes exactly two characters longer that start
        // with this code, kept in chart order. For 4001 this gives "R7E+R8E+R9E+R10E+R11E". A SUM
        // with no such sub-accounts throws.
        if (s.formula && QByteArray(s.formula) == "SUM") {
            QStringList parts;
            for (const Spec &child : chart) {
                const QString childCode = QString::fromUtf8(child.code);
                if (childCode.size() == a.code.size() + 2 && childCode.startsWith(a.code))
                    parts << ref(childCode);
            }
            if (parts.isEmpty())
                throw std::logic_error("demo chart subtotal without sub-accounts: " + a.code.toStdString());
            a.formula = parts.join(QLatin1Char('+'));
        } else if (s.formula) {
            QString f = QString::fromUtf8(s.formula);
            // Each {code} is replaced one at a time, and the search starts again from the
            // beginning of the rewritten text. This ends because the inserted R<n>E contains no
            // braces. For example, residential "{4000}-{5000}" becomes "R5E-R30E". An account with
            // no formula keeps the default value of `a.formula`.
            static const QRegularExpression braces(QStringLiteral("\\{(\\w+)\\}"));
            QRegularExpressionMatch m;
            while ((m = braces.match(f)).hasMatch())
                f.replace(m.capturedStart(), m.capturedLength(), ref(m.captured(1)));
            a.formula = f;
        }
        system.accounts << a;
    }
    return system;
}

// A tiny recursive-descent reader for the formulas the demo writes:
// numbers, R<n>E, + - * /, unary minus and parentheses.
class FormulaReader {
public:
    // Holds references to the text and values rather than copies, so a reader must not outlive
    // them. evaluateRowFormula only ever uses it as a temporary. The grammar gives * and /
    // precedence over + and -, all left-associative, so "8-2-1" gives 5.
    FormulaReader(const QString &text, const QVector<double> &values) : m_text(text), m_values(values) {}
    // Fails when any step flagged an error, or when text is left unread: "R1E R2E" stops after
    // R1E. `*result` is written only on success.
    bool read(double *result)
    {
        const double v = sum();
        skipBlanks();
        if (!m_ok || m_pos != m_text.size())
            return false;
        *result = v;
        return true;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    // Skips blanks before comparing, so spaces are allowed around every operator and parenthesis.
    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    double sum()
    {
        double v = product();
        for (;;) {
            if (take(QLatin1Char('+')))
                v += product();
            else if (take(QLatin1Char('-')))
                v -= product();
            else
                return v;
        }
    }
    double product()
    {
        double v = factor();
        for (;;) {
            if (take(QLatin1Char('*'))) {
                v *= factor();
            } else if (take(QLatin1Char('/'))) {
                // A zero divisor only clears `m_ok`, leaving `v` unchanged, and parsing carries on
                // to the end. read then reports failure instead of giving an infinite value.
                const double d = factor();
                if (d == 0)
                    m_ok = false;
                else
                    v /= d;
            } else {
                return v;
            }
        }
    }
    double factor()
    {
        // Unary minus recurses on itself, so "--3" reads as 3 and "-(R1E)" negates a whole group.
        if (take(QLatin1Char('-')))
            return -factor();
        if (take(QLatin1Char('('))) {
            const double v = sum();
            if (!take(QLatin1Char(')')))
                m_ok = false;
            return v;
        }
        skipBlanks();
        // A reference takes the text up to the next 'E' as its row number, which must lie in
        // 1..values.size(). With 30 values, "R5E" returns values[4], while "R0E", "R31E" or an 'R'
        // with no later 'E' fails and reads as 0.
        if (take(QLatin1Char('R'))) {
            const qsizetype end = m_text.indexOf(QLatin1Char('E'), m_pos);
            bool ok = false;
            const int row = end < 0 ? 0 : m_text.mid(m_pos, end - m_pos).toInt(&ok);
            if (!ok || row < 1 || row > m_values.size()) {
                m_ok = false;
                return 0;
            }
            m_pos = end + 1;
            return m_values.at(row - 1);
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == QLatin1Char('.')))
            ++m_pos;
        bool ok = false;
        const double v = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            m_ok = false;
        return v;
    }

    const QString &m_text;
    const QVector<double> &m_values;
    qsizetype m_pos = 0;
    // Once cleared it is never set again. Parsing goes on to the end, but read returns false.
    bool m_ok = true;
};

} // namespace

// Returns the first account with this code, or null. The pointer points into `accounts` and stays
// valid only while that list is left unchanged.
const DemoAccount *DemoAccountSystem::find(const QString &accountCode) const
{
    for (const DemoAccount &a : accounts)
        if (a.code == accountCode)
            return &a;
    return nullptr;
}

// All three systems are rebuilt on every call, with ids 1 to 3. A chart that names an unknown
// code, or has a SUM with no sub-accounts, makes this call throw std::logic_error.
QList<DemoAccountSystem> demoAccountSystems()
{
    return {buildSystem(1, QStringLiteral("TX-ZZ"), QStringLiteral("住宅物业项目预算体系"), residentialChart()),
            buildSystem(2, QStringLiteral("TX-SY"), QStringLiteral("商业写字楼项目预算体系"), commercialChart()),
            buildSystem(3, QStringLiteral("TX-ZN"), QStringLiteral("职能部门费用预算体系"), functionalChart())};
}

// `values[n-1]` supplies the value of R<n>E. The result is true, with `*result` set, only when the
// whole formula parses, every reference is in range and no division by zero occurred.
bool evaluateRowFormula(const QString &formula, const QVector<double> &values, double *result)
{
    return FormulaReader(formula, values).read(result);
}

// Every R<digits>E match is listed in order of appearance, duplicates included and with no range
// check. For example, "R7E+R8E-R7E" gives {7, 8, 7}.
QList<int> formulaRowReferences(const QString &formula)
{
    QList<int> rows;
    static const QRegularExpression reference(QStringLiteral("R(\\d+)E"));
    auto it = reference.globalMatch(formula);
    while (it.hasNext())
        rows << it.next().captured(1).toInt();
    return rows;
}

} // namespace kestrova::demo

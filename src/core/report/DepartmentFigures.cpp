#include "core/report/DepartmentFigures.h"

#include "core/database/Collation.h"
#include "core/report/AccountKind.h"
#include "core/report/ExecutionAmounts.h"
#include "core/report/InvoiceIncome.h"
#include "core/report/StatisticsRun.h"
#include "core/report/StoredData.h"
#include "core/database/Database.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <limits>

namespace kestrova {

namespace {

quint64 key(int run, int sequence)
{
    return (quint64(quint32(run)) << 32) | quint32(sequence);
}

// The invoice sums of one account, kept as the money amounts the statements
// as written read them as.
struct InvoiceSums {
    Money plain[2];
    Money nonRoutine[2];
};

// One mapping row of an account and the rent of its charge item per nature.
struct MappingRent {
    int nature = -1;
    Money rent[4][2];
    double beyondCents[4][2] = {}; // a rent sum that could not be held to the cent, else 0
};

const char *const column[2] = {"月", "累计"};

double sum(const Recordset &rs, const char *name, int c)
{
    return rs.number(QString::fromUtf8(name) + QString::fromUtf8(column[c]));
}

// The invoice sums of one account, kept as the money amounts the statements
// as written read them as; a sum too large for its cents is kept aside, as
// the statement would have refused it.
struct ReadInvoiceSums : InvoiceSums {
    double beyondPlain[2] = {};
    double beyondNonRoutine[2] = {};
};

// A sum as Money, or 0 with `beyond` set when it cannot be held to the cent.
Money checkedMoney(double value, double &beyond)
{
    if (amountKeepsCents(value))
        return Money::fromDouble(value);
    beyond = std::isnan(value) ? std::numeric_limits<double>::infinity() : value;
    return Money();
}

// The income of one account and column, as the statements as written add it:
// the rent of every mapping row under its nature, then the non-routine lines;
// without mapping rows the plain invoice lines.  `beyond` is the first sum,
// in the order the statements read them, that cannot be held to the cent.
Money incomeOf(const AccountFigures &a, bool formulaIsNull, const ReadInvoiceSums &invoices,
               const QVector<MappingRent> *mappings, int c, double &beyond)
{
    if (!formulaIsNull)
        return Money();
    Money income;
    auto take = [&beyond](Money m, double bad) {
        if (bad != 0 && beyond == 0)
            beyond = bad;
        return m;
    };
    const bool mapped = sameCode(a.kind, kIncomeKind) && mappings && !mappings->isEmpty();
    if (mapped) {
        for (const MappingRent &m : *mappings)
            if (m.nature >= 0)
                income += take(m.rent[m.nature][c], m.beyondCents[m.nature][c]);
        income += take(invoices.nonRoutine[c], invoices.beyondNonRoutine[c]);
    } else {
        income = take(invoices.plain[c], invoices.beyondPlain[c]);
    }
    return income;
}

} // namespace

std::optional<QVector<DepartmentFigures>> readDepartmentFigures(Database &db, const QVector<FiguresRun> &runs,
                                                                const ReportPeriod &period)
{
    const std::optional<PeriodBounds> bounds = PeriodBounds::of(period);
    if (!bounds)
        return std::nullopt;
    QVector<DepartmentFigures> figures(runs.size());
    if (runs.isEmpty())
        return figures;

    struct Pending {
        int run;
        bool formulaIsNull;
        ReadInvoiceSums invoices;
    };
    QVector<Pending> pending;
    QSet<quint64> seen;
    QVector<bool> rentRead(runs.size(), false);
    for (auto rs = db.open(accountFiguresSql(runs, *bounds)); !rs->eof(); rs->moveNext()) {
        const int run = int(rs->number(QStringLiteral("运行")));
        if (run < 0 || run >= runs.size())
            continue;
        AccountFigures a;
        a.code = rs->text(QStringLiteral("科目代码"));
        const QVariant sequence = rs->value(QStringLiteral("序"));
        if (!sequence.isNull() && !storedWholeNumber(sequence))
            a.badSequence = QStringLiteral("预算详细（计划编号 %1）中科目【%2】的序“%3”不是整数，无法确定它在报表中的行。")
                                .arg(runs.at(run).plan, a.code, sequence.toString());
        a.sequence = int(rs->number(QStringLiteral("序")));
        a.kind = rs->text(QStringLiteral("数据来源"));
        const bool formulaIsNull = rs->isNull(QStringLiteral("公式"));
        ReadInvoiceSums invoices;
        for (int c = 0; c < 2; ++c) {
            a.reimbursed[c] = sum(*rs, "执行", c);
            a.allocated[c] = sum(*rs, "分摊", c);
            a.personnel[c] = sum(*rs, "人事", c);
            a.material[c] = sum(*rs, "物资", c);
            invoices.plain[c] = checkedMoney(sum(*rs, "收入", c), invoices.beyondPlain[c]);
            invoices.nonRoutine[c] = checkedMoney(sum(*rs, "非日常", c), invoices.beyondNonRoutine[c]);
        }
        if (!seen.contains(key(run, a.sequence)))
            seen.insert(key(run, a.sequence));
        else
            figures[run].useStatements = true;
        rentRead[run] = rentRead[run] || (formulaIsNull && sameCode(a.kind, kIncomeKind));
        figures[run].accounts.append(a);
        pending.append({run, formulaIsNull, invoices});
    }

    // Rent is read when some run that keeps to the set-based read has an
    // income account that may be mapped.
    bool anyRent = false;
    for (int run = 0; run < runs.size(); ++run)
        anyRent = anyRent || (rentRead.at(run) && !figures.at(run).useStatements);
    QHash<quint64, QVector<MappingRent>> mappings;
    if (anyRent) {
        for (auto rs = db.open(rentFiguresSql(runs, period, *bounds)); !rs->eof(); rs->moveNext()) {
            MappingRent m;
            m.nature = collectionNatureIndex(rs->text(QStringLiteral("性质")));
            for (int nature = 0; nature < 4; ++nature)
                for (int c = 0; c < 2; ++c)
                    m.rent[nature][c] = checkedMoney(rs->number(rentColumn(nature, c)), m.beyondCents[nature][c]);
            mappings[key(int(rs->number(QStringLiteral("运行"))), int(rs->number(QStringLiteral("序"))))].append(m);
        }
    }

    QVector<int> next(runs.size(), 0);
    for (const Pending &p : pending) {
        AccountFigures &a = figures[p.run].accounts[next[p.run]++];
        const auto found = mappings.constFind(key(p.run, a.sequence));
        const QVector<MappingRent> *rows = found == mappings.constEnd() ? nullptr : &*found;
        for (int c = 0; c < 2; ++c) {
            double beyond = 0;
            a.income[c] = incomeOf(a, p.formulaIsNull, p.invoices, rows, c, beyond).toDouble();
            if (beyond != 0)
                a.badIncome[c] = incomeBeyondCentsText(a.code, runs.at(p.run).dept, beyond);
        }
    }
    return figures;
}

SharedFigures readSharedFigures(Database &db, const QStringList &deptCodes, const ReportPeriod &period)
{
    // Reports per read: the statement joins one select per report.
    constexpr int reportsPerRead = 100;
    PlanReadAhead plans = PlanReadAhead::read(db, deptCodes, period.year);
    try {
        QVector<FiguresRun> runs;
        for (const QString &dept : deptCodes) {
            const QString plan = plans.approvedPlan(dept);
            if (!plan.isEmpty())
                runs.append({plan, dept});
        }
        QVector<DepartmentFigures> figures;
        for (qsizetype from = 0; from < runs.size(); from += reportsPerRead) {
            const auto part = readDepartmentFigures(db, runs.mid(from, reportsPerRead), period);
            if (!part) {
                runs.clear();
                figures.clear();
                break;
            }
            figures += *part;
        }
        SharedFigures shared(runs, figures);
        shared.setPlans(std::move(plans));
        return shared;
    } catch (const DbError &) {
        SharedFigures shared;
        shared.setPlans(std::move(plans));
        return shared;
    }
}

const DepartmentFigures *SharedFigures::find(const QString &plan, const QString &dept) const
{
    for (int i = 0; i < m_runs.size() && i < m_figures.size(); ++i)
        if (m_runs.at(i).plan == plan && m_runs.at(i).dept == dept)
            return &m_figures.at(i);
    return nullptr;
}

void writeDepartmentFigures(GridModel &grid, const DepartmentFigures &figures, AmountVariant variant,
                            const QString &plan)
{
    const int c = variant == AmountVariant::Monthly ? 0 : 1;
    const int amountColumn = variant == AmountVariant::Monthly ? ReportColumn::Monthly : ReportColumn::YearToDate;
    grid.setVisible(false);
    for (const AccountFigures &a : figures.accounts) {
        if (!a.badSequence.isEmpty())
            throw BadStoredData{a.badSequence};
        checkAmountRow(grid, plan, a.sequence, a.code);
        if (!a.badIncome[c].isEmpty())
            throw BadStoredData{a.badIncome[c]};
        writeExecutedAmount(grid, a.sequence, a.code, amountColumn, a.kind, a.income[c], a.reimbursed[c],
                            a.allocated[c], a.personnel[c], a.material[c]);
    }
    grid.setVisible(true);
}

} // namespace kestrova

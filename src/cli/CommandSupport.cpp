#include "cli/CommandSupport.h"

#include <QRegularExpression>

namespace kestrova::cli {

void StderrMessenger::inform(const QString &text, const QString &, MessageIcon)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_err << line << "\n";
}

bool StderrMessenger::askYesNo(const QString &text, const QString &caption)
{
    inform(text, caption, MessageIcon::Information);
    return false;
}

QString parseCliOptions(const QStringList &args, std::initializer_list<CliOption> options)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const CliOption *option = nullptr;
        for (const CliOption &candidate : options) {
            if (a == candidate.name)
                option = &candidate;
        }
        if (option && option->flag) {
            *option->flag = true;
            continue;
        }
        if (option && option->values) {
            qsizetype j = i + 1;
            while (j < args.size() && !args.at(j).startsWith(QLatin1String("--")))
                option->values->append(args.at(j++));
            if (j == i + 1)
                return option->valuesMissing;
            i = j - 1;
            continue;
        }
        if (i + 1 >= args.size())
            return QStringLiteral("option %1 needs a value").arg(a);
        const QString &value = args.at(++i);
        if (!option)
            return QStringLiteral("unknown option %1").arg(a);
        *option->value = value;
    }
    return {};
}

QString checkCliPeriod(const QString &year, QString &month)
{
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    if (!fourDigits.match(year).hasMatch())
        return QStringLiteral("--year must be four digits");
    bool ok = false;
    const int number = month.toInt(&ok);
    if (!ok || number < 1 || number > 12)
        return QStringLiteral("--month must be 01 to 12");
    month = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    return {};
}

void reportCliProblem(const CliContext &context, const QString &text)
{
    context.err << "kestrova-report: " << text << "\n";
}

std::unique_ptr<Database> openCliDatabaseOrReport(const CliContext &context)
{
    try {
        return openCliDatabase(context);
    } catch (const DbError &e) {
        reportCliProblem(context, e.description());
        return nullptr;
    }
}

} // namespace kestrova::cli

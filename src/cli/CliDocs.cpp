#include "cli/CliDocs.h"

#include <QMap>
#include <QSet>
#include <QStringList>

namespace kestrova::cli {

namespace {

// Text for a troff line: backslashes and dashes escaped, and a line that
// would start with a control character made plain.
QString troff(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    out.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\'')))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

// A help text of the table as one sentence: joined lines, a capital, a stop.
QString sentence(const char *help)
{
    QString text = QString::fromUtf8(help).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

// ".BI \-\-dept " CODE"": the name bold, the value italic.
QString optionTerm(const OptionSpec &option)
{
    const QString name = QStringLiteral("\\-\\-") + QLatin1String(option.name);
    if (option.isFlag())
        return QStringLiteral(".B ") + name;
    return QStringLiteral(".BI ") + name + QStringLiteral(" \" ") + QLatin1String(option.valueName)
        + (option.list ? QStringLiteral(" ...\"") : QStringLiteral("\""));
}

QString optionItems(const QList<OptionSpec> &options)
{
    QString out;
    for (const OptionSpec &option : options) {
        out += QStringLiteral(".TP\n") + optionTerm(option) + QLatin1Char('\n');
        QString text = sentence(option.help);
        if (option.required)
            text += QStringLiteral(" Required.");
        out += troff(text) + QLatin1Char('\n');
    }
    return out;
}

QString commandSections(const CommandTable &table)
{
    QString out;
    for (const CommandSpec &command : table.commands) {
        out += QStringLiteral(".SS \"") + troff(commandForm(command)) + QStringLiteral("\"\n");
        out += troff(sentence(command.summary)) + QLatin1Char('\n');
        for (const ArgumentSpec &argument : command.arguments)
            out += QStringLiteral(".TP\n.I ") + QLatin1String(argument.name) + QLatin1Char('\n')
                + troff(sentence(argument.help)) + QLatin1Char('\n');
        out += optionItems(command.options);
        out += QStringLiteral(".PP\nExample:\n.PP\n.RS\n.EX\n") + troff(command.example)
            + QStringLiteral("\n.EE\n.RE\n");
    }
    return out;
}

// Shell words for a case pattern or a list: the table's names are plain
// ASCII words, so they need no quoting beyond the command's blank.
QString optionList(const QList<OptionSpec> &options)
{
    QStringList names;
    for (const OptionSpec &option : options)
        names.append(QStringLiteral("--") + QLatin1String(option.name));
    return names.join(QLatin1Char(' '));
}

bool takesFile(const char *valueName)
{
    const QLatin1String name(valueName);
    return name == QLatin1String("FILE") || name == QLatin1String("PATH") || name == QLatin1String("CONN");
}

} // namespace

QString manualPage(const CommandTable &table, const QString &manTemplate)
{
    QString page = manTemplate;
    page.replace(QStringLiteral("@COMMANDS@\n"), commandSections(table));
    page.replace(QStringLiteral("@GLOBAL_OPTIONS@\n"), optionItems(table.globals));
    page.replace(QStringLiteral("@VERSION@"), QStringLiteral(KESTROVA_VERSION_TEXT));
    return page;
}

QString bashCompletion(const CommandTable &table)
{
    QStringList firstWords;
    QMap<QString, QStringList> actions; // "demo" -> "create", "tsql"
    QString optionsCase;
    QString argumentCase;
    QSet<QString> valueOptions;
    QSet<QString> fileOptions;
    for (const OptionSpec &option : table.globals) {
        if (!option.isFlag())
            valueOptions.insert(QStringLiteral("--") + QLatin1String(option.name));
        if (takesFile(option.valueName))
            fileOptions.insert(QStringLiteral("--") + QLatin1String(option.name));
    }
    for (const CommandSpec &command : table.commands) {
        if (!firstWords.contains(command.words.first()))
            firstWords.append(command.words.first());
        if (command.words.size() > 1)
            actions[command.words.first()].append(command.words.at(1));
        optionsCase += QStringLiteral("        \"%1\") echo \"%2\" ;;\n").arg(command.name(), optionList(command.options));
        for (const OptionSpec &option : command.options) {
            if (!option.isFlag())
                valueOptions.insert(QStringLiteral("--") + QLatin1String(option.name));
            if (takesFile(option.valueName))
                fileOptions.insert(QStringLiteral("--") + QLatin1String(option.name));
        }
        bool fileArgument = false;
        for (const ArgumentSpec &argument : command.arguments)
            fileArgument = fileArgument || takesFile(argument.name);
        if (fileArgument)
            argumentCase += QStringLiteral("\"%1\"|").arg(command.name());
    }
    QStringList values = valueOptions.values();
    values.sort();
    QStringList files = fileOptions.values();
    files.sort();
    argumentCase.chop(1);
    QString actionsCase;
    for (auto group = actions.cbegin(); group != actions.cend(); ++group)
        actionsCase += QStringLiteral("        %1) actions=\"%2\" ;;\n").arg(group.key(), group.value().join(QLatin1Char(' ')));

    QString script;
    script += QStringLiteral(
        "# bash completion for kestrova-report.  Written from the program's command\n"
        "# table at build time: do not edit, add commands and options to the table.\n"
        "\n"
        "_kestrova_report_options()\n"
        "{\n"
        "    case \"$1\" in\n");
    script += optionsCase;
    script += QStringLiteral(
        "    esac\n"
        "}\n"
        "\n"
        "_kestrova_report()\n"
        "{\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    local command=\"\" group=\"\" i word skip=0 ended=0\n"
        "    COMPREPLY=()\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        word=${COMP_WORDS[i]}\n"
        "        if ((skip)); then skip=0; continue; fi\n"
        "        if ((!ended)); then\n"
        "            case \"$word\" in\n"
        "                --) ended=1; continue ;;\n"
        "                %1) skip=1; continue ;;\n"
        "                -*) continue ;;\n"
        "            esac\n"
        "        fi\n"
        "        if [[ -z $command && -n $group ]]; then command=\"$group $word\"\n"
        "        elif [[ -z $command ]]; then\n"
        "            local actions=\"\"\n"
        "            case \"$word\" in\n")
                  .arg(values.join(QLatin1Char('|')));
    script += actionsCase;
    script += QStringLiteral(
        "            esac\n"
        "            if [[ -n $actions ]]; then group=$word; else command=$word; fi\n"
        "        fi\n"
        "    done\n"
        "    case \"$prev\" in\n"
        "        --db) COMPREPLY=($(compgen -f -W demo -- \"$cur\")); return ;;\n"
        "        %1) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
        "        %2) return ;;\n"
        "    esac\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W \"%3 --help --version $(_kestrova_report_options \"$command\")\" -- \"$cur\"))\n"
        "    elif [[ -z $command && -n $group ]]; then\n"
        "        local actions=\"\"\n"
        "        case \"$group\" in\n")
                  .arg(files.join(QLatin1Char('|')), values.join(QLatin1Char('|')), optionList(table.globals));
    script += actionsCase;
    script += QStringLiteral(
        "        esac\n"
        "        COMPREPLY=($(compgen -W \"$actions\" -- \"$cur\"))\n"
        "    elif [[ -z $command ]]; then\n"
        "        COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))\n")
                  .arg(firstWords.join(QLatin1Char(' ')));
    if (!argumentCase.isEmpty())
        script += QStringLiteral(
                      "    else\n"
                      "        case \"$command\" in\n"
                      "            %1) COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
                      "        esac\n")
                      .arg(argumentCase);
    script += QStringLiteral(
        "    fi\n"
        "}\n"
        "complete -o filenames -F _kestrova_report kestrova-report\n");
    return script;
}

} // namespace kestrova::cli

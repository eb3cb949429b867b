#include "cli/Commands.h"

#include "foundation/Connection.h"

#include <QFileInfo>

namespace kestrova::cli {

std::unique_ptr<Database> openCliDatabase(const CliContext &context)
{
    const QString option = context.dbOption;
    if (option.isEmpty())
        return openDatabase(Connector::connectionStringFromSettings(readDbSettings()));
    if (QFileInfo(option).isFile())
        return openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + option);
    return openDatabase(option);
}

} // namespace kestrova::cli

#include "cli/Commands.h"

namespace kestrova::cli {

int runBatchCommand(CliContext &context, const QStringList &)
{
    context.err << "kestrova-report: this command is not available yet\n";
    return 2;
}

} // namespace kestrova::cli

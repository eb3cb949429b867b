// The start-up hand-off: the desktop program's options and the command line a
// launching program passes.  Beyond "no crash, no sanitizer report" it checks
// that an accepted hand-off gives back the fields and the connection string
// exactly as they stand in the text, and that a hand-off built from ten
// values and a connection string (none holding a separator) parses to them.

#include "core/common/UserContext.h"
#include "core/database/ConnectionString.h"
#include "core/session/HandOff.h"
#include "core/session/StartOptions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kestrova;

namespace {

[[noreturn]] void broken(const char *what, const QString &text)
{
    std::fprintf(stderr, "BROKEN: %s\n%s\n", what, text.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    // As the desktop program gets it: arguments split at blanks.
    const StartOptions options = parseStartOptions(text.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    if (options.commandLine.startsWith(QLatin1String("--demo ")))
        broken("an option left in the hand-off", text);

    if (const std::optional<HandOff> handOff = parseHandOff(text)) {
        if (handOff->fields.size() < UserContext::FieldCount)
            broken("fewer than ten fields accepted", text);
        const QString rebuilt = handOff->fields.join(HandOffFieldSeparator) + HandOffPartSeparator
            + handOff->connectionString + HandOffPartSeparator;
        if (!text.startsWith(rebuilt))
            broken("the parts do not stand in the text as given back", text);
        parseOleDbConnectionString(handOff->connectionString);
    }

    // Ten values and a connection string cut from the input, without separators.
    QString clean = text;
    // Removing one separator can join the halves of another.
    while (clean.contains(HandOffPartSeparator) || clean.contains(HandOffFieldSeparator))
        clean.remove(HandOffPartSeparator).remove(HandOffFieldSeparator);
    QStringList values;
    for (int i = 0; i < UserContext::FieldCount; ++i)
        values.append(clean.mid(i, i % 3));
    const QString connection = clean.mid(5);
    const QString line = values.join(HandOffFieldSeparator) + HandOffPartSeparator + connection
        + HandOffPartSeparator + QStringLiteral("x");
    const std::optional<HandOff> parsed = parseHandOff(line);
    if (!parsed)
        broken("a well-formed hand-off refused", line);
    if (parsed->fields != values || parsed->connectionString != connection)
        broken("a well-formed hand-off parsed to other values", line);
    return 0;
}

#pragma once

#include <QCoreApplication>
#include <QString>

// The translation context of everything kestrova-report says to its user:
// help, usage errors, progress.  Texts are written in English in the code
// and shown through the catalogue of the user's language.  Table entries are
// marked with QT_TRANSLATE_NOOP("CliText", ...) and shown with cliText().
class CliText {
    Q_DECLARE_TR_FUNCTIONS(CliText)
};

inline QString cliText(const char *source)
{
    return QCoreApplication::translate("CliText", source);
}

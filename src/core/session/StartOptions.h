#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

// What the desktop program was asked to do.  Options are only recognised at
// the front of the command line; whatever follows them is one text (the
// arguments joined by single blanks) and, when not empty, a start-up hand-off.
struct StartOptions {
    bool demo = false;    // log in against the embedded demo database
    bool help = false;
    bool version = false;
    QString commandLine;  // the hand-off text, empty for an ordinary start
};

// `arguments` without the program name, Qt's own options already removed.
StartOptions parseStartOptions(const QStringList &arguments);

QString usageText(const QString &programName);
QString versionText(const QString &programName);

} // namespace kestrova

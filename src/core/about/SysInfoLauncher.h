#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrova {

// Finds and starts the platform's system-information tool.
struct SysInfoLauncher {
    // Tried in this order; the first one found is started.
    QStringList programs = {QStringLiteral("hardinfo"),           QStringLiteral("hardinfo2"),
                            QStringLiteral("kinfocenter"),        QStringLiteral("gnome-system-monitor"),
                            QStringLiteral("mate-system-monitor"), QStringLiteral("lshw-gtk")};
    // Directories searched; empty means the PATH.
    QStringList searchPaths;
    // Starts a found program detached; false when it could not be started.
    std::function<bool(const QString &programPath)> start = startDetached;

    // The first of `programs` found, or empty.
    QString findProgram() const;
    // True when a tool was found and started.
    bool launch() const;

    static bool startDetached(const QString &programPath);
};

} // namespace kestrova

#pragma once

#include <functional>

class QWidget;

namespace kestrova {

class Database;
class Messenger;
struct UserContext;

// Everything the report window gets from the shell: no globals.
struct ReportWindowContext {
    QWidget *parent;          // the main window (for dialogs the report window opens)
    QWidget &mainClientArea;  // the MDI area, for CenterInMainWindow
    UserContext &user;        // filled by the login, HasSpecialAudit already set
    Database &database;       // the run's one connection
    Messenger &messenger;
};

// Creates the report window; the main window puts it into its MDI area as a
// child window and keeps it until it is closed.
using ReportWindowFactory = std::function<QWidget *(const ReportWindowContext &)>;

// An empty child window captioned "月度Orvanta", for builds without the report window.
QWidget *placeholderReportWindow(const ReportWindowContext &context);

} // namespace kestrova

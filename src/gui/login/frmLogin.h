#pragma once

#include "core/session/LoginCheck.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace kestrova {

class Connector;
class Messenger;
class PictureButton;
struct UserContext;

struct LoginServices {
    Connector &connector;
    UserContext &user;
    Messenger &messenger;
    // The connection string a login click connects with; empty (or no
    // function) means the DBConfig settings.
    std::function<QString()> loginConnectionString;
    // Opens the main window and brings it to the front; its load calls finish().
    std::function<void()> showMainWindow;
    // Ends the program at once with the given exit code.
    std::function<void(int)> endProgram;
};

// The start-up window: takes a hand-off from the command line, or checks an
// employee number and password and lets the employee choose a post.
class frmLogin : public QDialog {
public:
    explicit frmLogin(LoginServices services, QWidget *parent = nullptr);

    // The window's load.  True when a hand-off opened the main window: the
    // login window is then never shown.  Otherwise the caller shows it.
    bool load(const QString &commandLine);
    // The main window stands: this window goes for good.
    void finish();

    QLineEdit *TxtUser;
    QLineEdit *txtPassword;
    PictureButton *cmdOK;
    PictureButton *cmdCancel;
    QLabel *Label1;
    QListWidget *List1;
    QLabel *Label2;

    void cmdOK_Click();
    void cmdCancel_Click();
    void List1_DblClick();

    const QList<PostChoice> &PostChoices() const { return m_postChoices; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void reject() override;

private:
    bool takeHandOff(const QString &commandLine);
    void logIn();
    void setPostListVisible(bool visible);
    void fitPostLines();
    void focusField(QLineEdit *field);

    LoginServices m_services;
    QImage m_background;
    QList<PostChoice> m_postChoices;
    bool m_finished = false;
    bool m_postChosen = false;
};

} // namespace kestrova

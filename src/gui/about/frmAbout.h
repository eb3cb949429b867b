#pragma once

#include "core/about/SysInfoLauncher.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kestrova {

class Messenger;

// The About box: product line, version, and the way to the system-information tool.
class frmAbout : public QDialog {
public:
    // `mainClientArea` is the main window's client area the box is centred in.
    frmAbout(const QWidget &mainClientArea, Messenger &messenger, SysInfoLauncher sysInfo, QWidget *parent = nullptr);

    QLabel *Picture1;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *Label7;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;

    void StartSysInfo();

protected:
    void showEvent(QShowEvent *event) override;

private:
    const QWidget &m_mainClientArea;
    bool m_centredWhenShown = false;
    Messenger &m_messenger;
    SysInfoLauncher m_sysInfo;
};

} // namespace kestrova

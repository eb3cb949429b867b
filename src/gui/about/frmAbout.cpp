/*
 * Builds the About box by hand: a fixed-size dialog whose banner, labels and buttons are placed
 * from twip coordinates, converted with the dialog's logical DPI. It centres itself over the main
 * window's client area once when built and again on first show. Its second button asks the
 * system-information launcher to start and reports when it cannot.
 */
#include "gui/about/frmAbout.h"

#include "core/about/AboutTexts.h"
#include "gui/widgets/CenterInMainWindow.h"
#include "core/common/Messenger.h"
#include "core/common/Twips.h"
#include "gui/artwork/Artwork.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace kestrova {

namespace {
// Design size of the box and its controls, in twips.
constexpr int ClientWidth = 5760;
constexpr int ClientHeight = 3540;
} // namespace

frmAbout::frmAbout(const QWidget &mainClientArea, Messenger &messenger, SysInfoLauncher sysInfo, QWidget *parent)
    : QDialog(parent), m_mainClientArea(mainClientArea), m_messenger(messenger), m_sysInfo(std::move(sysInfo))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(AboutCaption);
    const qreal dpi = logicalDpiX();
    // Every control's geometry goes through this lambda, so all four numbers are in twips.
    auto place = [dpi](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
                       twipsToPixels(height, dpi));
    };
    // At 96 dpi, with 1440 twips to the inch, 5760 x 3540 twips come to about 384 x 236 pixels.
    setFixedSize(twipsToPixels(ClientWidth, dpi), twipsToPixels(ClientHeight, dpi));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(QPixmap::fromImage(bannerPicture()));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(Picture1, 0, 0, ClientWidth, 810);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(12);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    place(lblTitle, 360, 1050, 5100, 420);

    lblVersion = new QLabel(QStringLiteral("版本"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    place(lblVersion, 360, 1620, 600, 300);

    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    place(Label7, 1020, 1620, 4400, 300);

    auto *rule = new QLabel(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    place(rule, 360, 2220, 5040, 30);

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    place(cmdOK, 4140, 2460, 1260, 375);
    cmdOK->setDefault(true);

    cmdSysInfo = new QPushButton(QStringLiteral("系统信息"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    place(cmdSysInfo, 4140, 2940, 1260, 375);

    setTabOrder(cmdOK, cmdSysInfo);
    // OK gets the focus and the default role, so Enter activates it.
    cmdOK->setFocus();

    // Esc reaches QDialog::reject, Enter the default button: both close the box.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });

    // Load.
    CenterInMainWindow(*this, mainClientArea);
    Label7->setText(aboutVersionText());
    lblTitle->setText(AboutTitle);
}

void frmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a shown window knows its frame; centre the whole window, frame included.
    if (!m_centredWhenShown) {
        m_centredWhenShown = true;
        CenterInMainWindow(*this, m_mainClientArea);
    }
}

void frmAbout::StartSysInfo()
{
    // When the launcher reports failure, a plain message without an icon says the tool is
    // unavailable.
    if (!m_sysInfo.launch())
        m_messenger.inform(SysInfoUnavailable, {}, MessageIcon::None);
}

} // namespace kestrova

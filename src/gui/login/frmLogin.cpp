#include "gui/login/frmLogin.h"

#include "core/database/Connection.h"
#include "core/common/Messenger.h"
#include "core/common/Twips.h"
#include "core/common/UserContext.h"
#include "core/session/HandOff.h"
#include "core/session/LoginTexts.h"
#include "gui/widgets/PictureButton.h"
#include "gui/artwork/Artwork.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QTimer>

#include <exception>

namespace kestrova {

namespace {

// Every typed password character shows as "*".
class AsteriskPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Design of the window in twips.
constexpr int ClientWidth = 5115;
constexpr int ClientHeight = 3420;

} // namespace

frmLogin::frmLogin(LoginServices services, QWidget *parent)
    : QDialog(parent), m_services(std::move(services)), m_background(loginBackgroundPicture())
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(LoginCaption);
    const qreal dpi = logicalDpiX();
    auto place = [dpi](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
                       twipsToPixels(height, dpi));
    };
    setFixedSize(twipsToPixels(ClientWidth, dpi), twipsToPixels(ClientHeight, dpi));

    TxtUser = new QLineEdit(this);
    TxtUser->setObjectName(QStringLiteral("TxtUser"));
    place(TxtUser, 2070, 1050, 1755, 254);

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    auto *asterisks = new AsteriskPasswordStyle;
    asterisks->setParent(this);
    txtPassword->setStyle(asterisks);
    txtPassword->setEchoMode(QLineEdit::Password);
    place(txtPassword, 2070, 1440, 1755, 254);

    cmdOK = new PictureButton(okButtonPicture(), QStringLiteral("登录"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    place(cmdOK, 2130, 1860, 746, 300);

    cmdCancel = new PictureButton(cancelButtonPicture(), QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(cmdCancel, 3060, 1860, 746, 300);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #f3d98c;")); // light on the picture's dark header
    place(Label1, 4260, 600, 750, 300);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSortingEnabled(false);
    place(List1, 2070, 1800, 2895, 930);

    Label2 = new QLabel(ChoosePostCaption + QStringLiteral("（单击或按回车）"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ten characters in a narrow box: a smaller type keeps them to two lines.
    QFont small = Label2->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    Label2->setFont(small);
    // As high as the list beside it: room for the hint on how to choose.
    place(Label2, 1200, 1800, 885, 930);

    // The list lies over the two buttons while it is shown.
    List1->raise();
    Label2->raise();
    setPostListVisible(false);

    setTabOrder(TxtUser, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, List1);

    TxtUser->installEventFilter(this);
    txtPassword->installEventFilter(this);

    connect(cmdOK, &QAbstractButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QAbstractButton::clicked, this, [this] { cmdCancel_Click(); });
    // A single click, Enter or a double-click chooses a post.
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_DblClick(); });
    connect(List1, &QListWidget::itemActivated, this, [this] { List1_DblClick(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });

    Label1->setText(loginVersionText());
    TxtUser->setFocus();
}

bool frmLogin::load(const QString &commandLine)
{
    if (!commandLine.isEmpty() && takeHandOff(commandLine))
        return true;
    TxtUser->setFocus();
    return false;
}

bool frmLogin::takeHandOff(const QString &commandLine)
{
    const std::optional<HandOff> handOff = parseHandOff(commandLine);
    if (!handOff)
        return false;
    m_services.user.setFields(handOff->fields);
    if (!m_services.connector.ConnectDatabase(handOff->connectionString))
        return false; // the two connection messages were shown; the values stay until a login click
    m_services.showMainWindow();
    return true;
}

void frmLogin::finish()
{
    m_finished = true;
    close();
}

void frmLogin::setPostListVisible(bool visible)
{
    List1->setVisible(visible);
    Label2->setVisible(visible);
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtUser || watched == txtPassword) {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusIn) {
            // After a mouse click has placed the cursor, select the whole text.
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
            if (edit == TxtUser)
                setPostListVisible(false);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter moves on to the next control; it never logs in by itself.
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_background);
    QDialog::paintEvent(event);
}

void frmLogin::reject()
{
    // Esc and the close box quit like the cancel button, except when the
    // window goes because the main window has taken over.
    if (m_finished) {
        QDialog::reject();
        return;
    }
    cmdCancel_Click();
}

void frmLogin::cmdCancel_Click()
{
    m_services.endProgram(0);
}

void frmLogin::cmdOK_Click()
{
    try {
        logIn();
    } catch (const DbError &error) {
        m_services.messenger.inform(QString::number(error.number()) + QLatin1Char(' ') + error.description(),
                                    QCoreApplication::applicationName(), MessageIcon::Information);
    } catch (const std::exception &error) {
        m_services.messenger.inform(QStringLiteral("0 ") + QString::fromLocal8Bit(error.what()),
                                    QCoreApplication::applicationName(), MessageIcon::Information);
    }
}

void frmLogin::logIn()
{
    const QString user = TxtUser->text();
    const QString password = txtPassword->text();
    if (user.isEmpty()) {
        m_services.messenger.inform(UserNameEmpty, {}, MessageIcon::Information);
        focusField(TxtUser);
        return;
    }
    if (password.isEmpty()) {
        m_services.messenger.inform(PasswordEmpty, {}, MessageIcon::Information);
        focusField(txtPassword);
        return;
    }
    m_services.user.clearFields();

    const QString connectionString = m_services.loginConnectionString ? m_services.loginConnectionString() : QString();
    if (!m_services.connector.ConnectDatabase(connectionString)) {
        m_services.endProgram(1);
        return;
    }

    if (isSuperUser(user, password)) {
        m_services.user.EmployeeNo = SuperUserEmployeeNo;
        m_services.showMainWindow();
        return;
    }

    Database &db = *m_services.connector.DbConnection();
    if (!employeeExists(db, user, password)) {
        m_services.messenger.inform(WrongUserOrPassword, {}, MessageIcon::Information);
        focusField(txtPassword);
        return;
    }
    const QList<PostChoice> posts = currentPosts(db, user);
    if (posts.isEmpty()) {
        m_services.messenger.inform(NoPost, {}, MessageIcon::None);
        focusField(TxtUser);
        return;
    }

    List1->clear();
    m_postChoices.clear();
    m_postChosen = false;
    for (const PostChoice &post : posts) {
        List1->addItem(post.listText);
        m_postChoices.append(post);
    }
    fitPostLines();
    if (List1->count() == 1) {
        List1->setCurrentRow(0);
        List1_DblClick();
        return;
    }
    setPostListVisible(true);
}

// The designed list is narrow for a long department and post name, and a
// line cut before its "(主要)" or "(兼职)" hides what the user chooses by:
// the type shrinks, to no less than 80 %, until the widest line fits, and
// every line carries its whole text as its tip.
void frmLogin::fitPostLines()
{
    for (int i = 0; i < List1->count(); ++i)
        List1->item(i)->setToolTip(List1->item(i)->text());
    const QFont designed = font();
    QFont fitted = designed;
    for (const double scale : {1.0, 0.95, 0.9, 0.85, 0.8}) {
        fitted.setPointSizeF(designed.pointSizeF() * scale);
        List1->setFont(fitted);
        int room = List1->contentsRect().width();
        if (List1->count() * List1->sizeHintForRow(0) > List1->contentsRect().height())
            room -= List1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List1);
        if (List1->sizeHintForColumn(0) <= room)
            return;
    }
}

void frmLogin::List1_DblClick()
{
    const int row = List1->currentRow();
    if (row < 0 || row >= m_postChoices.size() || !List1->item(row)->isSelected())
        return; // no line chosen
    if (m_postChosen)
        return; // the second half of a double-click: the post is taken already
    m_postChosen = true;
    applyPostChoice(m_postChoices.at(row), m_services.user);
    m_services.showMainWindow();
}

// After a message about a field, the user corrects that field: the focus
// goes back to it with its text selected, so that what he types next
// replaces it instead of pressing a button.
void frmLogin::focusField(QLineEdit *field)
{
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

} // namespace kestrova

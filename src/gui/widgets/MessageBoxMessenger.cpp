/*
 * Shows messages through modal QMessageBox dialogs parented to the stored widget. An empty caption
 * falls back to the application's display name, and each call blocks until the box is closed.
 */
#include "gui/widgets/MessageBoxMessenger.h"

#include <QApplication>
#include <QMessageBox>

namespace kestrova {

namespace {
QString titleOr(const QString &caption)
{
    return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}
} // namespace

void MessageBoxMessenger::inform(const QString &text, const QString &caption, MessageIcon icon)
{
    QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon,
                    titleOr(caption), text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool MessageBoxMessenger::askYesNo(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Information, titleOr(caption), text, QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    // Only the Yes button gives true; No, and any other way the box ends, gives false.
    return box.exec() == QMessageBox::Yes;
}

} // namespace kestrova

/*
 * Draws a button as one image stretched over its whole rectangle. It is darkened while held down
 * and given a dotted rounded outline while it has the focus. Its preferred size is half the
 * image's size, and Return or Enter without modifiers click it the way Space does.
 */
#include "gui/widgets/PictureButton.h"

#include <QKeyEvent>
#include <QPainter>

namespace kestrova {

PictureButton::PictureButton(QImage picture, const QString &accessibleText, QWidget *parent)
    : QAbstractButton(parent), m_picture(std::move(picture))
{
    setAccessibleName(accessibleText);
    setToolTip(accessibleText);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize PictureButton::sizeHint() const
{
    // Half the image's size, so a 100×40 picture asks for 50×20; a null image asks for a fixed
    // 50×20.
    return m_picture.isNull() ? QSize(50, 20) : m_picture.size() / 2;
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(rect(), m_picture);
    if (isDown())
        painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(0, 0, 0, 60));
    if (hasFocus()) {
        QPen pen(QColor(255, 200, 80), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
    }
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    // With any modifier held, Return and Enter fall through to the base handler, as every other
    // key does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace kestrova

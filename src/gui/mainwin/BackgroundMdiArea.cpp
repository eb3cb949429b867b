/*
 * Gives the MDI area a stretched picture as its background. The constructor keeps the area's plain
 * brush, and each resize reloads the file and scales it to the viewport size, ignoring aspect
 * ratio.
 */
#include "gui/mainwin/BackgroundMdiArea.h"

#include <QImage>
#include <QPixmap>
#include <QResizeEvent>

namespace kestrova {

BackgroundMdiArea::BackgroundMdiArea(QString picturePath, QWidget *parent)
    : QMdiArea(parent), m_picturePath(std::move(picturePath)), m_plainGround(background())
{
}

QSize BackgroundMdiArea::backgroundPictureSize() const
{
    const QBrush brush = background();
    return brush.style() == Qt::TexturePattern ? brush.texture().size() : QSize();
}

void BackgroundMdiArea::rebuildBackground()
{
    // Reset first, so an empty viewport or an unreadable file leaves the plain ground rather than
    // the last picture.
    setBackground(m_plainGround);
    const QSize area = viewport()->size();
    if (area.isEmpty())
        return;
    // Read anew every time: the file may have appeared or changed meanwhile.
    const QImage picture(m_picturePath);
    if (picture.isNull())
        return;
    setBackground(QPixmap::fromImage(picture.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void BackgroundMdiArea::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    rebuildBackground();
}

} // namespace kestrova

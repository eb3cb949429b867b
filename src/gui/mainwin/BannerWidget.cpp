/*
 * Paints the top banner. The picture is drawn at its own size at the left, then the copies that
 * bannerLayout works out in twips from the widget's and the picture's sizes are converted back to
 * pixels at paint time.
 */
#include "gui/mainwin/BannerWidget.h"

#include "core/common/Twips.h"

#include <QPainter>

namespace kestrova {

namespace {
// Scales all four values by the same dpi over TwipsPerInch and keeps fractional pixels.
QRectF toPixels(const QRectF &twips, qreal dpi)
{
    const qreal scale = dpi / TwipsPerInch;
    return QRectF(twips.x() * scale, twips.y() * scale, twips.width() * scale, twips.height() * scale);
}
} // namespace

BannerWidget::BannerWidget(QImage picture, QWidget *parent) : QWidget(parent), m_picture(std::move(picture))
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedHeight(twipsToPixels(BannerHeightTwips, logicalDpiY()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    // Where the picture does not reach, the banner's own dark ground shows.
    QPalette ground = palette();
    // The ground takes the colour of the picture's rightmost pixel at mid-height, so the part
    // beyond the picture blends with its edge; with no picture a fixed dark blue is used instead.
    ground.setColor(QPalette::Window, m_picture.isNull() ? QColor(18, 66, 110) : m_picture.pixelColor(m_picture.width() - 1, m_picture.height() / 2));
    setPalette(ground);
}

BannerLayout BannerWidget::currentLayout() const
{
    const qreal dpiX = logicalDpiX();
    const qreal dpiY = logicalDpiY();
    return bannerLayout(pixelsToTwips(width(), dpiX), pixelsToTwips(height(), dpiY),
                        QSizeF(pixelsToTwips(m_picture.width(), dpiX), pixelsToTwips(m_picture.height(), dpiY)));
}

void BannerWidget::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), m_picture);
    const qreal dpi = logicalDpiX();
    for (const BannerCopy &copy : currentLayout().copies)
        painter.drawImage(toPixels(copy.target, dpi), m_picture, toPixels(copy.source, dpi));
}

} // namespace kestrova

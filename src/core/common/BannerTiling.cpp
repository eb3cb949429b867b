#include "core/common/BannerTiling.h"

namespace kestrova {

int bannerStripCount(double surfaceWidth)
{
    int count = 0;
    for (int i = 1; i <= BannerMaxStrips; ++i) {
        if (!(surfaceWidth - BannerClosingWidth > BannerKeptWidth + BannerStripWidth * i))
            break;
        ++count;
    }
    return count;
}

BannerLayout bannerLayout(double surfaceWidth, double surfaceHeight, QSizeF pictureSize)
{
    BannerLayout layout;
    layout.stripCount = bannerStripCount(surfaceWidth);
    const QRectF strip(BannerKeptWidth, 0, BannerStripWidth, pictureSize.height());
    for (int i = 1; i <= layout.stripCount; ++i)
        layout.copies.append({strip, QRectF(BannerKeptWidth + BannerStripWidth * i, 0, BannerStripWidth, surfaceHeight)});
    // The source runs "to the picture's full width" from 8850; what would lie
    // past the picture's right edge is cut off, so the rest of the picture
    // fills the closing part.
    const double closingSourceWidth = pictureSize.width() - BannerKeptWidth;
    if (closingSourceWidth > 0)
        layout.copies.append({QRectF(BannerKeptWidth, 0, closingSourceWidth, pictureSize.height()),
                              QRectF(surfaceWidth - BannerClosingWidth, 0, BannerClosingWidth, surfaceHeight)});
    return layout;
}

} // namespace kestrova

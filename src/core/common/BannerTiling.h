#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace kestrova {

// The banner along the top of the main window is wider than any picture: its
// left part shows the picture as loaded, a narrow strip of the picture is
// repeated to fill the middle, and the picture's right part closes it.
// All lengths are twips.
inline constexpr double BannerHeightTwips = 810;
inline constexpr double BannerKeptWidth = 8850;    // left part shown as loaded; the strip starts here
inline constexpr double BannerStripWidth = 300;
inline constexpr double BannerClosingWidth = 4000; // right part
inline constexpr int BannerMaxStrips = 10000;

// One copy from the banner picture (source) onto the banner surface (target).
struct BannerCopy {
    QRectF source;
    QRectF target;
};

struct BannerLayout {
    int stripCount = 0;
    // The repeated strips in drawing order, then the closing copy.
    QList<BannerCopy> copies;
};

// Strips are drawn at 8850 + 300·i for i = 1, 2, … as long as the closing part
// (which starts at width − 4000) lies further right than the strip's start.
int bannerStripCount(double surfaceWidth);

// The copies for a surface of the given inner size over a picture of the given
// size.  The closing copy takes the picture from 8850 to its right edge.
BannerLayout bannerLayout(double surfaceWidth, double surfaceHeight, QSizeF pictureSize);

} // namespace kestrova

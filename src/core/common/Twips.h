#pragma once

#include <QtGlobal>

namespace kestrova {

// Positions and sizes of the windows are designed in twips (1/1440 inch);
// the screen's logical DPI turns them into pixels.
constexpr int TwipsPerInch = 1440;

inline int twipsToPixels(double twips, qreal logicalDpi)
{
    return qRound(twips * logicalDpi / TwipsPerInch);
}

inline double pixelsToTwips(double pixels, qreal logicalDpi)
{
    return logicalDpi > 0 ? pixels * TwipsPerInch / logicalDpi : 0.0;
}

} // namespace kestrova

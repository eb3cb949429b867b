#pragma once

#include <QString>

namespace kestrova {

// How much of a workbook file is believed.  A zip directory may claim any
// size and a few kilobytes of deflate may inflate to gigabytes, so nothing is
// read or inflated past these limits, whatever the file says.  The defaults
// lie far above any workbook a spreadsheet writes (a full sheet of a million
// rows is some tens of megabytes of markup).
struct PackageLimits {
    qint64 fileBytes = qint64(256) << 20;  // the file on disk
    qint64 partBytes = qint64(256) << 20;  // one part, inflated
    qint64 totalBytes = qint64(512) << 20; // all parts together, inflated
};

// A limit as the messages give it: "256" (MB), or "0.5" below a megabyte.
inline QString megabytesText(qint64 bytes)
{
    return QString::number(double(bytes) / (1 << 20), 'f', bytes % (1 << 20) == 0 ? 0 : 1);
}

} // namespace kestrova

#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace kestrova::testing {

// A plain title bar above a grabbed window, so the picture shows the caption
// a window manager would draw.
inline QImage framed(QWidget &window)
{
    const QImage client = window.grab().toImage();
    const int bar = 26;
    QImage out(client.width() + 2, client.height() + bar + 1, QImage::Format_RGB32);
    out.fill(QColor(40, 64, 92));
    QPainter p(&out);
    p.drawImage(1, bar, client);
    p.setPen(Qt::white);
    QFont font = window.font();
    font.setPointSizeF(10);
    p.setFont(font);
    p.drawText(QRect(10, 0, out.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    return out;
}

} // namespace kestrova::testing

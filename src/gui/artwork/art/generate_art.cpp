// Draws the program's artwork: the banner, the main window's background
// picture, the login window's background, its two picture buttons and the
// program's icon (also in the sizes of the desktop's icon theme).
// Run once by hand (see docs/shell.md); the files it writes are committed.
//
//   kestrova-art <output directory> [<icon theme directory>]

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>

namespace {

const QString ArtFont = QStringLiteral("WenQuanYi Micro Hei");

QFont artFont(int pixelSize, bool bold = false)
{
    QFont font(ArtFont);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The banner's ground is a vertical gradient that is the same in every
// column, so that the strip repeated across the middle joins without seams.
void paintBannerGround(QPainter &p, const QRect &area)
{
    QLinearGradient ground(0, 0, 0, area.height());
    ground.setColorAt(0.0, QColor(28, 92, 140));
    ground.setColorAt(0.55, QColor(18, 66, 110));
    ground.setColorAt(1.0, QColor(12, 48, 84));
    p.fillRect(area, ground);
    // A thin gold rule along the bottom edge, also the same in every column.
    p.fillRect(QRect(area.left(), area.bottom() - 2, area.width(), 2), QColor(214, 170, 72));
    p.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), QColor(150, 110, 40));
}

void drawChartMark(QPainter &p, QPointF origin)
{
    // A small bar chart with a rising line: the report at a glance.
    const double bars[] = {14, 22, 18, 30};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        QLinearGradient g(0, origin.y() - bars[i], 0, origin.y());
        g.setColorAt(0, QColor(255, 214, 120));
        g.setColorAt(1, QColor(214, 150, 50));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(origin.x() + i * 9, origin.y() - bars[i], 6, bars[i]), 1.5, 1.5);
    }
    QPainterPath rise;
    rise.moveTo(origin.x() - 2, origin.y() - 8);
    rise.lineTo(origin.x() + 11, origin.y() - 20);
    rise.lineTo(origin.x() + 20, origin.y() - 15);
    rise.lineTo(origin.x() + 36, origin.y() - 36);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(rise);
}

QImage banner()
{
    QImage image(1028, 54, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintBannerGround(p, image.rect());

    // Left part: a soft light behind the mark, the mark and the product line.
    QRadialGradient glow(QPointF(40, 20), 120);
    glow.setColorAt(0, QColor(120, 190, 235, 110));
    glow.setColorAt(1, QColor(120, 190, 235, 0));
    p.fillRect(QRect(0, 0, 300, 51), glow);
    drawChartMark(p, QPointF(22, 44));

    p.setPen(QColor(255, 255, 255));
    p.setFont(artFont(24, true));
    p.drawText(QRectF(72, 3, 400, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("月度Orvanta"));
    p.setPen(QColor(196, 222, 240));
    p.setFont(artFont(11));
    p.drawText(QRectF(74, 32, 420, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Kestrova系统  ·  部门月度经营报表"));

    // Right part (from 590 px): light arcs that still read well when the
    // closing part squeezes them.
    p.setClipRect(QRect(600, 0, 428, 51));
    for (int i = 0; i < 7; ++i) {
        p.setPen(QPen(QColor(150, 205, 240, 26 + 12 * i), 1.6));
        p.drawEllipse(QPointF(1060, 70), 90.0 + 38 * i, 70.0 + 30 * i);
    }
    p.setClipping(false);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(255, 214, 120, 70 + 30 * i));
        p.drawEllipse(QPointF(900 + 22 * i, 18 + 3 * std::sin(i)), 2.2, 2.2);
    }
    return image;
}

QImage mainBackground()
{
    QImage image(640, 400, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 640, 400);
    ground.setColorAt(0.0, QColor(236, 242, 248));
    ground.setColorAt(0.6, QColor(214, 226, 238));
    ground.setColorAt(1.0, QColor(196, 212, 230));
    p.fillRect(image.rect(), ground);
    // Faint ledger lines.
    p.setPen(QPen(QColor(160, 185, 210, 60), 1));
    for (int y = 20; y < 400; y += 20)
        p.drawLine(0, y, 640, y);
    p.setPen(QPen(QColor(200, 120, 120, 45), 1));
    p.drawLine(56, 0, 56, 400);
    // Large soft discs, like light on paper.
    const struct { double x, y, r; int alpha; } discs[] = {
        {520, 90, 150, 40}, {600, 330, 110, 30}, {120, 360, 170, 26}, {330, 210, 90, 18}};
    p.setPen(Qt::NoPen);
    for (const auto &d : discs) {
        QRadialGradient g(QPointF(d.x, d.y), d.r);
        g.setColorAt(0, QColor(255, 255, 255, d.alpha * 3));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(d.x, d.y), d.r, d.r);
    }
    // A rising chart line, very light.
    QPainterPath rise;
    rise.moveTo(70, 330);
    rise.cubicTo(200, 300, 260, 250, 360, 240);
    rise.cubicTo(460, 230, 520, 160, 620, 110);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 120, 170, 40), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(rise);
    return image;
}

// 340 x 227 px, the login window's client area at 96 dpi: the field names are
// part of the picture, left of where the two text boxes lie.
QImage loginBackground()
{
    QImage image(340, 227, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient ground(0, 0, 0, 227);
    ground.setColorAt(0.0, QColor(244, 248, 252));
    ground.setColorAt(1.0, QColor(214, 228, 242));
    p.fillRect(image.rect(), ground);

    // Header band with the product line.
    QRect header(0, 0, 340, 56);
    paintBannerGround(p, header);
    drawChartMark(p, QPointF(16, 46));
    p.setPen(Qt::white);
    p.setFont(artFont(20, true));
    p.drawText(QRectF(62, 4, 220, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kestrova系统"));
    p.setPen(QColor(196, 222, 240));
    p.setFont(artFont(11));
    p.drawText(QRectF(64, 32, 220, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("月度Orvanta 部门月度经营报表"));

    // A soft panel behind the fields.
    p.setPen(QPen(QColor(170, 196, 222), 1));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(QRectF(66.5, 62.5, 200, 88), 6, 6);

    p.setPen(QColor(40, 70, 100));
    p.setFont(artFont(12));
    p.drawText(QRectF(70, 68, 64, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("工号："));
    p.drawText(QRectF(70, 94, 64, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("密码："));

    // A few arcs in the lower right corner, echoing the banner.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(QColor(90, 150, 200, 30 + 10 * i), 1.4));
        p.drawEllipse(QPointF(380, 250), 60.0 + 26 * i, 50.0 + 20 * i);
    }
    p.setPen(QColor(120, 140, 160));
    p.setFont(artFont(9));
    p.drawText(QRectF(8, 205, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("© Kestrova"));
    return image;
}

// Picture buttons, drawn at twice their 50 x 20 px size so they stay sharp.
QImage pictureButton(const QString &text, QColor top, QColor bottom)
{
    QImage image(100, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, 40);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(140), 2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 98, 38), 8, 8);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    p.drawLine(QPointF(10, 4), QPointF(90, 4));
    p.setPen(Qt::white);
    p.setFont(artFont(22, true));
    p.drawText(QRectF(0, 0, 100, 40), Qt::AlignCenter, text);
    return image;
}

// The program's icon: the chart mark on the banner's blue, drawn on a 64 px
// design grid and scaled to `size` (data/icons/hicolor/scalable/apps/kestrova.svg is the same drawing).
QImage appIcon(int size = 64)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(40, 110, 165));
    g.setColorAt(1, QColor(12, 48, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.translate(6, 10);
    p.scale(1.3, 1.3);
    drawChartMark(p, QPointF(2, 36));
    return image;
}

bool save(const QImage &image, const QString &path, const char *format)
{
    if (image.save(path, format))
        return true;
    QTextStream(stderr) << "cannot write " << path << '\n';
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 3) {
        QTextStream(stderr) << "usage: kestrova-art <output directory> [<icon theme directory>]\n";
        return 2;
    }
    const QDir out(args.at(1));
    bool ok = QDir().mkpath(out.path());
    ok = save(banner(), out.filePath(QStringLiteral("banner.bmp")), "BMP") && ok;
    ok = save(mainBackground(), out.filePath(QStringLiteral("MDI.BMP")), "BMP") && ok;
    ok = save(loginBackground(), out.filePath(QStringLiteral("login_background.png")), "PNG") && ok;
    ok = save(pictureButton(QStringLiteral("登 录"), QColor(70, 150, 210), QColor(24, 92, 150)),
              out.filePath(QStringLiteral("button_ok.png")), "PNG") && ok;
    ok = save(pictureButton(QStringLiteral("取 消"), QColor(160, 170, 182), QColor(102, 114, 128)),
              out.filePath(QStringLiteral("button_cancel.png")), "PNG") && ok;
    ok = save(appIcon(), out.filePath(QStringLiteral("kestrova.png")), "PNG") && ok;
    // The desktop menu's icon, in the hicolor theme's sizes.
    if (args.size() == 3) {
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(2)).arg(size);
            ok = QDir().mkpath(folder) && save(appIcon(size), folder + QStringLiteral("/kestrova.png"), "PNG") && ok;
        }
    }
    return ok ? 0 : 1;
}

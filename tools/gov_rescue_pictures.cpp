// Draws the pictures of the governor type and the Velmora modes into the
// assets folder given:
//   vnplus/gov/No_Gov_3D.png                   a head-speed gauge, struck out
//   vnplus/gov/Governormenu_A_eHeli1.png       a helicopter with a lightning bolt
//   vnplus/gov/Governormenu_A_nitroHeli1.png   a helicopter with a fuel drop
//   vnplus/rescue/RescueMode_off.png           a helicopter, function switched off
//   vnplus/rescue/RescueMode_hover.png         a tilted helicopter levelled to the horizon
//   vnplus/rescue/RescueMode_Rescue.png        upside down, turned upright
//   vnplus/rescue/RescueMode_3D.png            tilted, levelled upright or inverted, whichever is nearer
// The helicopters are seen from the side, nose to the right, on white.
//
// Build and run from the repository root:
//   g++ -std=c++20 -fPIC tools/gov_rescue_pictures.cpp -Isrc -o /tmp/gov_rescue_pictures $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/gov_rescue_pictures assets

#include "settings/theme_colors.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

using namespace ThemeColors;

// Colours by role, so the helicopters, arrows and gauge match across the pictures. drawHeli swaps
// kBody for kOff when the function is switched off.
const QColor kOutline = grey900;
const QColor kBody = primary;
const QColor kGlass = lightBlue;
const QColor kMetal = grey600;
const QColor kOff = grey400;
const QColor kArrow = grey800;
const QColor kHorizon = grey300;

// A helicopter from the side, its mast at centre, turned by angle degrees
// (positive: nose down), length about 2.4 * size.
void drawHeli(QPainter &p, QPointF centre, double size, double angle, bool switchedOff = false)
{
    p.save();
    // Points are scaled first, then turned, then moved, so the helicopter turns about its own
    // origin, which lands on centre. The turn is no mirroring: at 180 degrees the nose also points
    // left.
    p.translate(centre);
    p.rotate(angle);
    p.scale(size / 100.0, size / 100.0);
    const QColor body = switchedOff ? kOff : kBody;
    // The pen is scaled along with the shape: at size 50 this outline comes out 2.5 px wide.
    p.setPen(QPen(kOutline, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // Tail boom and fin.
    QPainterPath boom;
    boom.moveTo(-20, 20);
    boom.lineTo(-150, 8);
    boom.lineTo(-150, 0);
    boom.lineTo(-20, 4);
    boom.closeSubpath();
    p.setBrush(kMetal);
    p.drawPath(boom);
    QPainterPath fin;
    fin.moveTo(-140, 4);
    fin.lineTo(-160, -32);
    fin.lineTo(-150, -32);
    fin.lineTo(-126, 4);
    fin.closeSubpath();
    p.setBrush(body);
    p.drawPath(fin);

    // Skids.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(-20, 52), QPointF(-28, 70));
    p.drawLine(QPointF(40, 52), QPointF(48, 70));
    p.drawLine(QPointF(-50, 70), QPointF(80, 70));
    // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. This one
    // runs from the bottom, 270, through 120 degrees to 30 degrees above the right-hand side.
    p.drawArc(QRectF(70, 56, 28, 28), 270 * 16, 120 * 16);

    // Canopy and cabin.
    QPainterPath cabin;
    cabin.moveTo(-40, 0);
    cabin.cubicTo(-40, -24, 20, -30, 60, -14);
    cabin.cubicTo(96, 0, 96, 40, 70, 50);
    cabin.lineTo(-30, 50);
    cabin.cubicTo(-44, 40, -44, 16, -40, 0);
    p.setBrush(body);
    p.drawPath(cabin);
    QPainterPath window;
    window.moveTo(40, -14);
    window.cubicTo(70, -8, 86, 8, 84, 22);
    window.lineTo(44, 22);
    window.closeSubpath();
    p.setBrush(switchedOff ? grey200 : kGlass);
    p.drawPath(window);

    // Mast and rotor blades.
    p.setBrush(kMetal);
    // Drawn after the cabin, whose roof lies at about y = -22 near the mast, so the foot of the
    // mast at -24 meets it without a gap.
    p.drawRect(QRectF(-4, -44, 8, 20));
    p.setPen(QPen(kOutline, 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-130, -46), QPointF(130, -46));
    p.restore();
}

// A bent arrow from start to end around centre (degrees, 0 at three o'clock, counter-clockwise).
void drawTurnArrow(QPainter &p, QPointF centre, double radius, double startDeg, double spanDeg)
{
    p.save();
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setPen(QPen(kArrow, 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    // Without this move, arcTo would first draw a line from the path's default start at (0, 0) to
    // the arc.
    arc.arcMoveTo(box, startDeg);
    arc.arcTo(box, startDeg, spanDeg);
    p.drawPath(arc);
    // The head at the end, pointing along the arc.
    const double end = qDegreesToRadians(startDeg + spanDeg);
    // The sine is negated because angles count counter-clockwise while y grows downwards on the
    // screen.
    const QPointF tip = centre + QPointF(radius * std::cos(end), -radius * std::sin(end));
    const double dir = spanDeg > 0 ? 1 : -1;
    // The derivative of (cos, -sin), reversed for a clockwise span. With start 160 and span -140
    // the arc ends at 20 degrees and the tangent is about (0.34, 0.94): to the right and steeply
    // down.
    const QPointF tangent(-std::sin(end) * dir, -std::cos(end) * dir);
    const QPointF normal(-tangent.y(), tangent.x());
    QPolygonF head;
    // The arc's end is the middle of the head's base; the point lies 16 px further on, so the
    // whole arrow is longer than the span alone.
    head << tip + tangent * 16 << tip + normal * 12 << tip - normal * 12;
    p.setPen(Qt::NoPen);
    p.setBrush(kArrow);
    p.drawPolygon(head);
    p.restore();
}

// from and to have to differ, as their distance is the divisor that makes d a unit vector.
void drawStraightArrow(QPainter &p, QPointF from, QPointF to)
{
    p.save();
    p.setPen(QPen(kArrow, 7, Qt::SolidLine, Qt::RoundCap));
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    // The shaft stops 14 px short so that its round cap stays hidden under the head. From x = 222
    // to 282 it ends at 268, while the head reaches from 264 to 286, 4 px past the target.
    p.drawLine(from, to - d * 14);
    const QPointF n(-d.y(), d.x());
    p.setPen(Qt::NoPen);
    p.setBrush(kArrow);
    p.drawPolygon(QPolygonF() << to + d * 4 << to - d * 18 + n * 13 << to - d * 18 - n * 13);
    p.restore();
}

// width is the picture's width; the line keeps 20 px clear of both edges. The dashed pen stays set
// on the painter afterwards, so whatever is drawn next has to set its own. Call it first, so that
// the helicopters cover the line.
void drawHorizon(QPainter &p, double y, double width)
{
    p.setPen(QPen(kHorizon, 4, Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(20, y), QPointF(width - 20, y));
}

// A round badge with a symbol in it.
void drawBadge(QPainter &p, QPointF centre, double radius, const QColor &fill,
               const std::function<void(QPainter &)> &symbol)
{
    p.save();
    p.setPen(QPen(kOutline, 4));
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    p.translate(centre);
    // Symbols are drawn around (0, 0) as if the badge had a radius of 40, so one symbol fits any
    // badge size: radius 38 scales it by 0.95. The circle is drawn before this, which keeps its
    // outline at 4 px.
    p.scale(radius / 40.0, radius / 40.0);
    // The symbol may change pen and brush freely; the restore below undoes it.
    symbol(p);
    p.restore();
}

// The symbols for drawBadge keep within about 30 units of the origin, which leaves a rim inside
// the 40-unit circle.
void lightningBolt(QPainter &p)
{
    QPolygonF bolt;
    bolt << QPointF(6, -30) << QPointF(-16, 4) << QPointF(-2, 4) << QPointF(-8, 30) << QPointF(16, -6)
         << QPointF(2, -6) << QPointF(10, -30);
    p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(amber);
    p.drawPolygon(bolt);
}

void fuelDrop(QPainter &p)
{
    QPainterPath drop;
    drop.moveTo(0, -30);
    // Right half down to the bottom, widest at y = 10; the next two curves mirror it back up to
    // the tip.
    drop.cubicTo(10, -14, 22, 0, 22, 10);
    drop.cubicTo(22, 24, 12, 30, 0, 30);
    drop.cubicTo(-12, 30, -22, 24, -22, 10);
    drop.cubicTo(-22, 0, -10, -14, 0, -30);
    p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(red900);
    p.drawPath(drop);
}

void powerOff(QPainter &p)
{
    p.setPen(QPen(white, 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // From 120 degrees counter-clockwise through 300 to 420, that is 60, which leaves a gap of 60
    // degrees centred on the top for the upright stroke.
    p.drawArc(QRectF(-22, -20, 44, 44), 120 * 16, 300 * 16);
    p.drawLine(QPointF(0, -28), QPointF(0, 0));
}

// A head-speed gauge, its needle at zero, struck out.
QImage noGovernor()
{
    QImage image(360, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(180, 140);
    p.setPen(QPen(kOutline, 6));
    p.setBrush(grey100);
    p.drawEllipse(c, 90, 90);
    p.setPen(QPen(kMetal, 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i <= 8; ++i) {
        // Nine ticks clockwise over 270 degrees: i = 0 gives 225 (lower left), i = 4 gives 90
        // (top), i = 8 gives -45 (lower right).
        const double a = qDegreesToRadians(225.0 - i * 33.75);
        const QPointF dir(std::cos(a), -std::sin(a));
        p.drawLine(c + dir * 70, c + dir * 82);
    }
    p.setPen(QPen(kOutline, 8, Qt::SolidLine, Qt::RoundCap));
    // The same angle as the first tick, so the needle rests at the start of the scale.
    const double a0 = qDegreesToRadians(225.0);
    p.drawLine(c, c + QPointF(std::cos(a0), -std::sin(a0)) * 62);
    p.setBrush(kOutline);
    p.drawEllipse(c, 8, 8);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16, QFont::Bold));
    p.setPen(kMetal);
    p.drawText(QRectF(c.x() - 40, c.y() + 22, 80, 30), Qt::AlignCenter, QStringLiteral("RPM"));
    p.setPen(QPen(red900, 14, Qt::SolidLine, Qt::RoundCap));
    // Drawn last to lie over the gauge; its ends are about 124 px from the centre, beyond the
    // circle's 90.
    p.drawLine(c + QPointF(-88, 88), c + QPointF(88, -88));
    return image;
}

QImage governedHeli(const std::function<void(QPainter &)> &symbol, const QColor &badge)
{
    QImage image(360, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The tail reaches 160 units back but the rotor only 130 forward, so the mast stands right of
    // the middle, at 190 of 360, to balance the picture.
    drawHeli(p, QPointF(190, 120), 85, 0);
    drawBadge(p, QPointF(300, 190), 38, badge, symbol);
    return image;
}

// The common frame of the rescue pictures: draw gets an antialiased painter on a white 500 x 200
// canvas and is run before this returns.
QImage rescuePicture(const std::function<void(QPainter &)> &draw)
{
    QImage image(500, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

bool save(const QImage &image, const QDir &root, const QString &path)
{
    const QString file = root.filePath(path);
    // QImage::save creates no folders, so they are made first. The result of mkpath is not checked
    // here; if it fails, the save below fails and reports it.
    QDir().mkpath(QFileInfo(file).path());
    if (image.save(file))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing text needs the application object. It also takes Qt's own options out of argc and
    // argv, so the check below counts only what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    bool ok = save(noGovernor(), root, QStringLiteral("vnplus/gov/No_Gov_3D.png"));
    // &= evaluates its right side even when ok is already false, so one failed write doesn't keep
    // the other pictures from being made.
    ok &= save(governedHeli(lightningBolt, lightBlue), root, QStringLiteral("vnplus/gov/Governormenu_A_eHeli1.png"));
    ok &= save(governedHeli(fuelDrop, grey200), root, QStringLiteral("vnplus/gov/Governormenu_A_nitroHeli1.png"));

    ok &= save(rescuePicture([](QPainter &p) {
                   drawHeli(p, QPointF(240, 105), 70, 0, true);
                   drawBadge(p, QPointF(420, 150), 34, grey600, powerOff);
               }),
               root, QStringLiteral("vnplus/rescue/RescueMode_off.png"));
    ok &= save(rescuePicture([](QPainter &p) {
                   drawHorizon(p, 170, 500);
                   // Nose down by 25 degrees on the left, level on the right, both at the same
                   // height above the horizon.
                   drawHeli(p, QPointF(140, 100), 55, 25);
                   drawStraightArrow(p, QPointF(222, 100), QPointF(282, 100));
                   drawHeli(p, QPointF(380, 100), 55, 0);
               }),
               root, QStringLiteral("vnplus/rescue/RescueMode_hover.png"));
    ok &= save(rescuePicture([](QPainter &p) {
                   drawHorizon(p, 175, 500);
                   drawHeli(p, QPointF(120, 95), 50, 180);
                   // Clockwise over the top, from 160 to 20 degrees, leading from the inverted
                   // helicopter to the upright one.
                   drawTurnArrow(p, QPointF(250, 100), 48, 160, -140);
                   drawHeli(p, QPointF(385, 95), 50, 0);
               }),
               root, QStringLiteral("vnplus/rescue/RescueMode_Rescue.png"));
    ok &= save(rescuePicture([](QPainter &p) {
                   drawHorizon(p, 100, 500);
                   drawHeli(p, QPointF(250, 100), 48, 60);
                   // Both arrows turn counter-clockwise around the tilted helicopter: this one
                   // over the top from 50 to 130 degrees, the next below it from 230 to 310. The
                   // two small helicopters show the possible end positions, upright and inverted.
                   drawTurnArrow(p, QPointF(250, 100), 82, 50, 80);
                   drawTurnArrow(p, QPointF(250, 100), 82, 230, 80);
                   drawHeli(p, QPointF(80, 60), 30, 0);
                   drawHeli(p, QPointF(420, 140), 30, 180);
               }),
               root, QStringLiteral("vnplus/rescue/RescueMode_3D.png"));
    // 1 means at least one picture could not be written; a wrong call has already returned 2.
    return ok ? 0 : 1;
}

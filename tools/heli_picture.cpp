// Draws assets/vnplus/setup/heli_transparent.png: the helicopter seen from
// above, nose up, main rotor mast at the centre, tail clearly visible so that
// the attitude view's turning reads at a glance. 512 px, transparent.
//
// Build and run from the repository root:
//   g++ -std=c++20 -fPIC tools/heli_picture.cpp -Isrc -o /tmp/heli_picture $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/heli_picture assets/vnplus/setup/heli_transparent.png

#include "picture_tool.h"
#include "settings/theme_colors.h"

#include <QPainter>
#include <QPainterPath>


namespace {

constexpr int kSize = 512;
const QPointF kMast(kSize / 2.0, kSize / 2.0);

const QColor kOutline = ThemeColors::grey900;
const QColor kBody = ThemeColors::primary;
const QColor kBodyLight = ThemeColors::orange;
const QColor kGlass = ThemeColors::grey800;
const QColor kGlassLight = ThemeColors::lightBlue;
const QColor kMetal = ThemeColors::grey600;
const QColor kBlade = ThemeColors::grey800;
const QColor kBladeTip = ThemeColors::grey50;
const QColor kDisc = ThemeColors::withOpacity(ThemeColors::grey, 0.25);

void drawTail(QPainter &p)
{
    // Boom, tapering towards the tail.
    QPainterPath boom;
    boom.moveTo(kMast + QPointF(-11, 40));
    boom.lineTo(kMast + QPointF(11, 40));
    boom.lineTo(kMast + QPointF(5, 178));
    boom.lineTo(kMast + QPointF(-5, 178));
    boom.closeSubpath();
    p.setBrush(kMetal);
    p.drawPath(boom);

    // Horizontal stabiliser.
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(kMast + QPointF(-42, 128), QSizeF(84, 14)), 6, 6);

    // Vertical fin, seen edge-on, and the tail rotor on the right side.
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(kMast + QPointF(-6, 150), QSizeF(12, 42)), 5, 5);
    p.setBrush(kDisc);
    p.drawEllipse(QRectF(kMast + QPointF(8, 142), QSizeF(16, 64)));
    p.setBrush(kBlade);
    p.drawRoundedRect(QRectF(kMast + QPointF(12, 144), QSizeF(8, 60)), 3, 3);
    p.setBrush(kBladeTip);
    p.drawRect(QRectF(kMast + QPointF(12, 144), QSizeF(8, 7)));
    p.drawRect(QRectF(kMast + QPointF(12, 197), QSizeF(8, 7)));
}

void drawFuselage(QPainter &p)
{
    QLinearGradient body(kMast + QPointF(-46, 0), kMast + QPointF(46, 0));
    body.setColorAt(0, kBody);
    body.setColorAt(0.45, kBodyLight);
    body.setColorAt(1, kBody);
    QPainterPath shell;
    shell.moveTo(kMast + QPointF(0, -118));
    shell.cubicTo(kMast + QPointF(40, -116), kMast + QPointF(48, -40), kMast + QPointF(44, 10));
    shell.cubicTo(kMast + QPointF(40, 48), kMast + QPointF(22, 66), kMast + QPointF(0, 70));
    shell.cubicTo(kMast + QPointF(-22, 66), kMast + QPointF(-40, 48), kMast + QPointF(-44, 10));
    shell.cubicTo(kMast + QPointF(-48, -40), kMast + QPointF(-40, -116), kMast + QPointF(0, -118));
    p.setBrush(body);
    p.drawPath(shell);

    // Canopy at the nose.
    QLinearGradient glass(kMast + QPointF(-20, -110), kMast + QPointF(20, -50));
    glass.setColorAt(0, kGlassLight);
    glass.setColorAt(1, kGlass);
    p.setBrush(glass);
    p.drawEllipse(QRectF(kMast + QPointF(-30, -108), QSizeF(60, 74)));
}

void drawRotor(QPainter &p)
{
    p.save();
    p.setPen(QPen(kMetal, 1.5, Qt::DashLine));
    p.setBrush(kDisc);
    p.drawEllipse(kMast, 176, 176);
    p.restore();

    p.save();
    p.translate(kMast);
    p.rotate(28);
    for (int side : {-1, 1}) {
        const QRectF blade(side < 0 ? -176 : 14, -9, 162, 18);
        p.setBrush(kBlade);
        p.drawRoundedRect(blade, 8, 8);
        p.setBrush(kBladeTip);
        p.drawRect(QRectF(side < 0 ? -160 : 136, -8, 24, 16));
    }
    p.setBrush(kMetal);
    p.drawEllipse(QPointF(0, 0), 20, 20);
    p.setBrush(kBladeTip);
    p.drawEllipse(QPointF(0, 0), 6, 6);
    p.restore();
}

} // namespace

int main(int argc, char **argv)
{
    return writePicture(argc, argv, QSize(kSize, kSize), Qt::transparent, [](QPainter &p) {
        // The view draws the picture's longer side at 1.5 times its own width;
        // at this scale the whole helicopter stays inside the view as it turns.
        p.translate(kMast);
        p.scale(0.64, 0.64);
        p.translate(-kMast);
        p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawTail(p);
        drawFuselage(p);
        drawRotor(p);
    });
}

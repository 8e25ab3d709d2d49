// Draws assets/angry_man.png: the grumpy mechanic of the placeholder pages,
// arms crossed, steam rising from his head. 480 x 400, on a light background
// so that it reads in both themes inside its grey frame.
//
// Build and run from the repository root:
//   g++ -std=c++20 -fPIC tools/angry_man.cpp -Isrc -o /tmp/angry_man $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/angry_man assets/angry_man.png

#include "picture_tool.h"
#include "settings/theme_colors.h"

#include <QPainter>
#include <QPainterPath>


namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 400;

const QColor kBackground = ThemeColors::grey100;
const QColor kOutline = ThemeColors::grey900;
const QColor kSkin = ThemeColors::amber.lighter(135);
const QColor kCheeks = ThemeColors::red;
const QColor kShirt = ThemeColors::primary;
const QColor kCap = ThemeColors::grey800;
const QColor kSteam = ThemeColors::white;
const QColor kSteamShade = ThemeColors::grey400;

QPen outline(double width = 6)
{
    return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawSteam(QPainter &p)
{
    const QPointF puffs[] = {{150, 70}, {120, 40}, {330, 70}, {360, 40}};
    const double radii[] = {26, 18, 26, 18};
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(kSteamShade, 4));
        p.setBrush(kSteam);
        p.drawEllipse(puffs[i], radii[i], radii[i] * 0.8);
    }
}

void drawBody(QPainter &p)
{
    // Shoulders and crossed arms.
    QPainterPath body;
    body.moveTo(70, kHeight + 10);
    body.cubicTo(70, 300, 140, 280, 240, 280);
    body.cubicTo(340, 280, 410, 300, 410, kHeight + 10);
    body.closeSubpath();
    p.setPen(outline());
    p.setBrush(kShirt);
    p.drawPath(body);
    p.setBrush(kShirt.darker(115));
    p.drawRoundedRect(QRectF(120, 325, 240, 50), 25, 25);
    p.setBrush(kSkin);
    p.drawEllipse(QPointF(125, 350), 26, 22);
    p.drawEllipse(QPointF(355, 350), 26, 22);
}

void drawHead(QPainter &p)
{
    const QPointF centre(240, 185);
    // Ears, head.
    p.setPen(outline());
    p.setBrush(kSkin);
    p.drawEllipse(centre + QPointF(-108, 10), 24, 30);
    p.drawEllipse(centre + QPointF(108, 10), 24, 30);
    p.drawEllipse(centre, 105, 115);
    // Cap.
    QPainterPath cap;
    cap.moveTo(centre + QPointF(-104, -40));
    cap.cubicTo(centre + QPointF(-100, -140), centre + QPointF(100, -140), centre + QPointF(104, -40));
    cap.closeSubpath();
    p.setBrush(kCap);
    p.drawPath(cap);
    p.drawRoundedRect(QRectF(centre + QPointF(-112, -52), QSizeF(224, 20)), 10, 10);
    // Red cheeks.
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeColors::withOpacity(kCheeks, 0.35));
    p.drawEllipse(centre + QPointF(-62, 40), 20, 13);
    p.drawEllipse(centre + QPointF(62, 40), 20, 13);
    // Eyes under brows drawn down to the nose.
    p.setPen(outline());
    p.setBrush(ThemeColors::white);
    p.drawEllipse(centre + QPointF(-40, 0), 20, 16);
    p.drawEllipse(centre + QPointF(40, 0), 20, 16);
    p.setBrush(kOutline);
    p.drawEllipse(centre + QPointF(-36, 4), 7, 7);
    p.drawEllipse(centre + QPointF(36, 4), 7, 7);
    p.setPen(outline(11));
    p.drawLine(centre + QPointF(-70, -26), centre + QPointF(-14, -12));
    p.drawLine(centre + QPointF(70, -26), centre + QPointF(14, -12));
    // Nose, and the mouth turned down.
    p.setPen(outline(5));
    p.setBrush(kSkin.darker(108));
    p.drawEllipse(centre + QPointF(0, 30), 14, 12);
    QPainterPath mouth;
    mouth.moveTo(centre + QPointF(-38, 78));
    mouth.cubicTo(centre + QPointF(-20, 54), centre + QPointF(20, 54), centre + QPointF(38, 78));
    p.setPen(outline(7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
}

} // namespace

int main(int argc, char **argv)
{
    return writePicture(argc, argv, QSize(kWidth, kHeight), kBackground, [](QPainter &p) {
        drawSteam(p);
        drawBody(p);
        drawHead(p);
    });
}

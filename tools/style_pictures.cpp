// Draws the five control style pictures of the Parameter menu into one folder:
// Style_Beginner.png, Style_Intermediate.png, Style_Pro.png, Style_Extreme.png
// and Style_custom.png. Each shows, from left to right, the stick response of
// the style (rate over stick travel), a helicopter pitching forward as far as
// the style lets it, and a four-bar level meter. The custom picture shows three
// adjustment sliders in place of the curve and a meter set by hand.
//
// The pictures are 480 x 200 on white. The page crops them to about 2:1 and
// the picker fits them into wide tiles, so everything that matters stands in
// the middle 400 pixels.
//
// Build and run from the repository root:
//   g++ -std=c++20 -fPIC tools/style_pictures.cpp -Isrc -o /tmp/style_pictures $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/style_pictures assets/vnplus/param

#include "settings/theme_colors.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 200;

const QColor kAxis = ThemeColors::grey600;
const QColor kGrid = ThemeColors::grey300;
const QColor kCurve = ThemeColors::primary;
const QColor kOutline = ThemeColors::grey900;
const QColor kBody = ThemeColors::primary;
const QColor kGlass = ThemeColors::lightBlue;
const QColor kMetal = ThemeColors::grey600;
const QColor kBarOff = ThemeColors::grey200;
const std::array<QColor, 4> kBarOn = {ThemeColors::green, ThemeColors::amber, ThemeColors::orange900,
                                      ThemeColors::red900};

struct Style {
    const char *file;
    double rate;  // top of the response curve, 0..1 of the plot height
    double expo;  // 0 linear .. 1 very soft around the centre
    double bank;  // degrees the helicopter pitches forward
    int level;    // lit bars 1..4; 0 for the custom meter
};

const std::array<Style, 5> kStyles = {{
    {"Style_Beginner.png", 0.45, 0.8, 8, 1},
    {"Style_Intermediate.png", 0.65, 0.55, 18, 2},
    {"Style_Pro.png", 0.82, 0.35, 30, 3},
    {"Style_Extreme.png", 1.0, 0.1, 45, 4},
    {"Style_custom.png", 0, 0, 14, 0},
}};

const QRectF kPlot(52, 30, 140, 140);

void drawPlotFrame(QPainter &p)
{
    p.setPen(QPen(kGrid, 1.5));
    for (int i = 1; i < 4; ++i) {
        const double x = kPlot.left() + kPlot.width() * i / 4;
        const double y = kPlot.top() + kPlot.height() * i / 4;
        p.drawLine(QPointF(x, kPlot.top()), QPointF(x, kPlot.bottom()));
        p.drawLine(QPointF(kPlot.left(), y), QPointF(kPlot.right(), y));
    }
    p.setPen(QPen(kAxis, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(kPlot.bottomLeft(), kPlot.topLeft());
    p.drawLine(kPlot.bottomLeft(), kPlot.bottomRight());
}

// Rate over stick travel: linear blended with a cubic by the expo.
void drawResponse(QPainter &p, const Style &s)
{
    drawPlotFrame(p);
    QPainterPath curve;
    for (int i = 0; i <= 60; ++i) {
        const double x = i / 60.0;
        const double y = s.rate * ((1 - s.expo) * x + s.expo * x * x * x);
        const QPointF at(kPlot.left() + x * kPlot.width(), kPlot.bottom() - y * kPlot.height());
        if (i == 0)
            curve.moveTo(at);
        else
            curve.lineTo(at);
    }
    p.setPen(QPen(kCurve, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}

// Three slider tracks with their knobs at different places.
void drawAdjusters(QPainter &p)
{
    const std::array<double, 3> knobs = {0.7, 0.35, 0.55};
    for (int i = 0; i < 3; ++i) {
        const double y = kPlot.top() + 25 + i * 45;
        const double knob = kPlot.left() + knobs[i] * kPlot.width();
        p.setPen(QPen(kCurve, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(kPlot.left(), y), QPointF(knob, y));
        p.setPen(QPen(kGrid, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(knob, y), QPointF(kPlot.right(), y));
        p.setPen(QPen(kOutline, 2.5));
        p.setBrush(ThemeColors::white);
        p.drawEllipse(QPointF(knob, y), 11, 11);
    }
}

// A helicopter flying to the left, its nose down as far as the style lets it.
void drawHeli(QPainter &p, double bank)
{
    const QPointF centre(270, 112);
    p.save();
    p.translate(centre);
    p.rotate(-bank);
    p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Tail boom and fin.
    p.setBrush(kMetal);
    p.drawRoundedRect(QRectF(10, -8, 64, 10), 4, 4);
    p.setBrush(kBody);
    QPainterPath fin;
    fin.moveTo(64, -4);
    fin.lineTo(78, -26);
    fin.lineTo(84, -26);
    fin.lineTo(76, 2);
    fin.closeSubpath();
    p.drawPath(fin);
    // Cabin with its canopy.
    QPainterPath cabin;
    cabin.moveTo(24, -16);
    cabin.cubicTo(10, -30, -40, -30, -50, -2);
    cabin.cubicTo(-52, 16, -20, 22, 16, 14);
    cabin.cubicTo(28, 10, 30, -8, 24, -16);
    p.drawPath(cabin);
    p.setBrush(kGlass);
    QPainterPath glass;
    glass.moveTo(-22, -20);
    glass.cubicTo(-36, -18, -46, -8, -46, 2);
    glass.lineTo(-22, 2);
    glass.closeSubpath();
    p.drawPath(glass);
    // Skids.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(-24, 18), QPointF(-28, 30));
    p.drawLine(QPointF(8, 16), QPointF(10, 30));
    p.drawLine(QPointF(-46, 30), QPointF(26, 30));
    // Mast and rotor disc.
    p.drawLine(QPointF(-6, -26), QPointF(-6, -40));
    p.setBrush(kMetal);
    p.drawRoundedRect(QRectF(-78, -46, 144, 7), 3, 3);
    p.restore();
}

void drawMeter(QPainter &p, int level)
{
    // Custom: bars at heights set by hand, all in the primary colour.
    const std::array<double, 4> custom = {0.8, 0.4, 1.0, 0.6};
    for (int i = 0; i < 4; ++i) {
        const double full = 30 + i * 26;
        const double h = level == 0 ? full * custom[i] : full;
        const QRectF bar(362 + i * 19, 168 - h, 14, h);
        p.setPen(Qt::NoPen);
        p.setBrush(level == 0 ? kCurve : i < level ? kBarOn[i] : kBarOff);
        p.drawRoundedRect(bar, 3, 3);
    }
}

QImage draw(const Style &s)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(ThemeColors::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (s.level == 0)
        drawAdjusters(p);
    else
        drawResponse(p, s);
    drawHeli(p, s.bank);
    drawMeter(p, s.level);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const Style &s : kStyles) {
        if (!draw(s).save(folder.filePath(QString::fromLatin1(s.file))))
            return 1;
    }
    return 0;
}

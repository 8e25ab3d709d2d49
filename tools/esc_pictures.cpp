// Draws the speed-controller pictures of the telemetry input choice:
//   assets/vnplus/rx/{No_telemetry,Hobbywing_Platinum,Jive_80,Kosmik,YGE,Tribunus}.png
//
// Each is the same generic speed controller (a finned case, three motor
// wires on one end, the battery leads and the thin signal cable on the
// other) with the protocol's name on its label; a differently shaped case
// per protocol family keeps them apart at tile size. The controller without
// telemetry has its signal cable crossed out. No maker's logo, only words.
//
// Build and run from the repository root:
//   g++ -std=c++20 -fPIC tools/esc_pictures.cpp -Isrc -o /tmp/esc_pictures $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/esc_pictures assets/vnplus/rx

#include "settings/theme_colors.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cstdio>
#include <cstring>

namespace {

using namespace ThemeColors;

struct Esc {
    const char *file;
    const char *label;
    QColor body;      // the case
    QColor fins;      // the heat sink
    int length;       // case length in px
    bool telemetry;   // the signal cable carries telemetry
};

const std::array<Esc, 6> kEscs = {{
    {"No_telemetry.png", "NO TELEMETRY", grey600, grey400, 240, false},
    {"Hobbywing_Platinum.png", "HOBBYWING", grey800, grey400, 250, true},
    {"Jive_80.png", "JIVE", grey900, orange, 230, true},
    {"Kosmik.png", "KOSMIK", grey900, grey300, 270, true},
    {"YGE.png", "YGE TEXY", grey700, blue, 220, true},
    {"Tribunus.png", "TRIBUNUS", grey900, red900, 250, true},
}};

constexpr QSize kCanvas(480, 260);

void drawWire(QPainter &p, const QPointF &from, const QPointF &to, const QColor &colour, double width)
{
    QPainterPath path(from);
    const QPointF mid((from.x() + to.x()) / 2, from.y());
    path.cubicTo(mid, QPointF(mid.x(), to.y()), to);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(grey900, width + 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
}

void drawEsc(QPainter &p, const Esc &esc)
{
    const double left = (kCanvas.width() - esc.length) / 2.0;
    const QRectF body(left, 70, esc.length, 120);

    // Battery leads and the signal cable on the left end.
    drawWire(p, QPointF(body.left() + 4, body.top() + 40), QPointF(20, 60), red, 10);
    drawWire(p, QPointF(body.left() + 4, body.top() + 66), QPointF(20, 100), grey900, 10);
    const QPointF signalFrom(body.left() + 4, body.bottom() - 22);
    const QPointF signalTo(40, 215);
    drawWire(p, signalFrom, signalTo, esc.telemetry ? amber : grey400, 4);
    // The servo plug at the cable's end.
    p.setPen(QPen(grey900, 2));
    p.setBrush(grey900);
    p.drawRoundedRect(QRectF(signalTo.x() - 26, signalTo.y() - 9, 26, 18), 3, 3);
    if (!esc.telemetry) {
        p.setPen(QPen(red900, 6, Qt::SolidLine, Qt::RoundCap));
        const QPointF c(72, 214);
        p.drawLine(c + QPointF(-14, -14), c + QPointF(14, 14));
        p.drawLine(c + QPointF(14, -14), c + QPointF(-14, 14));
    }

    // Three motor wires on the right end.
    for (int i = 0; i < 3; ++i) {
        const double y = body.top() + 30 + i * 30;
        drawWire(p, QPointF(body.right() - 4, y), QPointF(kCanvas.width() - 24, 50 + i * 80), grey900, 10);
        p.setPen(QPen(grey900, 2));
        p.setBrush(amber);
        p.drawRoundedRect(QRectF(kCanvas.width() - 30, 42 + i * 80, 22, 16), 3, 3);
    }

    // The case with its heat-sink fins along the top.
    p.setPen(QPen(grey900, 3));
    p.setBrush(esc.body);
    p.drawRoundedRect(body, 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(esc.fins);
    const int fins = esc.length / 22;
    for (int i = 0; i < fins; ++i) {
        const double x = body.left() + 16 + i * (body.width() - 32) / fins;
        p.drawRoundedRect(QRectF(x, body.top() - 14, 10, 30), 3, 3);
    }

    // The label with the protocol's name.
    const QRectF label = body.adjusted(18, 34, -18, -22);
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawRoundedRect(label, 8, 8);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::strlen(esc.label) > 9 ? 22 : 30);
    p.setFont(font);
    p.setPen(grey900);
    p.drawText(label, Qt::AlignCenter, QString::fromLatin1(esc.label));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const Esc &esc : kEscs) {
        QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawEsc(p, esc);
        p.end();
        if (!image.save(out.filePath(QString::fromLatin1(esc.file)))) {
            std::fprintf(stderr, "cannot write %s\n", esc.file);
            return 1;
        }
    }
    return 0;
}

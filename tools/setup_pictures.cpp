// Draws the pictures of the setup wizard and of the rotor direction choice:
//   assets/vnplus/setup/{hor,vert,hor_inv,vert_inv}_{front,rear}.png  the controller box (pin row)
//   assets/lirra/{hor,vert,hor_inv,vert_inv}_{front,rear}.png         the small controller (LED)
//   assets/vnplus/setup/smartphone_tarvik.png                          the welcome picture
//   assets/vnplus/param/rotordir_{normal,reversed}.png                 main rotor turning right / left
//
// The orientation pictures show the box in a three-quarter view on a side
// view of the helicopter (nose to the right): the box's label face carries
// an arrow to its front end, the VnPlus box has its large pin row on the
// front end and its button on one long side, the small box its LED on one
// long side near the front end. Each of the eight mountings then differs in
// what faces the viewer, what points up and which way the front end points,
// also at 50 px high.
//
// Build and run from the repository root:
//   g++ -std=c++20 -fPIC tools/setup_pictures.cpp -Isrc -o /tmp/setup_pictures $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/setup_pictures assets

#include "settings/theme_colors.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace ThemeColors;

const QColor kOutline = grey900;
const QColor kHeliLine = grey600;
const QColor kHeliFill = withOpacity(grey300, 0.55);
const QColor kCase = grey800;
const QColor kCaseSide = grey700;
const QColor kLabel = primary;
const QColor kPin = amber;
const QColor kButton = red;
const QColor kLed = greenAccent;

// --- A tiny orthographic camera -------------------------------------------------------------

// World: x to the nose, y away from the viewer, z up. The camera looks
// from the front-left, a little from above, so that the nose end, the side
// facing the viewer and the top of the box are seen.
struct Camera {
    double yaw = qDegreesToRadians(-26.0);
    double tilt = qDegreesToRadians(20.0);
    double scale = 100;
    QPointF origin;

    QVector3D view(const QVector3D &p) const
    {
        // Turn about z, then tip about the screen's horizontal.
        const double x = p.x() * std::cos(yaw) - p.y() * std::sin(yaw);
        const double y = p.x() * std::sin(yaw) + p.y() * std::cos(yaw);
        // Looking down: farther points stand higher, higher points are nearer.
        const double up = p.z() * std::cos(tilt) + y * std::sin(tilt);
        const double depth = y * std::cos(tilt) - p.z() * std::sin(tilt);
        return QVector3D(float(x), float(up), float(depth));
    }
    QPointF project(const QVector3D &p) const
    {
        const QVector3D v = view(p);
        return origin + QPointF(v.x() * scale, -v.y() * scale);
    }
    double depth(const QVector3D &p) const { return view(p).z(); }
    // A face is seen when its normal points towards the viewer.
    bool facing(const QVector3D &normal) const { return view(normal).z() < -1e-4; }
};

// A rotation of the box: how its own axes lie in the world.
struct Mounting {
    QVector3D length;  // from the rear end to the front end (pin row)
    QVector3D side;    // the long side with the button or LED
    QVector3D up;      // the label face
};

// One flat face of the box: corner, two edges, outward normal and what is printed on it
// (drawn in the face's unit square, u along the first edge, v along the second).
struct Face {
    QVector3D corner, edgeU, edgeV, normal;
    QColor fill;
    std::function<void(QPainter &)> print;
};

// A part that sticks out of the box (pins, button), drawn in depth order with the faces.
struct Part {
    double depth;
    std::function<void(QPainter &)> draw;
};

struct BoxModel {
    double length, width, height;
    bool pinRow;  // VnPlus: pin row and button; small model: LED
};

void drawArrow(QPainter &p, QPointF from, QPointF to, double head)
{
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    if (len < 1e-6)
        return;
    const QPointF u = d / len, n(-u.y(), u.x());
    QPolygonF tip{to, to - u * head + n * head * 0.6, to - u * head - n * head * 0.6};
    p.setBrush(p.pen().color());
    p.drawPolygon(tip);
}

void drawBox(QPainter &p, const Camera &cam, const QVector3D &centre, const Mounting &m, const BoxModel &box)
{
    const QVector3D L = m.length * float(box.length), S = m.side * float(box.width), U = m.up * float(box.height);
    // Box corners from its centre: the front end is +L/2, the button side +S/2, the label face +U/2.
    const auto at = [&](double l, double s, double u) { return centre + L * float(l) + S * float(s) + U * float(u); };

    std::vector<Face> faces;
    // Label face: the maker's orange stripe and an arrow to the front end.
    faces.push_back({at(-0.5, 0.5, 0.5), L, -S, m.up, kLabel, [](QPainter &q) {
                         q.setPen(QPen(white, 0.09, Qt::SolidLine, Qt::RoundCap));
                         drawArrow(q, QPointF(0.18, 0.5), QPointF(0.82, 0.5), 0.16);
                     }});
    // The underside repeats the arrow in grey, so the front end shows from below too.
    faces.push_back({at(-0.5, -0.5, -0.5), L, S, -m.up, kCase, [](QPainter &q) {
                         q.setPen(QPen(grey400, 0.07, Qt::SolidLine, Qt::RoundCap));
                         drawArrow(q, QPointF(0.25, 0.5), QPointF(0.75, 0.5), 0.13);
                     }});
    // The long side with the button (VnPlus) or the LED near the front end (small model).
    faces.push_back({at(-0.5, 0.5, -0.5), L, U, m.side, kCaseSide, [box](QPainter &q) {
                         q.setPen(Qt::NoPen);
                         if (box.pinRow) {
                             q.setBrush(kButton);
                             q.drawEllipse(QPointF(0.42, 0.5), 0.09, 0.3);
                         } else {
                             q.setBrush(withOpacity(kLed, 0.45));
                             q.drawEllipse(QPointF(0.8, 0.5), 0.13, 0.42);
                             q.setBrush(kLed);
                             q.drawEllipse(QPointF(0.8, 0.5), 0.07, 0.24);
                         }
                     }});
    faces.push_back({at(-0.5, -0.5, -0.5), L, U, -m.side, kCaseSide, {}});
    // Front end: the pin header (VnPlus) or a small socket (small model).
    faces.push_back({at(0.5, -0.5, -0.5), S, U, m.length, kCaseSide, [box](QPainter &q) {
                         q.setPen(Qt::NoPen);
                         q.setBrush(black);
                         if (box.pinRow)
                             q.drawRect(QRectF(0.06, 0.18, 0.88, 0.64));
                         else
                             q.drawRect(QRectF(0.3, 0.3, 0.4, 0.4));
                     }});
    faces.push_back({at(-0.5, -0.5, -0.5), S, U, -m.length, kCaseSide, {}});

    std::vector<Part> parts;
    for (const Face &f : faces) {
        if (!cam.facing(f.normal))
            continue;
        const QVector3D mid = f.corner + f.edgeU * 0.5f + f.edgeV * 0.5f;
        parts.push_back({cam.depth(mid), [&cam, f](QPainter &q) {
                             const QPointF a = cam.project(f.corner), b = cam.project(f.corner + f.edgeU),
                                           d = cam.project(f.corner + f.edgeV);
                             // The face's unit square onto its parallelogram.
                             const QTransform t(b.x() - a.x(), b.y() - a.y(), d.x() - a.x(), d.y() - a.y(), a.x(), a.y());
                             QPolygonF outline{a, b, b + (d - a), d};
                             q.setPen(QPen(kOutline, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                             q.setBrush(f.fill);
                             q.drawPolygon(outline);
                             if (f.print) {
                                 q.save();
                                 q.setTransform(t, true);
                                 f.print(q);
                                 q.restore();
                             }
                         }});
    }

    // The large pin row: three rows of pins standing out of the front end.
    if (box.pinRow) {
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 6; ++col) {
                const double s = -0.4 + col * 0.16, u = -0.22 + row * 0.22;
                const QVector3D base = at(0.5, s, u);
                const QVector3D tip = base + m.length * 0.22f;
                parts.push_back({cam.depth(base + m.length * 0.11f), [&cam, base, tip](QPainter &q) {
                                     q.setPen(QPen(kPin, 4, Qt::SolidLine, Qt::FlatCap));
                                     q.drawLine(cam.project(base), cam.project(tip));
                                 }});
            }
        }
    }
    // The button stands a little out of its side.
    if (box.pinRow) {
        const QVector3D base = at(-0.08, 0.5, 0), top = base + m.side * 0.08f;
        parts.push_back({cam.depth(top), [&cam, base, top](QPainter &q) {
                             q.setPen(QPen(kButton.darker(140), 10, Qt::SolidLine, Qt::RoundCap));
                             q.drawLine(cam.project(base), cam.project(top));
                         }});
    }

    std::sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) { return a.depth > b.depth; });
    for (const Part &part : parts)
        part.draw(p);
}

// The helicopter seen from the side, nose to the right, as a light outline in the plane y = 0.
void drawHelicopter(QPainter &p, const Camera &cam)
{
    const auto side = [&](double x, double z) { return cam.project(QVector3D(float(x), 0, float(z))); };
    p.setPen(QPen(kHeliLine, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kHeliFill);

    // Tail boom, fin and tail rotor.
    QPolygonF boom{side(-0.9, 0.18), side(-2.6, 0.3), side(-2.6, 0.2), side(-0.9, -0.12)};
    p.drawPolygon(boom);
    QPolygonF fin{side(-2.35, 0.28), side(-2.75, 0.85), side(-2.6, 0.22)};
    p.drawPolygon(fin);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(side(-2.55, 0.3), 0.3 * cam.scale * 0.9, 0.3 * cam.scale * 0.6);

    // Fuselage with the canopy at the nose.
    QPainterPath body;
    body.moveTo(side(-1.0, 0.45));
    body.cubicTo(side(0.2, 0.75), side(1.4, 0.6), side(1.75, 0.05));
    body.cubicTo(side(1.8, -0.35), side(1.2, -0.55), side(0.4, -0.58));
    body.lineTo(side(-0.8, -0.5));
    body.cubicTo(side(-1.2, -0.3), side(-1.2, 0.3), side(-1.0, 0.45));
    p.setBrush(kHeliFill);
    p.drawPath(body);
    QPainterPath canopy;
    canopy.moveTo(side(0.9, 0.55));
    canopy.cubicTo(side(1.45, 0.5), side(1.7, 0.2), side(1.74, 0.02));
    canopy.lineTo(side(1.0, 0.1));
    canopy.closeSubpath();
    p.setBrush(withOpacity(lightBlue, 0.35));
    p.drawPath(canopy);

    // Skids.
    p.setBrush(Qt::NoBrush);
    p.drawLine(side(-0.5, -0.58), side(-0.6, -0.85));
    p.drawLine(side(0.8, -0.58), side(0.9, -0.85));
    p.drawLine(side(-1.0, -0.85), side(1.4, -0.85));
    p.drawLine(side(1.4, -0.85), side(1.55, -0.75));

    // Mast and main rotor blade.
    p.drawLine(side(0.1, 0.68), side(0.1, 0.95));
    p.drawLine(side(-1.6, 0.98), side(1.8, 0.92));

    // Direction of flight.
    p.setPen(QPen(kHeliLine, 2.5, Qt::SolidLine, Qt::RoundCap));
    drawArrow(p, side(2.0, 0.75), side(2.45, 0.75), 9);
}

QImage orientationPicture(const Mounting &m, const BoxModel &box)
{
    QImage image(360, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Camera cam;
    cam.scale = 80;
    cam.origin = QPointF(170, 92);
    drawHelicopter(p, cam);
    drawBox(p, cam, QVector3D(0.35f, 0, 0.0f), m, box);
    return image;
}

// The eight mountings, in the order of the orientation table's rows.
struct Orientation {
    const char *file;
    Mounting mounting;
};

std::vector<Orientation> orientations()
{
    const QVector3D fwd(1, 0, 0), back(-1, 0, 0), toViewer(0, -1, 0), away(0, 1, 0), up(0, 0, 1), down(0, 0, -1);
    return {
        {"hor_front", {fwd, toViewer, up}},        // label up, pins forward
        {"vert_front", {fwd, up, away}},           // standing, button up
        {"hor_inv_front", {fwd, away, down}},      // upside down
        {"vert_inv_front", {fwd, down, toViewer}}, // standing, button down
        {"hor_rear", {back, away, up}},
        {"vert_rear", {back, up, toViewer}},
        {"hor_inv_rear", {back, toViewer, down}},
        {"vert_inv_rear", {back, down, away}},
    };
}

// --- Welcome picture ------------------------------------------------------------------------------

QImage welcomePicture()
{
    QImage image(500, 320, QImage::Format_ARGB32_Premultiplied);
    image.fill(grey100);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // A phone lying on its side, showing a setup step.
    const QRectF phone(60, 40, 380, 240);
    p.setPen(QPen(grey900, 3));
    p.setBrush(grey900);
    p.drawRoundedRect(phone, 30, 30);
    const QRectF screen = phone.adjusted(26, 14, -26, -14);
    p.setBrush(white);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(screen, 10, 10);
    // App bar.
    QPainterPath bar;
    bar.addRoundedRect(QRectF(screen.topLeft(), QSizeF(screen.width(), 34)), 10, 10);
    bar.addRect(QRectF(screen.left(), screen.top() + 20, screen.width(), 14));
    p.setBrush(primary);
    p.drawPath(bar.simplified());
    p.setPen(QPen(white, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(screen.left() + 14, screen.top() + 11 + i * 6), QPointF(screen.left() + 30, screen.top() + 11 + i * 6));
    p.setBrush(white);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(screen.left() + 44, screen.top() + 12, 110, 10), 5, 5);

    // The step's content: a helicopter from above with the rudder arrow.
    const QPointF heli(screen.left() + 95, screen.center().y() + 18);
    p.setPen(QPen(grey600, 2));
    p.setBrush(withOpacity(grey, 0.2));
    p.drawEllipse(heli, 58, 58);
    p.setPen(QPen(grey900, 2));
    p.setBrush(primary);
    p.drawRoundedRect(QRectF(heli + QPointF(-12, -34), QSizeF(24, 58)), 12, 12);
    p.setBrush(grey600);
    p.drawRect(QRectF(heli + QPointF(-3, 22), QSizeF(6, 40)));
    p.setBrush(grey800);
    p.drawRoundedRect(QRectF(heli + QPointF(-56, -4), QSizeF(112, 8)), 4, 4);
    p.setPen(QPen(blue, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(heli - QPointF(70, 70), QSizeF(140, 140)), 30 * 16, 60 * 16);

    // Three step cards and the swipe gesture.
    for (int i = 0; i < 3; ++i) {
        const QRectF card(screen.left() + 180, screen.top() + 50 + i * 46, screen.width() - 200, 36);
        p.setPen(QPen(i == 1 ? primary : grey400, i == 1 ? 2.5 : 1.5));
        p.setBrush(i == 1 ? withOpacity(primary, 0.12) : white);
        p.drawRoundedRect(card, 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(i == 1 ? primary : grey400);
        p.drawEllipse(QRectF(card.left() + 8, card.top() + 8, 20, 20));
        p.setBrush(grey300);
        p.drawRoundedRect(QRectF(card.left() + 36, card.top() + 13, card.width() * 0.55, 10), 5, 5);
    }
    p.setPen(QPen(grey800, 4, Qt::SolidLine, Qt::RoundCap));
    drawArrow(p, QPointF(screen.right() - 40, screen.bottom() - 14), QPointF(screen.right() - 150, screen.bottom() - 14), 12);
    drawArrow(p, QPointF(screen.right() - 140, screen.bottom() - 14), QPointF(screen.right() - 30, screen.bottom() - 14), 12);
    return image;
}

// --- Rotor direction --------------------------------------------------------------------------------

// The main rotor from above; clockwise true turns it to the right.
QImage rotorPicture(bool clockwise)
{
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(120, 120);

    p.setPen(QPen(grey400, 2, Qt::DashLine));
    p.setBrush(withOpacity(grey, 0.15));
    p.drawEllipse(c, 96, 96);

    // Fuselage from above, nose up.
    p.setPen(QPen(grey900, 2));
    p.setBrush(withOpacity(primary, 0.85));
    p.drawRoundedRect(QRectF(c + QPointF(-16, -52), QSizeF(32, 84)), 16, 16);
    p.setBrush(grey600);
    p.drawRect(QRectF(c + QPointF(-4, 30), QSizeF(8, 70)));

    // Two blades.
    p.save();
    p.translate(c);
    p.rotate(-30);
    p.setBrush(grey800);
    p.drawRoundedRect(QRectF(-94, -7, 188, 14), 7, 7);
    p.setBrush(grey600);
    p.drawEllipse(QPointF(0, 0), 10, 10);
    p.restore();

    // The turning arrows, one at each blade tip.
    p.setPen(QPen(blue, 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(c - QPointF(108, 108), QSizeF(216, 216));
    for (double start : {40.0, 220.0}) {
        // Screen angles of the arc: counter-clockwise positive.
        const double span = 70;
        p.drawArc(arc, int(start * 16), int(span * 16));
        const double endDeg = clockwise ? start : start + span;
        const double dirDeg = clockwise ? endDeg - 90 : endDeg + 90;  // tangent of travel
        const double e = qDegreesToRadians(endDeg), d = qDegreesToRadians(dirDeg);
        const QPointF tip = c + QPointF(std::cos(e) * 108, -std::sin(e) * 108);
        const QPointF u(std::cos(d), -std::sin(d)), n(-u.y(), u.x());
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawPolygon(QPolygonF{tip + u * 16, tip - n * 11, tip + n * 11});
        p.setPen(QPen(blue, 7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
    }
    return image;
}

bool save(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    const BoxModel vnplus{1.45, 0.9, 0.44, true};
    const BoxModel lirra{1.2, 0.8, 0.38, false};
    for (const Orientation &o : orientations()) {
        const QString name = QString::fromLatin1(o.file) + QStringLiteral(".png");
        ok &= save(orientationPicture(o.mounting, vnplus), assets.filePath(QStringLiteral("vnplus/setup/") + name));
        ok &= save(orientationPicture(o.mounting, lirra), assets.filePath(QStringLiteral("lirra/") + name));
    }
    ok &= save(welcomePicture(), assets.filePath(QStringLiteral("vnplus/setup/smartphone_tarvik.png")));
    ok &= save(rotorPicture(true), assets.filePath(QStringLiteral("vnplus/param/rotordir_normal.png")));
    ok &= save(rotorPicture(false), assets.filePath(QStringLiteral("vnplus/param/rotordir_reversed.png")));
    return ok ? 0 : 1;
}

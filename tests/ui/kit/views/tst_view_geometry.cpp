/*
 * Checks the free functions behind the four live views, from stick values, frequencies and angles
 * to points, radii and lines, without building a widget. Most tests are table driven: a _data()
 * slot lists inputs with the results worked out by hand, and the slot of the same name runs once
 * per row. The expected values fix the rules at their edges: where values wrap or clamp, where a
 * tone changes and what an empty range gives. Coordinates are those of the screen, so y grows
 * downwards and "up" is a smaller y.
 */
#include "ui/kit/views/qvheli_geometry.h"
#include "ui/kit/views/qvrotorblade_geometry.h"
#include "ui/kit/views/qvscope_geometry.h"
#include "ui/kit/views/qvswashplate_geometry.h"

#include <QtMath>
#include <QtTest>

#include <cmath>

// The drawing rules of the four live views, checked as plain numbers.
class TstViewGeometry : public QObject
{
    Q_OBJECT

private slots:
    void heliTurnsOncePerSixtyFullRudderFrames();
    void heliStep_data();
    void heliStep();
    void heliTranslation_data();
    void heliTranslation();
    void heliPictureScale();

    void scopePulseCount_data();
    void scopePulseCount();
    void scopePulseFraction_data();
    void scopePulseFraction();
    void scopeClampAndDivisions_data();
    void scopeClampAndDivisions();
    void scopePulseTrace();
    void scopeTrainScrollsOnePeriod();
    void scopeGridSkipsEdges();
    void scopeValueText();

    void swashRing_data();
    void swashRing();
    void swashArmTip_data();
    void swashArmTip();
    void swashLabelSitsQuarterTurnOn();
    void swashDashes();

    void bladeMeasureTone_data();
    void bladeMeasureTone();
    void bladeLayout_data();
    void bladeLayout();
    void bladeProfileShape();
    void bladeDashes_data();
    void bladeDashes();
    void bladeLabel_data();
    void bladeLabel();
};

// An absolute tolerance, unlike the relative one of a fuzzy QCOMPARE, which is of little use when
// the expected value is 0. A NaN on either side makes it false.
static bool near(double a, double b, double eps = 1e-9)
{
    return std::abs(a - b) <= eps;
}

// Checks each axis by itself and is looser by default, as points come out of sines, cosines and
// transforms.
static bool near(QPointF a, QPointF b, double eps = 1e-6)
{
    return near(a.x(), b.x(), eps) && near(a.y(), b.y(), eps);
}

void TstViewGeometry::heliTurnsOncePerSixtyFullRudderFrames()
{
    // Starting at 1 radian keeps the end of the turn away from the seam at 0, where a tiny
    // rounding error could give almost 2 pi instead.
    double angle = 1.0;
    for (int i = 0; i < 60; ++i)
        angle = heli::stepAngle(angle, 1600);
    QVERIFY2(near(angle, 1.0, 1e-9), qPrintable(QString::number(angle)));
}

// The step is 6 degrees times rudder / 1600, with the rudder limited to full stick, and the result
// is brought back into one turn. From 0, full left gives 354 degrees and not -6; from 357, full
// right gives 3.
void TstViewGeometry::heliStep_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("rudder");
    QTest::addColumn<double>("expected");
    const double sixDeg = qDegreesToRadians(6.0);
    QTest::newRow("full right turns 6 degrees") << 0.0 << 1600 << sixDeg;
    QTest::newRow("half left turns back 3 degrees") << 1.0 << -800 << 1.0 - sixDeg / 2;
    QTest::newRow("centre stops") << 2.0 << 0 << 2.0;
    QTest::newRow("wraps below zero") << 0.0 << -1600 << 2 * M_PI - sixDeg;
    QTest::newRow("wraps past a turn") << 2 * M_PI - sixDeg / 2 << 1600 << sixDeg / 2;
    QTest::newRow("beyond full stick counts as full") << 0.0 << 32000 << sixDeg;
}

void TstViewGeometry::heliStep()
{
    QFETCH(double, angle);
    QFETCH(int, rudder);
    QFETCH(double, expected);
    QVERIFY(near(heli::stepAngle(angle, rudder), expected, 1e-12));
}

// The shift is -roll / 1600 of half the width and -pitch / 1600 of 0.3 of the height. In the last
// row that is -0.5 x 100 = -50 across and 0.5 x 60 = 30 down.
void TstViewGeometry::heliTranslation_data()
{
    QTest::addColumn<int>("roll");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<QPointF>("shift");
    QTest::newRow("roll -1600 moves right by half the width") << -1600 << 0 << QPointF(100, 0);
    QTest::newRow("pitch 1600 moves up 0.3 of the height") << 0 << 1600 << QPointF(0, -60);
    QTest::newRow("centre") << 0 << 0 << QPointF(0, 0);
    QTest::newRow("half roll and negative pitch") << 800 << -800 << QPointF(-50, 30);
}

void TstViewGeometry::heliTranslation()
{
    QFETCH(int, roll);
    QFETCH(int, pitch);
    QFETCH(QPointF, shift);
    QVERIFY(near(heli::translation(roll, pitch, QSizeF(200, 200)), shift));
}

void TstViewGeometry::heliPictureScale()
{
    // The picture's longer side is scaled to 1.5 times the view's size: 300 for a view of 200, so
    // 300 / 512 for the wide picture and 300 / 600 for the tall one. An empty picture gives 0
    // instead of a division by zero.
    QCOMPARE(heli::pictureScale(QSizeF(512, 400), 200), 300.0 / 512);
    QCOMPARE(heli::pictureScale(QSizeF(300, 600), 200), 0.5);
    QCOMPARE(heli::pictureScale(QSizeF(0, 0), 200), 0.0);
}

// One pulse for each 25 Hz, as a whole number: 333 / 25 = 13.32 gives 13. The count does not go
// below 1, so a zero or negative frequency still has a trace to draw.
void TstViewGeometry::scopePulseCount_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("pulses");
    QTest::newRow("333 Hz") << 333.0 << 13;
    QTest::newRow("50 Hz") << 50.0 << 2;
    QTest::newRow("500 Hz") << 500.0 << 20;
    QTest::newRow("below the lowest still one pulse") << 0.0 << 1;
    QTest::newRow("far below") << -1000.0 << 1;
}

void TstViewGeometry::scopePulseCount()
{
    QFETCH(double, hz);
    QFETCH(int, pulses);
    QCOMPARE(scope::pulseCount(hz), pulses);
}

// The fraction grows from 0 at 700 us by 1 / 800 for each microsecond: (760 - 700) / 800 = 0.075.
// At 1520 this would be 1.025, so it is held at 1.
void TstViewGeometry::scopePulseFraction_data()
{
    QTest::addColumn<double>("us");
    QTest::addColumn<double>("fraction");
    QTest::newRow("1520 us clamps to 1") << 1520.0 << 1.0;
    QTest::newRow("760 us") << 760.0 << 0.075;
    QTest::newRow("700 us") << 700.0 << 0.0;
    QTest::newRow("below 700 clamps to 0") << 100.0 << 0.0;
}

void TstViewGeometry::scopePulseFraction()
{
    QFETCH(double, us);
    QFETCH(double, fraction);
    QVERIFY(near(scope::pulseFraction(us), fraction));
}

// Clamping and the number of slider divisions are checked on the same bounds. There is one
// division per whole unit, so 50 to 333 has 283, and a part of a unit counts as a full one.
void TstViewGeometry::scopeClampAndDivisions_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("clamped");
    QTest::addColumn<int>("divisions");
    QTest::newRow("inside") << 120.0 << 50.0 << 500.0 << 120.0 << 450;
    QTest::newRow("above shows the bound") << 600.0 << 50.0 << 333.0 << 333.0 << 283;
    QTest::newRow("fractional span rounds up") << 1.0 << 0.0 << 2.5 << 1.0 << 3;
    QTest::newRow("empty span: no divisions") << 5.0 << 7.0 << 7.0 << 7.0 << 0;
    // With the bounds swapped the lower one wins: 9 becomes 8, not 2, and there are no divisions
    // instead of -6.
    QTest::newRow("swapped bounds") << 9.0 << 8.0 << 2.0 << 8.0 << 0;
}

void TstViewGeometry::scopeClampAndDivisions()
{
    QFETCH(double, value);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, clamped);
    QFETCH(int, divisions);
    QCOMPARE(scope::clampToBounds(value, lo, hi), clamped);
    QCOMPARE(scope::divisionsFor(lo, hi), divisions);
}

void TstViewGeometry::scopePulseTrace()
{
    // 1500 us fills 0.9 of the middle six eighths.
    const QPolygonF path = scope::signal({120, 1500, true}, 0.3, QSizeF(800, 400));
    // In pulse mode one pulse is drawn, rising an eighth of the width in, at 100, and falling at
    // 100 + 540 = 640. The low level is at three quarters of the height and the high one at a
    // quarter. The phase 0.3 passed in leaves no trace in these numbers: a single pulse stands
    // still.
    const QPolygonF expected{QPointF(0, 300), QPointF(100, 300), QPointF(100, 100),
                             QPointF(100 + 600 * 0.9, 100), QPointF(100 + 600 * 0.9, 300), QPointF(800, 300)};
    QCOMPARE(path.size(), expected.size());
    for (int i = 0; i < path.size(); ++i)
        QVERIFY2(near(path[i], expected[i]), qPrintable(QString::number(i)));
}

void TstViewGeometry::scopeTrainScrollsOnePeriod()
{
    const QSizeF area(300, 200);
    const QPolygonF start = scope::signal({50, 1000, false}, 0, area);
    const QPolygonF half = scope::signal({50, 1000, false}, 0.5, area);
    // 2 pulses: period 150, each high for 0.6 of it; n + 2 pulses of 4 points after the start point.
    QCOMPARE(start.size(), 1 + 4 * 4);
    QVERIFY(near(start[1], QPointF(0, 150)));
    QVERIFY(near(start[2], QPointF(0, 50)));
    QVERIFY(near(start[3], QPointF(90, 50)));
    // Point 5 is the first of the second pulse, one period of 150 after the first.
    QVERIFY(near(start[5], QPointF(150, 150)));
    // Half a phase moves the train left by half a period, 75, so the first pulse begins outside
    // the area.
    QVERIFY(near(half[1], QPointF(-75, 150)));
}

void TstViewGeometry::scopeGridSkipsEdges()
{
    const QList<QLineF> lines = scope::grid(QSizeF(100, 80));
    // Lines stand 10 apart and none is drawn on the border: 9 upright ones from 10 to 90, then 7
    // level ones from 10 to 70. The indexes below rely on the upright lines coming first.
    QCOMPARE(lines.size(), 16);
    QCOMPARE(lines.first(), QLineF(10, 0, 10, 80));
    QCOMPARE(lines[8], QLineF(90, 0, 90, 80));
    QCOMPARE(lines[9], QLineF(0, 10, 100, 10));
    QCOMPARE(lines.last(), QLineF(0, 70, 100, 70));
}

void TstViewGeometry::scopeValueText()
{
    // Rounded to a whole number, not cut off: 332.5 becomes 333. The flag chooses the unit.
    QCOMPARE(scope::valueText(332.5, false), QStringLiteral("333 Hz"));
    QCOMPARE(scope::valueText(1520.2, true), QStringLiteral("1520 µs"));
}

// The inner radius is (2500 - value) / 2000 of the ring's, held between 0 and 1: 1501 gives 999 /
// 2000 = 0.4995. The tone is purple up to 1100, red up to 1500 and blue above, so the rows sit on
// both sides of each limit.
void TstViewGeometry::swashRing_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("tone");
    QTest::addColumn<double>("innerOfR");
    QTest::newRow("1501 blue") << 1501 << int(swashplate::RingTone::blue) << 0.4995;
    QTest::newRow("1500 red") << 1500 << int(swashplate::RingTone::red) << 0.5;
    QTest::newRow("1101 red") << 1101 << int(swashplate::RingTone::red) << 0.6995;
    QTest::newRow("1100 purple") << 1100 << int(swashplate::RingTone::purple) << 0.7;
    QTest::newRow("2500 no inner circle") << 2500 << int(swashplate::RingTone::blue) << 0.0;
    // Unclamped, this would be -0.75 of the radius, which cannot be drawn as a circle.
    QTest::newRow("beyond 2500 never negative") << 4000 << int(swashplate::RingTone::blue) << 0.0;
    QTest::newRow("below 500 never beyond the ring") << -300 << int(swashplate::RingTone::purple) << 1.0;
}

void TstViewGeometry::swashRing()
{
    QFETCH(int, value);
    QFETCH(int, tone);
    QFETCH(double, innerOfR);
    // Tones are compared as int, since the table holds them that way and the enum then needs no
    // meta type.
    QCOMPARE(int(swashplate::ringTone(value)), tone);
    QVERIFY(near(swashplate::innerRadius(value, 100), innerOfR * 100));
}

void TstViewGeometry::swashArmTip_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QPointF>("tip");
    // Area 300 x 180: centre (150, 90), R = 72; an arm reaches 1.2 R = 86.4.
    QTest::newRow("0 points down") << 0.0 << 1.0 << 0.0 << QPointF(150, 90 + 86.4);
    // Angles run clockwise on the screen from straight down: down, left, up, right. The rotation
    // is added to the arm's own angle, so 0 rotated by 90 lands where 90 does.
    QTest::newRow("90 points left") << 90.0 << 1.0 << 0.0 << QPointF(150 - 86.4, 90);
    QTest::newRow("180 points up") << 180.0 << 1.0 << 0.0 << QPointF(150, 90 - 86.4);
    QTest::newRow("270 points right") << 270.0 << 1.0 << 0.0 << QPointF(150 + 86.4, 90);
    QTest::newRow("rotation 90 turns a quarter clockwise") << 0.0 << 1.0 << 90.0 << QPointF(150 - 86.4, 90);
    // A length of 0.01 is a marker, not a very short arm: the point lies exactly on the ring, 72
    // from the centre, where a proportional arm would end at 0.864.
    QTest::newRow("on the ring, no arm") << 180.0 << 0.01 << 0.0 << QPointF(150, 90 - 72);
    // Other lengths scale the full reach: 0.5 x 86.4 = 43.2, which ends inside the ring.
    QTest::newRow("half arm") << 270.0 << 0.5 << 0.0 << QPointF(150 + 43.2, 90);
}

void TstViewGeometry::swashArmTip()
{
    QFETCH(double, angle);
    QFETCH(double, length);
    QFETCH(double, rotation);
    QFETCH(QPointF, tip);
    const QSizeF area(300, 180);
    const double r = swashplate::ringRadius(area);
    // 0.4 of the area's height, 180.
    QCOMPARE(r, 72.0);
    const SwashplatePoint point{angle, length};
    QVERIFY(near(swashplate::armTip(QPointF(150, 90), r, point, rotation), tip));
    QCOMPARE(swashplate::hasArm(point), length != 0.01);
}

void TstViewGeometry::swashLabelSitsQuarterTurnOn()
{
    // An arm pointing down: its number sits 15 to the left of the tip.
    const SwashplatePoint down{0, 1};
    // The offset goes a quarter turn clockwise from the arm's direction, sideways, so the number
    // does not sit on the line: 10 - 15 = -5, with y unchanged.
    QVERIFY(near(swashplate::labelCentre(QPointF(10, 20), down, 0), QPointF(-5, 20)));
}

void TstViewGeometry::swashDashes()
{
    const QList<QLineF> dashes = swashplate::ringDashes(QPointF(0, 0), 10);
    // 60 dashes share the circle, so one starts every 6 degrees and covers 3, leaving a gap of the
    // same size. Dash 0 starts at the right, and dash 15, at 90 degrees, at the bottom.
    QCOMPARE(dashes.size(), 60);
    QVERIFY(near(dashes[0].p1(), QPointF(10, 0)));
    QVERIFY(near(dashes[15].p1(), QPointF(0, 10)));
    QVERIFY(near(dashes[0].p2(), QPointF(10 * std::cos(qDegreesToRadians(3.0)), 10 * std::sin(qDegreesToRadians(3.0)))));
}

// Purple up to 600, red up to 750 and blue above; each limit still belongs to the lower tone. The
// rows 600 and 601, 750 and 751 catch a comparison that is off by one.
void TstViewGeometry::bladeMeasureTone_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("tone");
    QTest::newRow("600 purple") << 600 << int(rotorblade::MeasureTone::purple);
    QTest::newRow("601 red") << 601 << int(rotorblade::MeasureTone::red);
    QTest::newRow("700 red") << 700 << int(rotorblade::MeasureTone::red);
    QTest::newRow("750 red") << 750 << int(rotorblade::MeasureTone::red);
    QTest::newRow("751 blue") << 751 << int(rotorblade::MeasureTone::blue);
    QTest::newRow("1000 blue") << 1000 << int(rotorblade::MeasureTone::blue);
}

void TstViewGeometry::bladeMeasureTone()
{
    QFETCH(int, value);
    QFETCH(int, tone);
    QCOMPARE(int(rotorblade::measureTone(value)), tone);
}

// Each row follows two points through the layout's frames, the blade's trailing edge and the base
// line's origin, because they fix where both parts land. hasXStar tells whether the chord line is
// extended to the base line, which happens when measuring at a positive angle.
void TstViewGeometry::bladeLayout_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("measure");
    QTest::addColumn<int>("value");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QPointF>("trailingEdge"); // where the blade's (chord/2, 0) lands
    QTest::addColumn<QPointF>("baseOrigin");   // where the base line's (0, 0) lands
    QTest::addColumn<bool>("hasXStar");
    QTest::addColumn<double>("baseLineEnd");

    const double tan12 = std::tan(qDegreesToRadians(12.0));
    // Area 200 x 150: k = 1, chord 100, pivot x 50; the measuring form sits H/4 = 37.5 lower.
    QTest::newRow("plain, flat: centred on the base line")
        << 0.0 << false << 1000 << QSizeF(200, 150) << QPointF(150, 75) << QPointF(100, 75) << false << 70.0;
    QTest::newRow("measuring, flat: on the base line whatever the value")
        << 0.0 << true << 1000 << QSizeF(200, 150) << QPointF(150, 112.5) << QPointF(100, 112.5) << false << 70.0;
    // The lift is 150 / 6 = 25, and a chord falling at 12 degrees needs 25 / tan 12, about 117.6,
    // to come down that far. Added to the half chord of 50 this gives about 167.6, so the drawing
    // moves left by a quarter of it, about 41.9, to make room.
    const double xStar = 50 + 25 / tan12;
    QTest::newRow("measuring 12, value 1000: lifted by H/6, shifted by x*/4")
        << 12.0 << true << 1000 << QSizeF(200, 150) << QPointF(150 - xStar / 4, 87.5)
        << QPointF(100 - xStar / 4, 112.5) << true << xStar;
    QTest::newRow("measuring, tilted down: lifted, no x*")
        << -6.0 << true << 1000 << QSizeF(200, 150) << QPointF(150, 87.5) << QPointF(100, 112.5) << false << 70.0;
    // Half the width halves the scale: the half chord becomes 25 and the base line's end 70 x 0.5
    // = 35.
    QTest::newRow("narrow area scales")
        << 0.0 << false << 0 << QSizeF(100, 150) << QPointF(75, 75) << QPointF(50, 75) << false << 35.0;
}

void TstViewGeometry::bladeLayout()
{
    QFETCH(double, angle);
    QFETCH(bool, measure);
    QFETCH(int, value);
    QFETCH(QSizeF, area);
    QFETCH(QPointF, trailingEdge);
    QFETCH(QPointF, baseOrigin);
    QFETCH(bool, hasXStar);
    QFETCH(double, baseLineEnd);
    const rotorblade::Layout l = rotorblade::layout(angle, measure, value, area);
    QVERIFY(near(l.bladeFrame.map(QPointF(l.halfChord, 0)), trailingEdge));
    QVERIFY(near(l.baseFrame.map(QPointF(0, 0)), baseOrigin));
    // Says whether there is a value at all; the value itself is checked through the intersection
    // at the end.
    QCOMPARE(l.xStar.has_value(), hasXStar);
    QVERIFY(near(l.baseLineEnd, baseLineEnd, 1e-6));
    // The trailing edge is the pivot in both frames.
    QVERIFY(near(l.bladeFrame.map(QPointF(l.halfChord, 0)), l.baseFrame.map(QPointF(l.halfChord, l.lift)))
            || (measure && angle == 0));
    // Guards the direction of the tilt, which the trailing edge cannot show, since it is the point
    // the blade turns about.
    if (angle > 0) {
        // Positive angles lift the leading edge above the trailing edge.
        QVERIFY(l.bladeFrame.map(QPointF(-l.halfChord, 0)).y() < trailingEdge.y());
    }
    if (l.xStar) {
        // The chord line, extended, meets the base line at x*.
        const QLineF chord(l.bladeFrame.map(QPointF(-l.halfChord, 0)), l.bladeFrame.map(QPointF(l.halfChord, 0)));
        const QLineF base(l.baseFrame.map(QPointF(-100, 0)), l.baseFrame.map(QPointF(400, 0)));
        QPointF meet;
        // Unbounded is the expected answer: the lines meet beyond the trailing edge, outside the
        // chord itself, at about 167.6 against 50. A bounded result would put x* within the blade,
        // and parallel lines would give no intersection.
        QCOMPARE(chord.intersects(base, &meet), QLineF::UnboundedIntersection);
        QVERIFY(near(meet, l.baseFrame.map(QPointF(*l.xStar, 0))));
    }
}

void TstViewGeometry::bladeProfileShape()
{
    const QPolygonF p = rotorblade::profile(100);
    // 201 points along the upper side from the leading to the trailing edge, then 201 back along
    // the lower side. Point i and point 401 - i therefore lie at the same place on the chord.
    QCOMPARE(p.size(), 402);
    QVERIFY(near(p.first(), QPointF(-50, 0)));
    QVERIFY(near(p[200], QPointF(50, -0.1575), 1e-3)); // the trailing edge stays slightly open
    QVERIFY(near(p.last(), QPointF(-50, 0)));
    // Thickest near 30 % of the chord: 15 % of it in all.
    const double upper = p[60].y();
    // Point 60 of 200 steps is 30 % along the chord, and 341 is its partner below. On a chord of
    // 100 they are 15 apart, and the upper one has the negative y.
    const double lower = p[401 - 60].y();
    QVERIFY(near(lower - upper, 15.0, 0.1));
    QVERIFY(upper < 0);
}

// A dash is 6 long and a gap 2, so dashes start at 0, 8 and 16. A length of 19 cuts the third to
// 3, a length of 15 ends in the gap after the second, and 22 holds three whole ones.
void TstViewGeometry::bladeDashes_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("lastLength");
    QTest::newRow("whole dashes") << 22.0 << 3 << 6.0;
    QTest::newRow("last dash cut") << 19.0 << 3 << 3.0;
    QTest::newRow("ends in a gap") << 15.0 << 2 << 6.0;
    QTest::newRow("empty") << 0.0 << 0 << 0.0;
}

void TstViewGeometry::bladeDashes()
{
    QFETCH(double, length);
    QFETCH(int, count);
    QFETCH(double, lastLength);
    const QList<QLineF> d = rotorblade::dashes(QPointF(10, 5), QPointF(10 + length, 5));
    QCOMPARE(d.size(), count);
    // An empty line has no dashes, and first() and last() must not be called on an empty list.
    if (count) {
        QVERIFY(near(d.first().p1(), QPointF(10, 5)));
        QVERIFY(near(d.last().length(), lastLength));
        // No dash may run past the line's end; the small margin allows for rounding.
        QVERIFY(d.last().p2().x() <= 10 + length + 1e-9);
    }
}

// The label shows half the angle with one decimal and keeps the sign: 12 gives 6.0 and -5 gives
// -2.5.
void TstViewGeometry::bladeLabel_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<QString>("text");
    QTest::newRow("12") << 12.0 << QStringLiteral("6.0°");
    QTest::newRow("0") << 0.0 << QStringLiteral("0.0°");
    QTest::newRow("negative") << -5.0 << QStringLiteral("-2.5°");
}

void TstViewGeometry::bladeLabel()
{
    QFETCH(double, angle);
    QFETCH(QString, text);
    QCOMPARE(rotorblade::label(angle), text);
}

// Runs with a QCoreApplication, enough for plain geometry types. A test that builds a widget needs
// QTEST_MAIN and belongs with the live view tests.
QTEST_GUILESS_MAIN(TstViewGeometry)
#include "tst_view_geometry.moc"

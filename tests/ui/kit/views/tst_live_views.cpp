/*
 * Drives the live views as widgets, with a ManualScheduler in place of real time, so each frame
 * happens when a test calls advance(). The heli and scope tests read the state the widgets report:
 * angle, phase, value and signals. The picture tests draw a widget into an image through render()
 * and then look at single pixels or count colours with pixelsNear(). The limits and colours
 * expected here are those whose plain numbers tst_view_geometry.cpp checks.
 */
#include "settings/theme_colors.h"
#include "ui/kit/views/qvheli.h"
#include "ui/kit/views/qvrotorblade.h"
#include "ui/kit/views/qvscope.h"
#include "ui/kit/views/qvswashplate.h"
#include "ui/kit/qvwidgets.h"

#include "manual_scheduler.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QtMath>

#include <cmath>

namespace {

// Draws the widget without needing it on screen, which lets a test look at a view that was never
// shown. The image starts transparent because a new QImage holds undefined pixels.
QImage render(QWidget &widget, QSize size)
{
    widget.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// Counts nearly opaque pixels whose red, green and blue each lie within the tolerance. Faint,
// transparent pixels are skipped, and the tolerance lets slightly blended ones count: with 24, a
// red of 200 matches 176 to 224.
int pixelsNear(const QImage &image, const QColor &colour, int tolerance = 24)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && std::abs(c.red() - colour.red()) <= tolerance
                && std::abs(c.green() - colour.green()) <= tolerance && std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

} // namespace

// The live views as the pages drive them: their animation runs only while
// they are on screen, and they draw what they are given.
class TstLiveViews : public QObject
{
    Q_OBJECT

private slots:
    void heliTurnsOnlyOnScreen();
    void heliModeSwitchKeepsTheAngle();
    void heliLoadsItsPictureWhenShown();

    void scopeShowsAndEditsTheBound_data();
    void scopeShowsAndEditsTheBound();
    void scopeButtonsReportChangeThenEnd();
    void scopeReleaseDoesNotMoveTheValue();
    void scopeScrollsOnlyOnScreen();
    void scopeKeepsItsValueUntilThePageChangesIt();

    void swashplateDrawsArms_data();
    void swashplateDrawsArms();

    void bladeMeasureColours_data();
    void bladeMeasureColours();
};

void TstLiveViews::heliTurnsOnlyOnScreen()
{
    ManualScheduler scheduler;
    QVHeliView heli(scheduler);
    heli.setRudder(1600);
    // Ten frames' worth of time, which must not turn a view that is not shown.
    scheduler.advance(160);
    QVERIFY(!heli.isTurning());
    QCOMPARE(heli.angle(), 0.0);

    heli.show();
    QVERIFY(heli.isTurning());
    scheduler.advance(16);
    QVERIFY(std::abs(heli.angle() - qDegreesToRadians(6.0)) < 1e-9);
    // With the frame before, this makes 60 frames of 6 degrees, one full turn. std::remainder
    // gives the distance to the nearest whole turn, so an angle just below 2 pi counts as close to
    // zero too.
    scheduler.advance(16 * 59);
    // Back at the start after 60 frames (0 and a full turn are the same place).
    QVERIFY(std::abs(std::remainder(heli.angle(), 2 * M_PI)) < 1e-9);

    // Half rudder to the other side, so -3 degrees a frame. From about 0 the angle wraps to about
    // 357 degrees, which is why the difference is again taken modulo a turn.
    heli.setRudder(-800);
    const double before = heli.angle();
    scheduler.advance(16);
    QVERIFY(std::abs(std::remainder(heli.angle() - before + qDegreesToRadians(3.0), 2 * M_PI)) < 1e-9);

    heli.hide();
    QVERIFY(!heli.isTurning());
    // Half a second with the view hidden must leave this angle exactly as it is.
    const double stopped = heli.angle();
    scheduler.advance(500);
    QCOMPARE(heli.angle(), stopped);
}

void TstLiveViews::heliModeSwitchKeepsTheAngle()
{
    ManualScheduler scheduler;
    QVHeliView heli(scheduler);
    heli.setRudder(1600);
    heli.show();
    // Five frames, so the heli stands at 30 degrees when the mode changes.
    scheduler.advance(16 * 5);
    const double angle = heli.angle();
    heli.setMode(HeliMode::translation);
    QVERIFY(!heli.isTurning());
    scheduler.advance(160);
    QCOMPARE(heli.angle(), angle);
    heli.setMode(HeliMode::rotation);
    QVERIFY(heli.isTurning());
    scheduler.advance(16);
    // One more frame after the switch back gives 36 degrees: the time spent in translation mode
    // was neither added to the angle nor did it reset it. No wrap is near, so a plain difference
    // will do.
    QVERIFY(std::abs(heli.angle() - angle - qDegreesToRadians(6.0)) < 1e-9);
}

void TstLiveViews::heliLoadsItsPictureWhenShown()
{
    ManualScheduler scheduler;
    QVHeliView heli(scheduler);
    QVERIFY(!heli.hasPicture());
    // Blank, but in its place.
    QCOMPARE(heli.size(), QSize(200, 200));
    const QImage blank = render(heli, heli.size());
    // The same colour and tolerance are used before and after show(), so the pixels counted later
    // can only come from the loaded picture.
    QCOMPARE(pixelsNear(blank, ThemeColors::primary, 40), 0);
    heli.show();
    QVERIFY(heli.hasPicture());
    QVERIFY(pixelsNear(render(heli, heli.size()), ThemeColors::primary, 40) > 100);
}

// Qt Test runs scopeShowsAndEditsTheBound() once for each row. The bounds are 50 and 333: a value
// outside is shown as the nearer bound, and the button that would lead past the bound is disabled.
// So 600 becomes 333 with plus off, and 10 becomes 50 with minus off.
void TstLiveViews::scopeShowsAndEditsTheBound_data()
{
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("shown");
    QTest::addColumn<bool>("minusEnabled");
    QTest::addColumn<bool>("plusEnabled");
    QTest::newRow("above the bound") << 600.0 << 333.0 << true << false;
    QTest::newRow("at the lower bound") << 50.0 << 50.0 << false << true;
    QTest::newRow("below the lower bound") << 10.0 << 50.0 << false << true;
    QTest::newRow("inside") << 120.0 << 120.0 << true << true;
}

void TstLiveViews::scopeShowsAndEditsTheBound()
{
    QFETCH(double, given);
    QFETCH(double, shown);
    QFETCH(bool, minusEnabled);
    QFETCH(bool, plusEnabled);
    ManualScheduler scheduler;
    OscilloscopeWidget scope(scheduler);
    scope.setFrequency(given, 50, 333);
    QCOMPARE(scope.currentHz(), shown);
    // The drawn trace and the editor must both use the clamped value, not the one that was given.
    QCOMPARE(scope.screen()->config().hz, shown);
    QCOMPARE(scope.editor()->minusButton()->isEnabled(), minusEnabled);
    QCOMPARE(scope.editor()->plusButton()->isEnabled(), plusEnabled);
    QCOMPARE(scope.editor()->valueText(), QString::number(int(shown)) + QStringLiteral(" Hz"));
}

void TstLiveViews::scopeButtonsReportChangeThenEnd()
{
    ManualScheduler scheduler;
    for (bool pulse : {false, true}) {
        OscilloscopeWidget scope(scheduler);
        scope.setFrequency(120, 50, 500);
        // The frequency and the pulse width are both set in either mode, so a button that changed
        // the wrong one would add its signal to the list. The width starts at its upper bound,
        // 1520, where minus still has room to go down to 1519.
        scope.setPulseWidth(1520, 700, 1520);
        scope.setPulseMode(pulse);
        QStringList order;
        // The four signals write into one list, which checks their order as well as their number:
        // an extra, missing or swapped signal makes the comparison fail. The connections are
        // direct, so the list is complete when click() returns.
        connect(&scope, &OscilloscopeWidget::hzChanged, &scope, [&](double v) { order << QStringLiteral("hz %1").arg(v); });
        connect(&scope, &OscilloscopeWidget::hzChangeEnd, &scope, [&](double v) { order << QStringLiteral("hz end %1").arg(v); });
        connect(&scope, &OscilloscopeWidget::usChanged, &scope, [&](double v) { order << QStringLiteral("us %1").arg(v); });
        connect(&scope, &OscilloscopeWidget::usChangeEnd, &scope, [&](double v) { order << QStringLiteral("us end %1").arg(v); });
        scope.editor()->minusButton()->click();
        if (pulse) {
            QCOMPARE(order, (QStringList{"us 1519", "us end 1519"}));
            QCOMPARE(scope.currentUs(), 1519.0);
            QCOMPARE(scope.editor()->valueText(), QStringLiteral("1519 µs"));
        } else {
            QCOMPARE(order, (QStringList{"hz 119", "hz end 119"}));
            QCOMPARE(scope.currentHz(), 119.0);
        }
    }
}

void TstLiveViews::scopeReleaseDoesNotMoveTheValue()
{
    ManualScheduler scheduler;
    OscilloscopeWidget scope(scheduler);
    scope.setFrequency(120, 50, 500);
    QSignalSpy ended(&scope, &OscilloscopeWidget::hzChangeEnd);
    // Sends the editor's end signal without a change before it. The reported 900 is clamped to the
    // bound 500 on the way out, while the scope's own value stays at 120, since only a change
    // moves it.
    emit scope.editor()->changeEnd(900);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toDouble(), 500.0);
    QCOMPARE(scope.currentHz(), 120.0);
}

void TstLiveViews::scopeScrollsOnlyOnScreen()
{
    ManualScheduler scheduler;
    OscilloscopeWidget scope(scheduler);
    QVERIFY(!scope.isScrolling());
    scope.show();
    QVERIFY(scope.isScrolling());
    scheduler.advance(2000);
    // One period takes 4000 ms: half of it after 2000, and after 4000 the phase is back at 0
    // rather than at 1.
    QVERIFY(std::abs(scope.phase() - 0.5) < 1e-9);
    scheduler.advance(2000);
    QVERIFY(std::abs(scope.phase()) < 1e-9);
    scope.hide();
    QVERIFY(!scope.isScrolling());
}

void TstLiveViews::scopeKeepsItsValueUntilThePageChangesIt()
{
    ManualScheduler scheduler;
    OscilloscopeWidget scope(scheduler);
    scope.setFrequency(120, 50, 500);
    // One step up, from 120 to 121. A scope that took over every call to setFrequency() would fall
    // back to 120 at the next redraw and lose the user's edit.
    scope.editor()->plusButton()->click();
    // The page redraws with the same values: the edited value stays.
    scope.setFrequency(120, 50, 500);
    QCOMPARE(scope.currentHz(), 121.0);
    // A new value from the page replaces it.
    scope.setFrequency(200, 50, 500);
    QCOMPARE(scope.currentHz(), 200.0);
    // New bounds clamp it.
    scope.setFrequency(200, 50, 150);
    QCOMPARE(scope.currentHz(), 150.0);
}

void TstLiveViews::swashplateDrawsArms_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QPoint>("onArm");
    QTest::addColumn<bool>("armDrawn");
    // Area 300 x 180: centre (150, 90), R = 72; an arm at angle 0 points down.
    QTest::newRow("arm down") << 1.0 << 0.0 << QPoint(150, 90 + 40) << true;
    // The probed point lies 40 from the centre, well within both the ring and an arm's reach of
    // 86.4. An arm that ignored the rotation would leave this point on the left uncoloured.
    QTest::newRow("rotation 90: arm left") << 1.0 << 90.0 << QPoint(150 - 40, 90) << true;
    // The same point as in the first row, so the difference comes from the length 0.01 alone.
    QTest::newRow("on the ring: no line") << 0.01 << 0.0 << QPoint(150, 90 + 40) << false;
}

void TstLiveViews::swashplateDrawsArms()
{
    QFETCH(double, length);
    QFETCH(double, rotation);
    QFETCH(QPoint, onArm);
    QFETCH(bool, armDrawn);
    QVSwashplateView view;
    view.setPainter({{{0, length}}, rotation, false, 0, ThemeColors::black});
    const QImage image = render(view, QSize(300, 180));
    const QColor at = image.pixelColor(onArm);
    // Compares exactly, without a tolerance, so the probed point has to lie in the middle of the
    // line and not on its softened edge.
    QCOMPARE(at == ThemeColors::blue, armDrawn);
}

// Each row names a colour that must appear and one that must not. An invalid QColor as the
// expected colour means that the row checks only the absent one, as for the flat blade and the one
// tilted down.
void TstLiveViews::bladeMeasureColours_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<QColor>("absent");
    QTest::newRow("12, 1000: blue") << 12.0 << 1000 << QColor(ThemeColors::blue) << QColor(ThemeColors::red);
    QTest::newRow("12, 700: red") << 12.0 << 700 << QColor(ThemeColors::red) << QColor(ThemeColors::blue);
    QTest::newRow("12, 600: purple") << 12.0 << 600 << QColor(ThemeColors::purple) << QColor(ThemeColors::blue);
    QTest::newRow("0: no measure colour") << 0.0 << 1000 << QColor() << QColor(ThemeColors::blue);
    QTest::newRow("negative: no measure colour") << -6.0 << 1000 << QColor() << QColor(ThemeColors::blue);
}

void TstLiveViews::bladeMeasureColours()
{
    QFETCH(double, angle);
    QFETCH(int, value);
    QFETCH(QColor, expected);
    QFETCH(QColor, absent);
    QVRotorBlade blade;
    blade.setMeasureMode(true);
    blade.setAngle(angle);
    blade.setValue(value);
    const QImage image = render(blade, QSize(400, 150));
    if (expected.isValid())
        QVERIFY(pixelsNear(image, expected, 10) > 20);
    // With the narrow tolerance of 10, one pixel of the other tone is enough to fail, so a blade
    // that draws its measure in two tones is caught.
    QCOMPARE(pixelsNear(image, absent, 10), 0);
}

QTEST_MAIN(TstLiveViews)
#include "tst_live_views.moc"

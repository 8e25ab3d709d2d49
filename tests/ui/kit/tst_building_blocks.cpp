/*
 * Drives single page widgets the way a user would, by clicks, keys, wheel and drags, and checks
 * what they report back and how they lay themselves out. Qt Test runs the private slots as tests;
 * a slot ending in _data fills a table first, and the slot of the same name then runs once per row
 * and reads it with QFETCH. The widgets are built inside the tests, so no state passes from one to
 * the next and their order does not matter. The slider tests rest on two signals: changed for a
 * new value along the way, and changeEnd for the value the action ends on.
 */
#include "settings/l10n/app_localizations.h"
#include "ui/kit/device_page.h"
#include "ui/kit/qvwidgets.h"
#include "ui/kit/sideways_row.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

// The page building blocks: what they report for the user's actions.
class TstBuildingBlocks : public QObject
{
    Q_OBJECT

private slots:
    void rounding_data();
    void rounding();

    void divisions_data();
    void divisions();
    void stepButtons_data();
    void stepButtons();
    void keysFinishAChange_data();
    void keysFinishAChange();
    void wheelOnlyWithFocus();
    void dragReportsWhileMovingAndOnRelease();
    void resetButtonOnlyWhenOffered();
    void defaultTextColourFollowsTheTheme();
    void sliderRowPlacesItsParts_data();
    void sliderRowPlacesItsParts();

    void toggle_data();
    void toggle();

    void overlayTexts();
    void greyscale_data();
    void greyscale();
    void liveBoxGreysWithoutData();
    void sidewaysRowScrollsOnlyWhenNarrow();
    void sidewaysRowFollowsItsContent();
};

// The rows fix how halves are treated: away from zero on both sides, so 2.5 gives 3 and -2.5 gives
// -3. Rounding by adding 0.5 and taking the floor would turn -2.5 into -2 and fail the second row.
void TstBuildingBlocks::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("2.5 up") << 2.5 << 3;
    QTest::newRow("-2.5 away from zero") << -2.5 << -3;
    QTest::newRow("2.49 down") << 2.49 << 2;
    QTest::newRow("-0.4 to zero") << -0.4 << 0;
    QTest::newRow("whole stays") << 1600.0 << 1600;
}

void TstBuildingBlocks::rounding()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(roundParameterValue(value), rounded);
}

// Without given divisions the count comes from the span rounded to a whole number: 0 to 100 gives
// 100, and 0 to 2.6 gives 3. An empty span gives 0, which stands for a continuous slider.
void TstBuildingBlocks::divisions_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // The table cannot leave a cell empty, so -1 stands for "none" and is turned into nullopt
    // below. 0 would not do as the marker, because it is itself a meaningful count.
    QTest::addColumn<int>("given"); // -1: none given
    QTest::addColumn<int>("effective");
    QTest::newRow("0..100 without divisions: 100 steps") << 0.0 << 100.0 << -1 << 100;
    QTest::newRow("min equal to max: continuous") << 5.0 << 5.0 << -1 << 0;
    QTest::newRow("given divisions win") << 0.0 << 100.0 << 20 << 20;
    QTest::newRow("fractional span rounds") << 0.0 << 2.6 << -1 << 3;
}

void TstBuildingBlocks::divisions()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, given);
    QFETCH(int, effective);
    QVSlider slider;
    slider.setRange(min, max);
    slider.setDivisions(given < 0 ? std::nullopt : std::optional<int>(given));
    QCOMPARE(slider.effectiveDivisions(), effective);
    // With min equal to max there is nothing to choose, so the inner slider has to be disabled.
    // This holds for the 5 to 5 row only.
    QCOMPARE(slider.slider()->isEnabled(), min != max);
}

// A button step is 1 and stops at the ends of the range: from 99.5, plus gives 100 and not 100.5,
// while minus gives 98.5. At an end, the button leading outwards is disabled.
void TstBuildingBlocks::stepButtons_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("minusEnabled");
    QTest::addColumn<bool>("plusEnabled");
    // -1 can mark a disabled button because the range under test is 0 to 100, so no real result is
    // negative. A range reaching below zero would need another marker.
    QTest::addColumn<double>("afterPlus"); // -1: plus disabled
    QTest::addColumn<double>("afterMinus"); // -1: minus disabled
    QTest::newRow("at min") << 0.0 << false << true << 1.0 << -1.0;
    QTest::newRow("at max") << 100.0 << true << false << -1.0 << 99.0;
    QTest::newRow("half below max: plus clamps") << 99.5 << true << true << 100.0 << 98.5;
    QTest::newRow("inside") << 40.0 << true << true << 41.0 << 39.0;
}

void TstBuildingBlocks::stepButtons()
{
    QFETCH(double, value);
    QFETCH(bool, minusEnabled);
    QFETCH(bool, plusEnabled);
    QFETCH(double, afterPlus);
    QFETCH(double, afterMinus);
    // Each pass builds a new slider at the start value. Clicking plus and then minus on the same
    // one would begin the second click from the already changed value.
    for (bool plus : {true, false}) {
        QVSlider slider;
        slider.setRange(0, 100);
        slider.setValue(value);
        QCOMPARE(slider.minusButton()->isEnabled(), minusEnabled);
        QCOMPARE(slider.plusButton()->isEnabled(), plusEnabled);
        QList<QString> order;
        QList<double> reported;
        // Both signals write to the same two lists, so their order relative to each other is
        // recorded too. Two separate signal spies would only show how often each was sent.
        connect(&slider, &QVSlider::changed, &slider, [&](double v) { order << "changed"; reported << v; });
        connect(&slider, &QVSlider::changeEnd, &slider, [&](double v) { order << "end"; reported << v; });
        (plus ? slider.plusButton() : slider.minusButton())->click();
        const double expected = plus ? afterPlus : afterMinus;
        // click() does nothing on a disabled button, so here neither signal may arrive.
        if (expected < 0) {
            QVERIFY(order.isEmpty());
            continue;
        }
        // One click is a whole action: first changed, then changeEnd, both with the same value.
        // From 40, plus reports 41 twice.
        QCOMPARE(order, (QList<QString>{"changed", "end"}));
        QCOMPARE(reported, (QList<double>{expected, expected}));
    }
}

// Starting from 40 on a range of 0 to 100, an arrow key moves by 1, Page Up by 10 and End goes to
// the maximum.
void TstBuildingBlocks::keysFinishAChange_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected");
    QTest::newRow("right") << int(Qt::Key_Right) << 41.0;
    QTest::newRow("left") << int(Qt::Key_Left) << 39.0;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 50.0;
    QTest::newRow("end") << int(Qt::Key_End) << 100.0;
}

// A key press has no release phase as a drag has, so one press must send changed once and
// changeEnd once. A page that acts on changeEnd would otherwise miss keyboard input.
void TstBuildingBlocks::keysFinishAChange()
{
    QFETCH(int, key);
    QFETCH(double, expected);
    QVSlider slider;
    slider.setRange(0, 100);
    slider.setValue(40);
    QSignalSpy changed(&slider, &QVSlider::changed);
    QSignalSpy ended(&slider, &QVSlider::changeEnd);
    QTest::keyClick(slider.slider(), Qt::Key(key));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toDouble(), expected);
}

// A slider inside a scrolling page must not change its value when the user only scrolls past it.
// The wheel therefore counts only while the slider has the focus.
void TstBuildingBlocks::wheelOnlyWithFocus()
{
    QWidget page;
    auto *slider = new QVSlider(&page);
    // A second widget to hold the focus, so that the slider is known to be without it in the first
    // half of the test.
    auto *other = new QToolButton(&page);
    other->setFocusPolicy(Qt::StrongFocus);
    slider->setRange(0, 100);
    slider->setValue(40);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy ended(slider, &QVSlider::changeEnd);

    // Sends one wheel notch upwards, an angle of 120, to the inner slider and returns whether it
    // was accepted. Qt offers an ignored wheel event to the parent widgets as well, and the plain
    // page does not take it either, so false means that it passed through.
    const auto wheel = [slider] {
        const QPointF at(slider->slider()->rect().center());
        QWheelEvent event(at, slider->slider()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider->slider(), &event);
        return event.isAccepted();
    };
    other->setFocus();
    QVERIFY(!slider->slider()->hasFocus());
    QVERIFY2(!wheel(), "an unfocused slider passes the wheel on to the page");
    QCOMPARE(ended.count(), 0);
    QCOMPARE(slider->value(), 40.0);

    slider->slider()->setFocus();
    QVERIFY(slider->slider()->hasFocus());
    wheel();
    // A wheel notch is finished as soon as it arrives, so it reports its end at once, as a key
    // press does.
    QCOMPARE(ended.count(), 1);
    QVERIFY(slider->value() > 40.0);
}

// Plays a drag through the inner slider: setSliderDown stands for pressing and releasing,
// setSliderPosition for moving. Each of the two moves gives a changed, but changeEnd waits for the
// release and carries the last position, 35.
void TstBuildingBlocks::dragReportsWhileMovingAndOnRelease()
{
    QVSlider slider;
    slider.setRange(0, 100);
    slider.setValue(10);
    QSignalSpy changed(&slider, &QVSlider::changed);
    QSignalSpy ended(&slider, &QVSlider::changeEnd);
    QSlider *s = slider.slider();
    s->setSliderDown(true);
    s->setSliderPosition(30);
    s->setSliderPosition(35);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(ended.count(), 0);
    s->setSliderDown(false);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toDouble(), 35.0);
}

// The tooltip text is also the switch for the button: a non-empty text brings the reset button, an
// empty one takes it away again. The label alone does not bring it.
void TstBuildingBlocks::resetButtonOnlyWhenOffered()
{
    QVSlider slider;
    slider.setLabel(QStringLiteral("Gain"));
    QVERIFY(!slider.hasResetButton());
    slider.setResetTooltip(QStringLiteral("Standard"));
    QVERIFY(slider.hasResetButton());
    QSignalSpy reset(&slider, &QVSlider::resetRequested);
    slider.resetButton()->click();
    QCOMPARE(reset.count(), 1);
    // From here on resetButton() must not be used without asking hasResetButton() first.
    slider.setResetTooltip(QString());
    QVERIFY(!slider.hasResetButton());
}

// As long as no text colour is set, the slider reads WindowText from its palette, so a change of
// theme reaches it. A colour set explicitly wins over the palette.
void TstBuildingBlocks::defaultTextColourFollowsTheTheme()
{
    QVSlider slider;
    QPalette pal = slider.palette();
    pal.setColor(QPalette::WindowText, QColor(QStringLiteral("#EBEBEB")));
    slider.setPalette(pal);
    QCOMPARE(slider.resolvedTextColor(), QColor(QStringLiteral("#EBEBEB")));
    slider.setTextColor(QColor(Qt::red));
    QCOMPARE(slider.resolvedTextColor(), QColor(Qt::red));
}

void TstBuildingBlocks::sliderRowPlacesItsParts_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<int>("width");
    QTest::newRow("caption and reset") << QStringLiteral("Zyklisches Gain") << true << 426;
    QTest::newRow("caption only") << QStringLiteral("Heckgain") << false << 426;
    // The upper row is needed for the reset button too, so the slider moves down even without a
    // caption.
    QTest::newRow("reset only") << QString() << true << 426;
    QTest::newRow("bare") << QString() << false << 426;
    QTest::newRow("narrow travel slider") << QStringLiteral("Weg links") << false << 300;
}

// The row lays out its parts by hand: each inside the row, none over another,
// the reset button at the caption row's end, and minus, value and plus
// centred as a group, also once the value text grows on screen.
void TstBuildingBlocks::sliderRowPlacesItsParts()
{
    QFETCH(QString, caption);
    QFETCH(bool, reset);
    QFETCH(int, width);
    QWidget host;
    auto *row = new QVSlider(&host);
    row->setRange(0, 2000);
    row->setValue(1000);
    row->setLabel(caption);
    row->setResetTooltip(reset ? QStringLiteral("Standard") : QString());
    row->setValueText(QStringLiteral("8"));
    // The host has no layout, so the row keeps exactly this size for the rest of the test. Its
    // height is the one asked for with the short value text.
    row->setGeometry(0, 0, width, row->sizeHint().height());
    host.show();

    // Runs once with the short and once with the long value text. The second run also shows that
    // the longer text does not change the height the row asks for, since its geometry is not set
    // again.
    const auto check = [&] {
        QCOMPARE(row->height(), row->sizeHint().height());
        QList<QWidget *> parts{row->slider(), row->minusButton(), row->plusButton()};
        if (reset)
            parts << row->resetButton();
        for (QWidget *part : parts) {
            QVERIFY2(row->rect().contains(part->geometry()), part->metaObject()->className());
            for (QWidget *other : parts)
                QVERIFY(part == other || !part->geometry().intersects(other->geometry()));
        }
        // With a caption row, the slider sits below it.
        QCOMPARE(row->slider()->y() > 0, !caption.isEmpty() || reset);
        // The reset button ends flush with the slider's right edge.
        if (reset)
            QCOMPARE(row->resetButton()->geometry().right(), row->slider()->geometry().right());
        // QRect::right() is x + width - 1, the last pixel inside, hence the corrections by 1 here
        // and in the gap below. With minus at x 100 and 30 wide, right() is 129; a plus button at
        // x 170 leaves a gap of 40.
        const int left = row->minusButton()->x();
        const int right = row->width() - 1 - row->plusButton()->geometry().right();
        // One pixel of difference is allowed, because an odd amount of free space cannot be split
        // evenly.
        QVERIFY2(std::abs(left - right) <= 1, qPrintable(QStringLiteral("%1 / %2").arg(left).arg(right)));
        const int gap = row->plusButton()->x() - row->minusButton()->geometry().right() - 1;
        QVERIFY(gap >= row->fontMetrics().horizontalAdvance(row->valueText()));
    };
    check();
    // A failing QCOMPARE or QVERIFY inside the lambda returns from the lambda only. Without this
    // check the test would carry on with a layout already known to be wrong.
    if (QTest::currentTestFailed())
        return;
    // Taken between the left edges of the two buttons, and measured the same way after the text
    // has grown.
    const int gapBefore = row->plusButton()->x() - row->minusButton()->x();
    row->setValueText(QStringLiteral("1208 µs"));
    check();
    QVERIFY(row->plusButton()->x() - row->minusButton()->x() > gapBefore);
    QCOMPARE(row->label(), caption);
}

// The box reports the side that was tapped as 1 or -1, whatever its value was before. A tap on the
// side already active is reported as well, so the receiver must cope with repeats.
void TstBuildingBlocks::toggle_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("tapPositive");
    QTest::addColumn<QList<int>>("reported");
    QTest::newRow("0 shows negative, right reports +1") << 0 << true << true << QList<int>{1};
    QTest::newRow("1, left reports -1") << 1 << true << false << QList<int>{-1};
    QTest::newRow("tapping the active segment reports it again") << 1 << true << true << QList<int>{1};
    QTest::newRow("not enabled: nothing") << 1 << false << false << QList<int>{};
}

// A tap only sends changed and leaves value() alone. The owner has to call setValue for the box to
// show the new side; with value 0, a tap on the right reports 1 and value() stays 0.
void TstBuildingBlocks::toggle()
{
    QFETCH(int, value);
    QFETCH(bool, enabled);
    QFETCH(bool, tapPositive);
    QFETCH(QList<int>, reported);
    RadioButtonBox box;
    box.setLabels(QStringLiteral("Links"), QStringLiteral("Rechts"));
    box.setValue(value);
    box.setTapsEnabled(enabled);
    QList<int> got;
    connect(&box, &RadioButtonBox::changed, &box, [&](int v) { got << v; });
    (tapPositive ? box.positiveSegment() : box.negativeSegment())->click();
    QCOMPARE(got, reported);
    // The box shows what the page gives it, not the tap.
    QCOMPARE(box.value(), value);
    QCOMPARE(box.negativeSegment()->text(), QStringLiteral("Links"));
}

void TstBuildingBlocks::overlayTexts()
{
    UninitializedWarningOverlay overlay;
    // The same overlay goes through both languages, so the second turn checks that texts already
    // shown are replaced.
    for (const char *code : {"en", "de"}) {
        const auto texts = appLocalizationsForLanguage(QString::fromLatin1(code));
        overlay.retranslate(*texts);
        // Collects the texts of all labels in the overlay, so the test does not depend on their
        // order or on how the overlay is built.
        const QStringList shown = [&] {
            QStringList out;
            for (auto *label : overlay.findChildren<QLabel *>())
                out << label->text();
            return out;
        }();
        QVERIFY(shown.contains(texts->deviceNotInitialized()));
        QVERIFY(shown.contains(texts->noRxControlReceived()));
    }
}

// The expected values fit a weight of 0.33 for each channel with the fraction dropped: 30 + 60 +
// 90 is 180, times 0.33 is 59.4, giving 59. White comes to 252 and not 255 for the same reason.
// Alpha passes through unchanged.
void TstBuildingBlocks::greyscale_data()
{
    QTest::addColumn<QColor>("in");
    QTest::addColumn<QColor>("out");
    QTest::newRow("red") << QColor(255, 0, 0) << QColor(84, 84, 84);
    QTest::newRow("white") << QColor(255, 255, 255) << QColor(252, 252, 252);
    QTest::newRow("alpha kept") << QColor(30, 60, 90, 128) << QColor(59, 59, 59, 128);
    QTest::newRow("transparent") << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 0);
}

void TstBuildingBlocks::greyscale()
{
    QFETCH(QColor, in);
    QFETCH(QColor, out);
    // This format stores colour and alpha independently. A premultiplied one would round the
    // colour of the half-transparent pixel before the conversion even starts.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, in);
    QCOMPARE(GreyscaleEffect::toGreyscale(image).pixelColor(0, 0), out);
}

// The box starts without data: the overlay is visible and the view carries the grey effect. Data
// arriving must undo both, and losing it again must bring the overlay back.
void TstBuildingBlocks::liveBoxGreysWithoutData()
{
    auto *view = new QWidget;
    LiveViewBox box(view, 450);
    // isVisible() is true only once the box itself is shown, so the checks on the overlay need
    // this first.
    box.show();
    QVERIFY(box.noData());
    QVERIFY(box.overlay()->isVisible());
    QVERIFY(qobject_cast<GreyscaleEffect *>(view->graphicsEffect()));
    // Centred over the box.
    QCOMPARE(box.overlay()->geometry().center(), box.rect().center());
    box.setNoData(false);
    QVERIFY(!box.overlay()->isVisible());
    QVERIFY(!view->graphicsEffect());
    box.setNoData(true);
    QVERIFY(box.overlay()->isVisible());
}

// The scroll area is made only when the row's minimum width no longer fits. At 400 the row, with a
// minimum of 300, fills the widget directly; at 200 it must scroll.
void TstBuildingBlocks::sidewaysRowScrollsOnlyWhenNarrow()
{
    SidewaysRow sideways;
    QWidget *row = sideways.row();
    row->setMinimumSize(300, 40);
    sideways.resize(400, 40);
    sideways.show();
    QVERIFY(!sideways.scrollArea());
    QCOMPARE(row->geometry(), sideways.rect());

    // Narrower than the row: it scrolls, and keeps scrolling when wide again.
    sideways.resize(200, 40);
    QScrollArea *scroll = sideways.scrollArea();
    QVERIFY(scroll);
    QVERIFY(scroll->isVisible());
    QVERIFY(row->isVisible());
    QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
    sideways.resize(400, 40);
    // Lets posted layout events run before the sizes are read.
    QCoreApplication::processEvents();
    // The scroll area stays in use once made, but it has nothing left to scroll and the row is
    // stretched to the full 400.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(row->width(), 400);
}

// Content that grows while the row keeps its size: the row scrolls as soon
// as it no longer fits.
void TstBuildingBlocks::sidewaysRowFollowsItsContent()
{
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *sideways = new SidewaysRow;
    column->addWidget(sideways);
    auto *content = new QHBoxLayout(sideways->row());
    auto *first = new QWidget;
    first->setFixedSize(100, 40);
    content->addWidget(first);
    host.resize(300, 200);
    host.show();
    QCoreApplication::processEvents();
    // One part of 100 fits into the 300 wide host, so there is no scroll area yet.
    QVERIFY(!sideways->scrollArea());

    // Now the two parts need at least 500. Nobody resizes the widget, so it has to notice the
    // change from its content alone.
    auto *second = new QWidget;
    second->setFixedSize(400, 80);
    content->addWidget(second);
    // The new part is shown, the row laid out anew, and this widget told:
    // each a posted event of its own.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    QScrollArea *scroll = sideways->scrollArea();
    QVERIFY(scroll);
    QVERIFY(scroll->isVisible());
    QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
}

// The test class is declared in this source file, so its moc output has to be included here as
// well; without it the program would not link.
QTEST_MAIN(TstBuildingBlocks)
#include "tst_building_blocks.moc"

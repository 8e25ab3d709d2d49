/*
 * Builds sample widgets, live views, dialogs and one device page, and writes a PNG of each in the
 * light and the dark theme. initTestCase() finds the output directory, then gallery() runs once
 * per row of gallery_data(), sets the theme and hands one widget after another to save(). The
 * theme name kept in m_theme becomes the prefix of the file names, so it has to be set before the
 * first save(). The checks are that the directory exists and that each picture is written; how a
 * picture looks is left to the person viewing it.
 */
#include "gallery_dir.h"
#include "page_gallery.h"
#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "settings/l10n/app_localizations.h"
#include "settings/l10n/localization.h"
#include "device/qvdevice_manager.h"
#include "ui/kit/device_page.h"
#include "ui/kit/grid_picker_dialog.h"
#include "ui/kit/views/qvheli.h"
#include "ui/kit/views/qvrotorblade.h"
#include "ui/kit/views/qvscope.h"
#include "ui/kit/views/qvswashplate.h"
#include "ui/kit/qvwidgets.h"

#include "fake_qvdevice.h"

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A setup-like page: a live view in its box and a bank block per bank.
class SamplePage : public DevicePage
{
public:
    // The scheduler is passed on to the live view, so whoever builds the page decides when time
    // moves. In gallery() it is the rig's own scheduler, which is not advanced there, so the
    // page's picture does not depend on timing.
    SamplePage(QvDevice *device, Scheduler &scheduler, QWidget *parent)
        : DevicePage(device, parent)
    {
        column()->addWidget(textLabel([](const AppLocalizations &t) { return t.checkControl(); }));
        auto *heli = new QVHeliView(scheduler);
        addLiveView(heli);
        // The bank number goes on to editor(), so each bank's block edits that bank's own copy of
        // the two parameters. The editors in the box further down take no bank.
        addBankBlocks([this](QVContainer *box, int bank) {
            box->addWidget(editor(Param::speed, bank));
            box->addWidget(editor(Param::maxTilt, bank));
        });
        auto *box = addBox();
        box->addWidget(editor(Param::servo1Direction));
        box->addWidget(editor(Param::governorType));
        box->addWidget(editor(Param::gearRatio));
        box->addWidget(editor(Param::rescueFlags));
    }
    QString pageTitle(const AppLocalizations &) const override { return QStringLiteral("Sample page"); }
};

// Stands in for the application window above the dialogs and the page: it takes their messages and
// drops them, and carries the language they are shown in. The language is set before any child is
// built.
class Host : public QWidget, public MessageSink
{
public:
    void showMessage(const QString &) override {}
    Localization localization{this};
};

} // namespace

// Renders every building block and live view in both themes to PNG files
// (TARVIK_TEST_OUTPUT_DIR/widget-gallery), so that anyone can look at them.
class TstWidgetGallery : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first row. When its check fails, Qt Test skips the test functions, so
    // no picture is written to an unintended place.
    void initTestCase();
    void gallery_data();
    void gallery();

private:
    // An invalid size, the default, means the widget's own size hint, but at least 220 x 60.
    void save(QWidget &widget, const QString &name, QSize size = {});

    QDir m_dir;
    // Prefix of each file name; it keeps the second row from overwriting the pictures of the
    // first.
    QString m_theme;
};

void TstWidgetGallery::initTestCase()
{
    const QString path = galleryDir(QStringLiteral("widget-gallery"));
    QVERIFY(!path.isEmpty());
    m_dir = QDir(path);
}

void TstWidgetGallery::save(QWidget &widget, const QString &name, QSize size)
{
    // A plain QWidget does not paint a style sheet's background by itself. This attribute and the
    // filled background keep the theme's colour behind the widget.
    widget.setAttribute(Qt::WA_StyledBackground);
    widget.setAutoFillBackground(true);
    widget.show();
    // The resize follows show(), so the size hint is taken once the widget has been polished with
    // the current style. With a hint of 150 x 80, for example, the result is 220 x 80.
    widget.resize(size.isValid() ? size : widget.sizeHint().expandedTo(QSize(220, 60)));
    const QString file = QStringLiteral("%1_%2").arg(m_theme, name);
    // A failed check returns from save() alone: the row is marked as failed, and gallery() goes on
    // with its next picture.
    QVERIFY2(saveWidgetPng(widget, m_dir, file), qPrintable(file));
    widget.hide();
}

void TstWidgetGallery::gallery_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TstWidgetGallery::gallery()
{
    QFETCH(bool, dark);
    // The row "dark" gives names such as dark_slider, the row "light" light_slider.
    m_theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    // Applied before any widget exists, so each one is built under the theme it is drawn in.
    applyGalleryTheme(dark);
    const auto texts = appLocalizationsForLanguage(QStringLiteral("en"));
    ManualScheduler scheduler;

    {
        QVSlider slider;
        slider.setLabel(QStringLiteral("Tail gain"));
        slider.setRange(0, 100);
        slider.setValue(42);
        slider.setValueText(QStringLiteral("42"));
        slider.setResetTooltip(texts->defaultLabel());
        save(slider, QStringLiteral("slider"), QSize(426, 110));
    }
    {
        QVContainer box(450, QMargins(12, 12, 12, 12), 1.5);
        auto *slider = new QVSlider;
        slider->setLabel(QStringLiteral("Servo centre"));
        slider->setRange(-100, 100);
        // The lower end of the range, to show the slider at its stop; the two toggles below are
        // set to 1 and 0, so both positions are seen.
        slider->setValue(-100);
        slider->setValueText(QStringLiteral("-100"));
        box.addWidget(slider);
        auto *toggle = new RadioButtonBox;
        toggle->setLabels(QStringLiteral("Counter-clockwise"), QStringLiteral("Clockwise"));
        toggle->setValue(1);
        box.addWidget(toggle);
        auto *toggle2 = new RadioButtonBox;
        toggle2->setLabels(QStringLiteral("normal"), QStringLiteral("inverted"));
        toggle2->setValue(0);
        box.addWidget(toggle2);
        save(box, QStringLiteral("container_slider_toggles"));
    }
    {
        QVBankLabel label(QStringLiteral("Bank 2"));
        save(label, QStringLiteral("bank_label"), QSize(500, 30));
    }
    {
        UninitializedWarningOverlay overlay;
        // The overlay has no Host above it, so it is given its texts by hand.
        overlay.retranslate(*texts);
        save(overlay, QStringLiteral("warning_overlay"));
    }
    {
        QVHeliView heli(scheduler);
        heli.setRudder(1600);
        // The view turns only while it is shown, so it must be visible before the time is
        // advanced. Seven frames of 16 ms at full rudder turn it by 7 x 6 = 42 degrees.
        heli.show();
        scheduler.advance(16 * 7);
        save(heli, QStringLiteral("heli_rotation"));
        heli.setMode(HeliMode::translation);
        // With 1600 as full stick, roll -800 moves the picture right by a quarter of the width,
        // and pitch 800 moves it up by 0.15 of the height.
        heli.setRoll(-800);
        heli.setPitch(800);
        save(heli, QStringLiteral("heli_translation"));
    }
    {
        QWidget row;
        auto *layout = new QVBoxLayout(&row);
        // Two plain blades, then five measuring ones. At 12 degrees the values 1000, 700 and 600
        // give the blue, red and purple tones; the flat blade and the one at -6 have no measure
        // colour.
        for (auto [angle, measure, value] : {std::tuple{0.0, false, 1000}, std::tuple{8.0, false, 1000},
                                             std::tuple{0.0, true, 1000}, std::tuple{12.0, true, 1000},
                                             std::tuple{12.0, true, 700}, std::tuple{12.0, true, 600},
                                             std::tuple{-6.0, true, 1000}}) {
            auto *blade = new QVRotorBlade;
            blade->setFixedHeight(150);
            blade->setAngle(angle);
            blade->setMeasureMode(measure);
            blade->setValue(value);
            blade->setDark(dark);
            layout->addWidget(blade);
        }
        // Seven blades of fixed height 150, with 6 more for each to leave room for margins and
        // spacing: 1092 in all.
        save(row, QStringLiteral("rotor_blades"), QSize(420, 7 * 156));
    }
    {
        OscilloscopeWidget scope(scheduler);
        scope.setFrequency(333, 50, 500);
        // Shown first because the trace scrolls only on screen; the second that follows moves it
        // away from its start position.
        scope.show();
        scheduler.advance(1000);
        save(scope, QStringLiteral("scope_frequency"), QSize(426, 330));
        scope.setPulseWidth(1520, 700, 2000);
        // The same widget is used again: the pulse width is set beforehand, and this switches the
        // display over to it.
        scope.setPulseMode(true);
        save(scope, QStringLiteral("scope_pulse"), QSize(426, 330));
    }
    {
        QVSwashplateView view;
        const QColor label = dark ? ThemeColors::white : ThemeColors::black;
        // The fourth point has length 0.01, which marks a place on the ring without an arm. The
        // whole figure is rotated by 15 degrees, and the label colour follows the theme so that it
        // stands out from the background.
        view.setPainter({{{0, 1}, {120, 1}, {240, 1}, {180, 0.01}}, 15, false, 0, label});
        save(view, QStringLiteral("swashplate_mixing"), QSize(420, 180));
        // 1300 lies in the red range of the ring, above 1100 and up to 1500, with an inner radius
        // of (2500 - 1300) / 2000 = 0.6 of the ring's.
        view.setPainter({{{0, 1}, {120, 1}, {240, 1}}, 0, true, 1300, ThemeColors::black});
        save(view, QStringLiteral("swashplate_limit"), QSize(420, 180));
    }
    {
        Host host;
        host.localization.setLanguageCode(QStringLiteral("en"));
        const QList<GridPickerChoice> choices{
            {QStringLiteral("vnplus/setup/hor_front.png"), texts->orientationHorizontalForward()},
            {QStringLiteral("vnplus/setup/vert_front.png"), texts->orientationButtonUpForward()},
            {QStringLiteral("vnplus/setup/hor_inv_front.png"), texts->orientationInvertedForward()},
            {QStringLiteral("vnplus/setup/vert_inv_front.png"), texts->orientationButtonDownForward()},
            {QStringLiteral("vnplus/setup/hor_rear.png"), texts->orientationHorizontalBackward()},
            {QStringLiteral("vnplus/setup/vert_rear.png"), texts->orientationButtonUpBackward()},
            {QStringLiteral("vnplus/setup/hor_inv_rear.png"), texts->orientationInvertedBackward()},
            {QStringLiteral("vnplus/setup/vert_inv_rear.png"), texts->orientationButtonDownBackward()},
        };
        auto *picker = new GridPickerDialog(texts->orientationTitle(), choices, 7, 0, GridPickerLayout{}, &host);
        // Closing must not delete the dialog, which is still used through this pointer while it is
        // rendered and hidden.
        picker->setAttribute(Qt::WA_DeleteOnClose, false);
        save(*picker, QStringLiteral("grid_picker"));
        auto *presets = new PresetGridDialog(texts->swashRateTitle(), {50, 65, 120, 165, 200, 333}, QStringLiteral(" Hz"),
                                             120, 50, &host);
        presets->setAttribute(Qt::WA_DeleteOnClose, false);
        save(*presets, QStringLiteral("preset_grid"));
    }
    {
        // A static setting that outlives this block, so it is switched off again at the end;
        // otherwise the next row would start in demo mode.
        QVDeviceManager::setDemoMode(true);
        FakeQvDevice rig;
        // The last arguments differ by bank, 30, 50, 70 and 300, 400, 500, so a block showing
        // another bank's value is noticed in the picture. Each parameter that SamplePage edits is
        // added to the rig before the page is built; a new editor there needs its line here.
        for (int bank = 0; bank < 3; ++bank) {
            rig.addParameter(parameterId(Param::speed, bank), 0, 100, 50, 30 + 20 * bank);
            rig.addParameter(parameterId(Param::maxTilt, bank), 100, 900, 450, 300 + 100 * bank);
        }
        rig.addParameter(parameterId(Param::servo1Direction), -1, 1, 1, 1);
        rig.addParameter(parameterId(Param::governorType), 0, 4, 0, 1);
        rig.addParameter(parameterId(Param::gearRatio), 100, 1495, 950, 950);
        rig.addParameter(parameterId(Param::rescueFlags), 0, 255, 0, 0x24);
        rig.addParameter(parameterId(Param::bankSelection), 0, 255, 0, 4);
        Host host;
        host.localization.setLanguageCode(QStringLiteral("en"));
        auto *page = new SamplePage(rig.device.get(), rig.scheduler, &host);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        save(host, QStringLiteral("device_page"), QSize(520, 1900));
        // The page is kept and only the language changes, so the second picture shows how a living
        // page takes the switch and whether longer texts still fit.
        host.localization.setLanguageCode(QStringLiteral("de"));
        save(host, QStringLiteral("device_page_de"), QSize(520, 1900));
        QVDeviceManager::setDemoMode(false);
    }
    // The style sheet belongs to the application, not to a widget, so it is cleared before another
    // row or the shutdown follows.
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TstWidgetGallery)
#include "tst_widget_gallery.moc"

/*
 * Checks the themes from single colours up to the controller that picks one of them. The
 * table-driven tests build both themes afresh and compare their colours with literal values, while
 * others check that the palette and style sheet carry those same colours on to the widgets. The
 * controller tests feed in a mode and a desktop preference, directly or through in-memory
 * settings, and look at the theme that results. Each test creates its own objects, so their order
 * does not matter.
 */
#include "settings/app_settings.h"
#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "settings/theme_controller.h"

#include "fake_platform.h"

#include <QDBusVariant>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

// Needed for the type to serve as a test data column and be read back by QFETCH.
Q_DECLARE_METATYPE(ThemeMode)

using Role = std::function<QColor(const ThemeData &)>;
// Each row carries the function that picks its colour out of a theme, so a single test body serves
// all roles.
Q_DECLARE_METATYPE(Role)

using namespace ThemeColors;

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void roles_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");
        const QColor orange(0xED, 0x8B, 0x00);
        const QColor greyAt = QColor(0x9E, 0x9E, 0x9E);
        // Turns whole percent into alpha on a copy of the colour: 20 gives 0.2, which is 51 of 255
        // in the 8-bit comparison.
        const auto at = [](QColor c, int percent) {
            c.setAlphaF(percent / 100.0f);
            return c;
        };
        // The lambda is wrapped in Role by hand because the stream operator takes the type it is
        // given, and that has to match the column's type exactly.
        QTest::newRow("primary") << Role([](auto &t) { return t.primary; }) << orange << orange;
        QTest::newRow("surface") << Role([](auto &t) { return t.surface; })
                                 << QColor(Qt::white) << QColor(0x26, 0x26, 0x26);
        QTest::newRow("page background") << Role([](auto &t) { return t.scaffoldBackground; })
                                         << QColor(Qt::white) << QColor(0x26, 0x26, 0x26);
        QTest::newRow("on-surface") << Role([](auto &t) { return t.onSurface; })
                                    << QColor(0x1C, 0x1B, 0x1F) << QColor(0xEB, 0xEB, 0xEB);
        QTest::newRow("body text") << Role([](auto &t) { return t.bodyText; })
                                   << QColor(0x2B, 0x2B, 0x2B) << QColor(0xEB, 0xEB, 0xEB);
        QTest::newRow("divider") << Role([](auto &t) { return t.divider; })
                                 << at(greyAt, 20) << at(Qt::white, 8);
        // Outlines at 3:1 or more against the surface: grey 600 on white, half white on the dark surface.
        QTest::newRow("input outline") << Role([](auto &t) { return t.inputOutline; })
                                       << QColor(0x75, 0x75, 0x75) << at(Qt::white, 50);
        QTest::newRow("check box outline") << Role([](auto &t) { return t.checkboxOutlineOff; })
                                           << QColor(0x75, 0x75, 0x75) << at(Qt::white, 50);
        QTest::newRow("check box on") << Role([](auto &t) { return t.checkboxFillOn; })
                                      << QColor(0xA6, 0x5C, 0x00) << orange;
        QTest::newRow("focused outline") << Role([](auto &t) { return t.inputFocusedOutline; })
                                         << QColor(0xA6, 0x5C, 0x00) << orange;
        QTest::newRow("filled button disabled") << Role([](auto &t) { return t.filledButtonDisabled; })
                                                << at(QColor(0x1C, 0x1B, 0x1F), 12) << at(QColor(0xEB, 0xEB, 0xEB), 12);
        QTest::newRow("switch track on") << Role([](auto &t) { return t.switchTrackOn; })
                                         << at(orange, 35) << at(orange, 45);
        QTest::newRow("switch thumb off") << Role([](auto &t) { return t.switchThumbOff; })
                                          << QColor(0xBD, 0xBD, 0xBD) << at(Qt::white, 70);
        QTest::newRow("progress track") << Role([](auto &t) { return t.progressTrack; })
                                        << at(greyAt, 25) << at(Qt::white, 15);
        QTest::newRow("chip") << Role([](auto &t) { return t.chipBackground; })
                              << at(greyAt, 10) << at(Qt::white, 8);
        QTest::newRow("outlined button text") << Role([](auto &t) { return t.outlinedButtonText; })
                                              << QColor(0x2B, 0x2B, 0x2B) << QColor(Qt::white);
        // The light theme uses a darker orange here than its primary, since primary on white
        // reaches only about 2.5:1.
        QTest::newRow("primary text") << Role([](auto &t) { return t.primaryText; })
                                      << QColor(0xA6, 0x5C, 0x00) << orange;
    }

    // Flat buttons and links are orange text on the surface: readable
    // (4.5:1) in both themes.
    void primaryTextReadsOnTheSurface()
    {
        // Relative luminance as WCAG defines it: each channel is first made linear, then weighted
        // by how bright the eye sees it. The weights add up to 1, so black gives 0 and white 1.
        // Alpha is ignored, so the result holds for opaque colours only.
        const auto luminance = [](const QColor &c) {
            const auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
            return 0.2126f * channel(c.redF()) + 0.7152f * channel(c.greenF()) + 0.0722f * channel(c.blueF());
        };
        // The braced list lives as long as the loop, so the references to its temporary themes
        // stay valid.
        for (const ThemeData &t : {buildLightTheme(), buildDarkTheme()}) {
            const float a = luminance(t.primaryText), b = luminance(t.surface);
            // The lighter colour goes on top whichever it is, so the ratio runs from 1 to 21. In
            // the light theme the text has a luminance of about 0.158 and white has 1, giving 1.05
            // / 0.208, about 5.1. In the dark theme it is about 6.0.
            const float ratio = (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
            QVERIFY2(ratio >= 4.5f, qPrintable(QStringLiteral("%1:1").arg(ratio)));
            // Ties the measured colour to what flat buttons are really given: the rule must hold
            // the same red, green and blue, in the light theme rgba(166, 92, 0, 255). The match is
            // on exact text, so a change of spacing or property order in the style sheet fails
            // here too.
            QVERIFY(t.styleSheet().contains(QStringLiteral("QPushButton[flat=\"true\"] { background: transparent; color: ")
                                            + QStringLiteral("rgba(%1, %2, %3, 255)")
                                                  .arg(t.primaryText.red())
                                                  .arg(t.primaryText.green())
                                                  .arg(t.primaryText.blue())));
        }
    }
    void roles()
    {
        QFETCH(Role, role);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        // Compared as 8-bit ARGB: opacities are given in whole percent.
        QCOMPARE(role(buildLightTheme()).rgba(), light.rgba());
        QCOMPARE(role(buildDarkTheme()).rgba(), dark.rgba());
    }

    void paletteAndStyleSheetCarryTheTheme()
    {
        for (const ThemeData &t : {buildLightTheme(), buildDarkTheme()}) {
            const QPalette p = t.palette();
            QCOMPARE(p.color(QPalette::Window), t.scaffoldBackground);
            QCOMPARE(p.color(QPalette::WindowText), t.bodyText);
            QCOMPARE(p.color(QPalette::Highlight), primary);
            // Links take the text orange, not the primary used for the highlight, so the contrast
            // checked above holds for them as well.
            QCOMPARE(p.color(QPalette::Link), t.primaryText);
            // This is the primary orange, 0xED, 0x8B, 0x00 in decimal, and is expected in both
            // themes.
            QVERIFY(t.styleSheet().contains(QStringLiteral("rgba(237, 139, 0, 255)")));
            QVERIFY(t.styleSheet().contains(QStringLiteral("border-radius: 12px")));
        }
        QVERIFY(!buildLightTheme().dark);
        QVERIFY(buildDarkTheme().dark);
    }

    void controllerChoosesTheTheme_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<int>("desktop"); // -1 unknown, 0 light, 1 dark
        QTest::addColumn<bool>("dark");
        // With a fixed mode the desktop value is set to the opposite, so a controller that
        // listened to the desktop would fail these two rows.
        QTest::newRow("light over a dark desktop") << ThemeMode::light << 1 << false;
        QTest::newRow("dark over a light desktop") << ThemeMode::dark << 0 << true;
        QTest::newRow("system, dark desktop") << ThemeMode::system << 1 << true;
        QTest::newRow("system, light desktop") << ThemeMode::system << 0 << false;
        // The offscreen platform's palette is light.
        QTest::newRow("system, desktop unknown") << ThemeMode::system << -1 << false;
    }
    void controllerChoosesTheTheme()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(int, desktop);
        QFETCH(bool, dark);
        ThemeController theme;
        // Maps the column to an optional: -1 becomes no value, 0 becomes false and 1 becomes true.
        // Unknown must stay distinct from light, because it makes the controller fall back on the
        // palette.
        theme.setDesktopPrefersDark(desktop < 0 ? std::nullopt : std::optional<bool>(desktop == 1));
        theme.setMode(mode);
        QCOMPARE(theme.isDark(), dark);
        QCOMPARE(theme.current().dark, dark);
    }

    void changedOnlyWhenTheThemeFlips()
    {
        InMemoryPreferences prefs;
        InMemoryCredentialStore credentials;
        AppSettings settings(prefs, credentials);
        ThemeController theme;
        theme.follow(&settings);
        // The spy is attached after follow(), so only signals caused by the settings changes below
        // are counted.
        QSignalSpy spy(&theme, &ThemeController::changed);
        // The theme is already light at this point. Choosing light explicitly must not emit,
        // because the signal stands for a change of the resulting theme and not of the setting.
        QCoro::waitFor(settings.setThemeMode(ThemeMode::light));
        QCOMPARE(spy.count(), 0);
        QCoro::waitFor(settings.setThemeMode(ThemeMode::dark));
        QCOMPARE(spy.count(), 1);
        QVERIFY(theme.isDark());
        // A setting that has nothing to do with the theme must leave the count at 1.
        QCoro::waitFor(settings.setAutoConnect(true));
        QCOMPARE(spy.count(), 1);
    }

    void desktopColorScheme_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected"); // -1 none, 0 light, 1 dark
        // The numbers are those of the desktop portal's color-scheme setting: 1 prefers dark, 2
        // prefers light, and 0 states no preference.
        QTest::newRow("dark") << QVariant(1u) << 1;
        QTest::newRow("light") << QVariant(2u) << 0;
        QTest::newRow("no preference") << QVariant(0u) << -1;
        QTest::newRow("out of range") << QVariant(7u) << -1;
        // A D-Bus reply can hold a variant inside a variant. Taking off just one layer would leave
        // another QDBusVariant instead of the number 1.
        QTest::newRow("wrapped twice")
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u)))) << 1;
        QTest::newRow("not a number") << QVariant("dark") << -1;
        QTest::newRow("nothing") << QVariant() << -1;
    }
    void desktopColorScheme()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        const std::optional<bool> dark = prefersDarkFromColorScheme(value);
        // has_value() is asked first, since an empty optional must give -1 while a held false
        // gives 0.
        QCOMPARE(dark.has_value() ? int(*dark) : -1, expected);
    }

    void foundFromAnyObjectBelowTheRoot()
    {
        QObject root;
        auto *theme = new ThemeController(&root);
        // Declared after root, so it is destroyed first and leaves root's child list. In the
        // opposite order root would try to delete an object on the stack.
        QObject page(&root);
        QObject outside;
        // The controller is a sibling of page, not an ancestor, so the lookup has to search the
        // children of the objects above it.
        QCOMPARE(ThemeController::of(&page), theme);
        QCOMPARE(ThemeController::of(&outside), nullptr);
    }

    void askingTheDesktopEndsAndKeepsAChosenMode()
    {
        // Whether or not a portal answers, the call ends and a chosen mode stands.
        ThemeController theme;
        theme.setMode(ThemeMode::light);
        QCoro::waitFor(theme.watchDesktop());
        QVERIFY(!theme.isDark());
    }
};

// A GUI application is needed here, as the row with an unknown desktop relies on the platform's
// palette.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"

#include "settings/theme_colors.h"
#include "shell/widgets/connection_row.h"
#include "shell/widgets/disconnected_view.h"
#include "shell/widgets/section_pager.h"
#include "shell/widgets/settings_view.h"
#include "shell_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QtTest>

#include <cmath>

// What a pilot must be able to read, checked on the drawn pixels in every
// theme: the port rows of the USB picker, the link icons on the orange card
// and the controls of the settings screen.
namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast of any pixel of area against background: what the
// eye picks out of an antialiased glyph or icon.
double strongestContrast(const QImage &image, const QRect &area, const QColor &background)
{
    double best = 1.0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), background));
    }
    return best;
}

void addThemes()
{
    QTest::addColumn<QString>("theme");
    for (const char *theme : {"light", "dark", "system"})
        QTest::newRow(theme) << QString::fromLatin1(theme);
}

void addLightAndDark()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

// Empty when a check box's indicator stands out in the picture: the box
// against the surface, and when ticked the tick against the box's fill;
// else what does not.
QString checkBoxFault(const QImage &image, const QRect &indicator, const QColor &surface, bool checked)
{
    const double ratio = strongestContrast(image, indicator, surface);
    if (ratio < 3.0)
        return QStringLiteral("check box (%1) at %2:1 against %3").arg(checked).arg(ratio, 0, 'f', 2).arg(surface.name());
    if (!checked)
        return {};
    const QColor fill = image.pixelColor(indicator.left() + 3, indicator.top() + 3);
    const double tick = strongestContrast(image, indicator, fill);
    return tick < 3.0 ? QStringLiteral("tick at %1:1").arg(tick, 0, 'f', 2) : QString();
}

ShellFixture::Options themed(const QString &theme)
{
    ShellFixture::Options options;
    options.theme = theme;
    return options;
}

} // namespace

class TstShellContrast : public QObject
{
    Q_OBJECT

private slots:
    // The scan pages tell progress, success and failure by text colour on
    // the page's background: each must read as text (4.5:1).
    void scanStatusTextsAreReadable_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        const QColor light = ThemeColors::lightBackground;
        const QColor dark = ThemeColors::darkBackground;
        QTest::newRow("light, in progress") << QColor(ThemeColors::lightSecondary) << light;
        QTest::newRow("light, done") << QColor(ThemeColors::lightSuccess) << light;
        QTest::newRow("light, failed") << QColor(ThemeColors::lightError) << light;
        QTest::newRow("dark, in progress") << QColor(ThemeColors::darkSecondary) << dark;
        QTest::newRow("dark, done") << QColor(ThemeColors::green) << dark;
        QTest::newRow("dark, failed") << QColor(ThemeColors::darkError) << dark;
    }
    void scanStatusTextsAreReadable()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QVERIFY2(contrast(text, background) >= 4.5, qPrintable(QString::number(contrast(text, background))));
    }

    void pickerPortIsReadable_data() { addThemes(); }
    void pickerPortIsReadable()
    {
        QFETCH(QString, theme);
        ShellFixture f(themed(theme));
        f.home().handleSerialPressed();
        QVERIFY(f.settleUntil([&] { return f.openSheet() != nullptr; }));
        QTRY_VERIFY_WITH_TIMEOUT(!f.openSheet()->sliding(), 20000);
        QListWidget *list = f.openSheet()->list();
        // The row a pilot meets first is the current one.
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(list->item(0)->isSelected());

        const QImage image = list->viewport()->grab().toImage();
        const QRect row = list->visualItemRect(list->item(0));
        // The row's right end holds no text: its background.
        const QColor background = image.pixelColor(row.right() - 4, row.center().y());
        const double ratio = strongestContrast(image, row, background);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("port name at %1:1").arg(ratio, 0, 'f', 2)));
    }

    // Each link icon, idle and active, at full opacity and at the blink's low
    // point, against the card's orange.
    void linkIconsStandOut_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("active");
        QTest::addColumn<double>("opacity");
        for (const char *theme : {"light", "dark", "system"}) {
            const QString name = QString::fromLatin1(theme);
            QTest::addRow("%s idle", theme) << name << false << 1.0;
            QTest::addRow("%s active", theme) << name << true << 1.0;
            QTest::addRow("%s active, blink low", theme) << name << true << HomeScreen::blinkLowOpacity;
        }
    }
    void linkIconsStandOut()
    {
        QFETCH(QString, theme);
        QFETCH(bool, active);
        QFETCH(double, opacity);
        ShellFixture f(themed(theme));
        ConnectionRow *row = f.home().disconnectedView()->connectionRow();
        row->setLinks(active, active, opacity, opacity);
        // The fade has ended.
        QTRY_COMPARE_WITH_TIMEOUT(row->drawnBleOpacity(), opacity, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(row->drawnSerialOpacity(), opacity, 5000);

        QWidget *card = row->parentWidget();
        const QImage image = card->grab().toImage();
        QCOMPARE(image.pixelColor(card->width() / 2, 4), ThemeColors::primary);
        for (QToolButton *button : {row->bleButton(), row->serialButton()}) {
            const QRect area(button->mapTo(card, QPoint(0, 0)), button->size());
            const double ratio = strongestContrast(image, area, ThemeColors::primary);
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1 at %2:1").arg(button->objectName()).arg(ratio, 0, 'f', 2)));
        }
    }

    // Every control of the settings screen, with the adapter's block: its
    // outline, and the check box's state, against the surface; the disabled
    // "Save & restart" reads as disabled: a neutral grey whose label can
    // still be made out.
    void settingsControlsStandOut_data() { addLightAndDark(); }
    void settingsControlsStandOut()
    {
        QFETCH(QString, theme);
        ShellFixture f(themed(theme));
        QVERIFY(f.connectAdapter());
        f.devices().openSettings();
        f.settle();
        AppSettingsScreen *screen = f.home().settingsScreen();
        QVERIFY(screen);
        QTest::qWait(350);
        const auto grabScreen = [screen] { return screen->grab().toImage(); };
        const QColor surface = theme == QLatin1String("dark") ? ThemeColors::darkSurface : ThemeColors::lightSurface;
        QCOMPARE(grabScreen().pixelColor(2, 2), surface);
        const auto areaOf = [screen](QWidget *w, QRect r) { return QRect(w->mapTo(screen, r.topLeft()), r.size()); };

        // Outlines: a band along the left edge, away from the rounded corners.
        for (QWidget *control : std::initializer_list<QWidget *>{screen->languageBox(), screen->themeBox(),
                                                                screen->nameField(), screen->offField(),
                                                                screen->pinField()}) {
            QVERIFY(control->isVisible());
            const QRect edge = areaOf(control, QRect(0, control->height() / 3, 3, control->height() / 3));
            const double ratio = strongestContrast(grabScreen(), edge, surface);
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1 outline at %2:1")
                                                  .arg(control->accessibleName(), QString::number(ratio, 'f', 2))));
        }

        // The check box, off and on: the box against the surface, the tick against the box.
        QCheckBox *box = screen->autoConnectBox();
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = areaOf(box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box));
        for (bool checked : {false, true}) {
            box->setChecked(checked);
            const QString fault = checkBoxFault(grabScreen(), indicator, surface, checked);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }

        QPushButton *save = screen->saveButton();
        QVERIFY(save->isVisible());
        for (QWidget *w = save->parentWidget(); w; w = w->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
                scroll->ensureWidgetVisible(save);
                break;
            }
        }
        QCoreApplication::processEvents();
        QVERIFY(!save->isEnabled());
        const QImage image = grabScreen();
        const QRect button = areaOf(save, save->rect());
        const QColor fill = image.pixelColor(button.left() + 4, button.center().y());
        QVERIFY2(fill.hsvSaturation() < 40, qPrintable(fill.name()));
        const double label = strongestContrast(image, button.adjusted(8, 4, -8, -4), fill);
        QVERIFY2(label >= 2.0, qPrintable(QStringLiteral("disabled label at %1:1").arg(label, 0, 'f', 2)));
    }

    // The check boxes of a menu page (the rescue parameters of the demo
    // device), unticked and ticked, as the running application draws them:
    // the box against the page, the tick against the box.
    void menuPageCheckBoxesStandOut_data() { addLightAndDark(); }
    void menuPageCheckBoxesStandOut()
    {
        QFETCH(QString, theme);
        ShellFixture f(themed(theme));
        f.home().startDemo();
        QVERIFY(f.settleUntil([&] { return f.home().connectedView() != nullptr; }));
        const QList<PageSection> sections = standardSections()(*f.devices().device());
        int rescue = -1;
        for (int i = 0; i < sections.size(); ++i) {
            if (sections.at(i).title == QLatin1String("Rescue"))
                rescue = i;
        }
        QVERIFY(rescue >= 0);
        f.devices().openSection(rescue);
        f.settle(500);
        auto *pager = f.window.findChild<SectionPager *>();
        QVERIFY(pager);
        pager->jumpTo(1);
        f.settle(500);
        QWidget *page = pager->currentPage();
        QCheckBox *box = nullptr;
        for (QCheckBox *candidate : page->findChildren<QCheckBox *>()) {
            if (candidate->isVisible()) {
                box = candidate;
                break;
            }
        }
        QVERIFY(box);
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicatorInBox = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QRect indicator(box->mapTo(page, indicatorInBox.topLeft()), indicatorInBox.size());
        for (bool checked : {false, true}) {
            box->setChecked(checked);
            const QImage image = page->grab().toImage();
            // Left of the box: the page's surface.
            const QColor surface = image.pixelColor(indicator.left() - 2, indicator.center().y());
            const QString fault = checkBoxFault(image, indicator, surface, checked);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }
};

QTEST_MAIN(TstShellContrast)
#include "tst_shell_contrast.moc"

/*
 * Checks how a PageRegistry turns page builders, registered under keys, into the titled sections
 * shown for a given device, and that those builders produce the right widgets. Most tests fill a
 * registry of their own, set the device's feature bits through setAppType() and flatten the result
 * with describe(), so one comparison covers section order, titles, enabled state and page order.
 * The devices are driven by one shared manual scheduler. The last test compares nothing: it draws
 * the two placeholder pages to PNG files, once for each theme and language row.
 */
#include "gallery_dir.h"
#include "page_gallery.h"
#include "device/models/dummy_device.h"
#include "device/models/tk5110.h"
#include "device/models/vnplus.h"
#include "settings/l10n/app_localizations.h"
#include "settings/l10n/localization.h"
#include "settings/theme.h"
#include "ui/kit/device_page.h"
#include "ui/pages/page_registry.h"
#include "ui/pages/placeholders/placeholder_page.h"

#include "manual_scheduler.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page that says which key built it.
class NamedPage : public QLabel
{
public:
    NamedPage(const QString &name, QWidget *parent) : QLabel(name, parent) {}
};

// A page as a section folder holds one: a class, and one line registers it.
class RpmSignalPage : public DevicePage
{
public:
    // The gear ratio editor sits in a box of its own, so it appears once, while the lambda adds a
    // tilt editor to each bank block it is called for. With one bank in use that makes two
    // sliders, the number registeredPageClass() expects.
    RpmSignalPage(QvDevice *device, QWidget *parent) : DevicePage(device, parent)
    {
        addBox()->addWidget(editor(Param::gearRatio));
        addBankBlocks([this](QVContainer *box, int bank) { box->addWidget(editor(Param::maxTilt, bank)); });
    }
    // Static, so the title can be read before a page exists: describe() prints it without building
    // one. pageTitle() forwards here, which keeps the section list and the built page in
    // agreement.
    static QString title(const AppLocalizations &t) { return t.paramGearRatio(); }
    QString pageTitle(const AppLocalizations &t) const override { return title(t); }
};

// Both lambdas hold their own copy of the name, so the builder stays valid after the argument is
// gone. The device is ignored.
DevicePageBuilder named(const QString &name)
{
    DevicePageBuilder builder;
    builder.title = [name](const AppLocalizations &) { return name; };
    builder.build = [name](QvDevice *, QWidget *parent) -> QWidget * { return new NamedPage(name, parent); };
    return builder;
}

QStringList describe(const QList<PageSection> &sections, const AppLocalizations &texts)
{
    QStringList out;
    for (const PageSection &s : sections) {
        QStringList pages;
        for (const DevicePageBuilder &page : s.pages)
            pages << page.title(texts);
        // A section's localizedTitle may be unset, so it is tested before the call and the plain
        // title serves instead. A disabled section with one page gives "Governor (off): gov". The
        // three-argument arg() fills all places in one pass, so a percent sign in a title is not
        // taken for a place marker.
        out << QStringLiteral("%1%2: %3")
                   .arg(s.localizedTitle ? s.localizedTitle(texts) : s.title, s.enabled ? QString() : QStringLiteral(" (off)"),
                        pages.join(QLatin1Char(' ')));
    }
    return out;
}

} // namespace

class TstPageRegistry : public QObject
{
    Q_OBJECT

private slots:
    void sectionsListOnlyRegisteredPages();
    void registeredPageClass();
    void placeholderPages();
    void gallery_data();
    void gallery();

private:
    // A member, so it outlives the local devices that are given its address.
    ManualScheduler m_scheduler;
};

void TstPageRegistry::sectionsListOnlyRegisteredPages()
{
    const auto en = appLocalizationsForLanguage(QStringLiteral("en"));
    PageRegistry registry;
    VnPlus device({5, 5, 0}, QStringLiteral("2.0"), QString(), 0x1234, nullptr, &m_scheduler);
    device.setAppType(AppType(0x1));
    // Sections without a registered page are left out, so an empty registry yields none at all.
    QVERIFY(registry.sections(device).isEmpty());

    // Registered out of order: the device's lists decide the order.
    registry.add(PageKey::paramGains, named(QStringLiteral("gains")));
    registry.add(PageKey::paramStyle, named(QStringLiteral("style")));
    registry.add(PageKey::govIntro, named(QStringLiteral("gov")));
    registry.add(PageKey::rxTelemetry, named(QStringLiteral("telemetry")));
    registry.add(PageKey::setupTailMotor, named(QStringLiteral("motor")));
    // keys() does not keep the order of registration: paramGains went in first and comes out last.
    QCOMPARE(registry.keys(), (QList<PageKey>{PageKey::rxTelemetry, PageKey::setupTailMotor, PageKey::govIntro,
                                              PageKey::paramStyle, PageKey::paramGains}));
    // The motor page is registered but missing here, because this device's lists do not use it
    // yet. The governor section stays listed, only switched off.
    QCOMPARE(describe(registry.sections(device), *en),
             (QStringList{QStringLiteral("RC System: telemetry"), QStringLiteral("Governor (off): gov"),
                          QStringLiteral("Parameters: style gains")}));

    // The lists are read afresh: new feature bits show at the next read.
    device.setAppType(AppType(0x2 | 0x8));
    QCOMPARE(describe(registry.sections(device), *en),
             (QStringList{QStringLiteral("Basic setup: motor"), QStringLiteral("Governor: gov"),
                          QStringLiteral("Parameters: style gains")}));

    // A page that builds: the registered factory with the device.
    const PageSection gains = registry.sections(device).last();
    QWidget parent;
    QWidget *page = gains.pages.last().build(&device, &parent);
    // NamedPage has no Q_OBJECT, so the cast goes to QLabel, its nearest base with one.
    QCOMPARE(qobject_cast<QLabel *>(page)->text(), QStringLiteral("gains"));
    QCOMPARE(page->parent(), &parent);
}

void TstPageRegistry::registeredPageClass()
{
    const auto en = appLocalizationsForLanguage(QStringLiteral("en"));
    PageRegistry registry;
    registry.add<RpmSignalPage>(PageKey::govSettings);
    VnPlus device({5, 5, 0}, QStringLiteral("2.0"), QString(), 0x1234, nullptr, &m_scheduler);
    device.setAppType(AppType(AppType::FEATURE_GOVERNOR));
    QCOMPARE(describe(registry.sections(device), *en), QStringList{QStringLiteral("Governor: Main gear ratio")});

    QWidget host;
    // Declared after host, so it is destroyed before the widget it was given.
    Localization localization(&host);
    localization.setLanguageCode(QStringLiteral("en"));
    QWidget *page = registry.sections(device).first().pages.first().build(&device, &host);
    // RpmSignalPage has no Q_OBJECT, which qobject_cast would need.
    QVERIFY(dynamic_cast<RpmSignalPage *>(page));
    const QList<QVSlider *> sliders = page->findChildren<QVSlider *>();
    QCOMPARE(sliders.size(), 2); // the ratio and the tilt of the one bank block in use
    QCOMPARE(sliders.first()->valueText(), QStringLiteral("9.50 : 1"));
}

void TstPageRegistry::placeholderPages()
{
    // The application's registry holds the two placeholders where the lists use them.
    const auto de = appLocalizationsForLanguage(QStringLiteral("de"));
    Tk5110 transmitter({5, 5, 0}, QStringLiteral("2.0"), QString(), 0x1234, nullptr, &m_scheduler);
    DummyDevice unknown(Hardware::VARNO, {}, QStringLiteral("0.0"), QString(), 0, nullptr, &m_scheduler);
    const QList<PageSection> backup = PageRegistry::standard().sections(transmitter);
    const QList<PageSection> info = PageRegistry::standard().sections(unknown);
    QCOMPARE(info.size(), 1);
    QCOMPARE(info.first().title, QStringLiteral("Device Information"));
    // With no localizedTitle, this section keeps its English title in German too.
    QVERIFY(!info.first().localizedTitle);

    QWidget host;
    Localization localization(&host);
    localization.setLanguageCode(QStringLiteral("de"));
    // Finds a section by its plain title, which does not depend on the language, and builds its
    // first page without a device. A missing section or a page of another class gives an empty
    // string instead of a null access.
    const auto textOf = [&host](const QList<PageSection> &sections, const QString &title) {
        for (const PageSection &s : sections) {
            if (s.title == title) {
                auto *page = qobject_cast<PlaceholderPage *>(s.pages.first().build(nullptr, &host));
                return page ? page->text() : QString();
            }
        }
        return QString();
    };
    QCOMPARE(textOf(backup, QStringLiteral("Backup & Restore")), de->workInProgress());
    QCOMPARE(textOf(info, QStringLiteral("Device Information")), de->unsupportedDevice());
    QVERIFY(de->unsupportedDevice().contains(QLatin1Char('\n')));
}

void TstPageRegistry::gallery_data()
{
    addGalleryRows();
}

void TstPageRegistry::gallery()
{
    QFETCH(bool, dark);
    QFETCH(QString, language);
    applyGalleryTheme(dark);
    const QString path = galleryDir(QStringLiteral("pages-gallery"));
    // Must come before the QDir, since an empty path would mean the current directory.
    QVERIFY(!path.isEmpty());
    const QDir dir(path);

    for (const bool unsupported : {false, true}) {
        QWidget host;
        Localization localization(&host);
        localization.setLanguageCode(language);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        // The branches create different classes, so one is cast to QWidget to give the conditional
        // a common type.
        QWidget *page = unsupported ? static_cast<QWidget *>(new UnsupportedDevicePage(nullptr, &host))
                                    : new WorkInProgressPage(nullptr, &host);
        layout->addWidget(page);
        host.setAutoFillBackground(true);
        host.resize(640, 480);
        // For example, "dark_de_unsupported_device".
        const QString name = QStringLiteral("%1_%2_%3")
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), language,
                                      unsupported ? QStringLiteral("unsupported_device") : QStringLiteral("work_in_progress"));
        QVERIFY(saveWidgetPng(host, dir, name));
    }
    // The style sheet belongs to the whole application and would otherwise carry over past this
    // row.
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TstPageRegistry)
#include "tst_page_registry.moc"

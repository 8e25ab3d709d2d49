// The conventions every menu page shares, on a small page built the way the
// real ones are: bank blocks by the bank-selection word, slider, reset and
// toggle writes, the menu point a page holds while visible, failures, values
// outside their range, demo mode; and the icons of the scan pages' filled
// buttons across a change of theme.

#include "settings/theme_controller.h"
#include "ui/kit/themed_style.h"
#include "ui/pages/menu/menu_page.h"
#include "ui/pages/menu/receiver/failsafe_page.h"
#include "ui/pages/menu/receiver/function_assignment_page.h"
#include "ui/pages/menu/receiver/receiver_type_page.h"

#include "coro_test.h"
#include "menu_page_rig.h"

#include <QPushButton>
#include <QTest>

namespace {

using Answer = FakeQvDevice::Answer;

class SamplePage : public MenuPage
{
public:
    SamplePage(QvDevice *device, QWidget *parent, bool holdsMenu = false)
        : MenuPage(device, [](const AppLocalizations &) { return QStringLiteral("Sample"); }, parent)
    {
        addIntro([](const AppLocalizations &t) { return t.checkControl(); });
        addSliderBox({Param::deadzone});
        addBankSliders({Param::speed});
        if (holdsMenu)
            holdMenuPoint(MenuType::PARAMETER_MENU, MenuPoint::POINT_A);
    }
    using DevicePage::visibleBankBlocks;
};

} // namespace

class TstMenuPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { rig = std::make_unique<MenuPageRig>(); }
    void cleanup() { rig.reset(); }

    void bankBlocksFollowTheSelectionWord_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("blocks");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("3") << 3 << 1;
        QTest::newRow("251: every bit but 4") << 251 << 1;
        QTest::newRow("4") << 4 << 3;
        QTest::newRow("5") << 5 << 3;
        QTest::newRow("255") << 255 << 3;
    }
    void bankBlocksFollowTheSelectionWord()
    {
        QFETCH(int, word);
        QFETCH(int, blocks);
        rig->setRecord(2500, 0, 255, 0, word);
        MenuPageHost host;
        auto *page = new SamplePage(rig->device.get(), &host);
        host.show();
        QCOMPARE(page->visibleBankBlocks(), blocks);
        QVERIFY(showsText(page, QStringLiteral("Bank 1")));
        QCOMPARE(showsText(page, QStringLiteral("Bank 3")), blocks == 3);
        // A block is made the first time it shows.
        QCOMPARE(sliderNamed(page, QStringLiteral("Speedflight dampening"), 2) != nullptr, blocks == 3);

        // A change made elsewhere (another page, a reload) shows at once;
        // the blocks made stay, hidden while one bank is in use.
        CoroResult<bool> write(rig->device->parameter(2500)->write(word ^ 4));
        QVERIFY(rig->runUntil([&] { return write.done(); }));
        QCOMPARE(page->visibleBankBlocks(), blocks == 3 ? 1 : 3);
        QVERIFY(sliderNamed(page, QStringLiteral("Speedflight dampening"), 2));
    }

    void aRecordWithoutTravel()
    {
        // Bank 2 rows of the table, as in demo mode: 0 to 0.
        rig->setRecord(2500, 0, 255, 0, 4);
        MenuPageHost host;
        auto *page = new SamplePage(rig->device.get(), &host);
        host.show();
        QVSlider *bank2 = sliderNamed(page, QStringLiteral("Speedflight dampening"), 1);
        QVERIFY(bank2);
        QCOMPARE(bank2->effectiveDivisions(), 0);
        QVERIFY(!bank2->slider()->isEnabled());
        QVERIFY(!bank2->minusButton()->isEnabled());
        QVERIFY(!bank2->plusButton()->isEnabled());
        QCOMPARE(sliderNamed(page, QStringLiteral("Speedflight dampening"), 0)->effectiveDivisions(), 100);
    }

    void writesOfASlider_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("written");
        // Deadzone 10 to 100, default 30, shown 30.
        QTest::newRow("release writes the shown integer") << "release 41.5" << 42;
        QTest::newRow("plus") << "plus" << 31;
        QTest::newRow("minus") << "minus" << 29;
        QTest::newRow("reset writes the default although shown") << "reset" << 30;
    }
    void writesOfASlider()
    {
        QFETCH(QString, action);
        QFETCH(int, written);
        MenuPageHost host;
        auto *page = new SamplePage(rig->device.get(), &host);
        host.show();
        QVSlider *deadzone = sliderNamed(page, QStringLiteral("Stick deadzone"));
        QVERIFY(deadzone);
        QVERIFY(deadzone->hasResetButton());
        QCOMPARE(deadzone->resetButton()->toolTip(), QStringLiteral("Default"));
        if (action.startsWith(QLatin1String("release"))) {
            emit deadzone->changed(41.5);
            rig->settle();
            QCOMPARE(rig->writes(), 0); // dragging sends nothing
            QCOMPARE(deadzone->valueText(), QStringLiteral("42"));
            emit deadzone->changeEnd(41.5);
        } else if (action == QLatin1String("plus")) {
            deadzone->plusButton()->click();
        } else if (action == QLatin1String("minus")) {
            deadzone->minusButton()->click();
        } else {
            deadzone->resetButton()->click();
        }
        rig->settle();
        QCOMPARE(rig->writesSeen(), (QList<QPair<int, int>>{{1301, written}}));
        QCOMPARE(rig->device->parameter(1301)->value(), written);
        QCOMPARE(deadzone->valueText(), QString::number(written));
        QVERIFY(host.messages.isEmpty());
    }

    void aFailedWriteReturnsToTheDevicesValue_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("refused") << int(Answer::refuse);
        QTest::newRow("no answer") << int(Answer::silent);
    }
    void aFailedWriteReturnsToTheDevicesValue()
    {
        QFETCH(int, answer);
        rig->setAnswer(Answer(answer));
        MenuPageHost host;
        auto *page = new SamplePage(rig->device.get(), &host);
        host.show();
        QVSlider *deadzone = sliderNamed(page, QStringLiteral("Stick deadzone"));
        emit deadzone->changeEnd(70);
        QCOMPARE(deadzone->valueText(), QStringLiteral("70"));
        rig->settle();
        QCOMPARE(deadzone->valueText(), QStringLiteral("30"));
        QCOMPARE(rig->device->parameter(1301)->value(), 30);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Error saving parameter : 1301")});
    }

    // A device value outside its record's range: the page shows it as it is,
    // stays usable, and no value outside the range is written.
    void aValueOutsideItsRange_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("def");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("minus");
        QTest::addColumn<bool>("plus");
        QTest::newRow("above max") << 10 << 100 << 30 << 140 << true << false;
        QTest::newRow("below min") << 10 << 100 << 30 << 3 << false << true;
        QTest::newRow("limits the wrong way round") << 100 << 10 << 30 << 30 << false << false;
        QTest::newRow("default outside too") << 10 << 100 << 200 << 140 << true << false;
    }
    void aValueOutsideItsRange()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, def);
        QFETCH(int, value);
        QFETCH(bool, minus);
        QFETCH(bool, plus);
        // The record as it stands, not through the checked merge of a load.
        auto broken = std::make_unique<FakeQvDevice>();
        broken->addParameter(1301, min, max, def, value);
        for (const auto &[id, r] : VnPlusData::createDefaultDataItems())
            broken->addParameter(id, r.min(), r.max(), r.def(), r.value());
        MenuPageHost host;
        auto *page = new SamplePage(broken->device.get(), &host);
        host.show();
        QVSlider *deadzone = sliderNamed(page, QStringLiteral("Stick deadzone"));
        QCOMPARE(deadzone->valueText(), QString::number(value));
        QCOMPARE(deadzone->minusButton()->isEnabled(), minus);
        QCOMPARE(deadzone->plusButton()->isEnabled(), plus);

        // Reset: written only when the default lies inside the limits.
        deadzone->resetButton()->click();
        broken->settle();
        const bool defInside = def >= min && def <= max;
        QCOMPARE(broken->writes(), defInside ? 1 : 0);
        QCOMPARE(deadzone->valueText(), QString::number(defInside ? def : value));
        QCOMPARE(host.messages.size(), defInside ? 0 : 1);
        // The page still works.
        QVSlider *speed = sliderNamed(page, QStringLiteral("Speedflight dampening"));
        speed->plusButton()->click();
        broken->settle();
        QCOMPARE(broken->device->parameter(10005)->value(), 51);
    }

    void holdsItsMenuPointWhileVisible()
    {
        MenuPageHost host;
        auto *holding = new SamplePage(rig->device.get(), &host, true);
        auto *plain = new SamplePage(rig->device.get(), &host);
        holding->onPageEnter();
        rig->settle();
        QCOMPARE(rig->menuCommands(), QList<QByteArray>{QByteArray::fromHex("000300")});
        // The pager: the leaving page's exit comes before the next page's enter.
        holding->onPageExit();
        plain->onPageEnter();
        rig->settle();
        QCOMPARE(rig->menuCommands(), (QList<QByteArray>{QByteArray::fromHex("000300"), QByteArray::fromHex("000000")}));
        plain->onPageExit();
        rig->settle();
        QCOMPARE(rig->menuCommands().size(), 2);
    }

    void demoModeWritesOnlyTheApplicationsValue()
    {
        QVDeviceManager::setDemoMode(true);
        MenuPageHost host;
        auto *page = new SamplePage(rig->device.get(), &host, true);
        host.show();
        sliderNamed(page, QStringLiteral("Stick deadzone"))->plusButton()->click();
        rig->settle();
        QCOMPARE(rig->writes(), 0);
        QCOMPARE(rig->device->parameter(1301)->value(), 31);
    }

    // The icons of the scan pages' filled buttons take the colours of the
    // theme in use: after a change of theme (the application dressed anew,
    // as it does) each equals the one of a page built afresh.
    void filledIconsFollowTheTheme_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("failsafe: Start scan") << "failsafe";
        QTest::newRow("failsafe: Save") << "failsafeSave";
        QTest::newRow("function assignment: Start scan") << "functions";
        QTest::newRow("receiver type: Start scan") << "type";
    }
    void filledIconsFollowTheTheme()
    {
        QFETCH(QString, page);
        MenuPageHost host;
        ThemeController theme(&host);
        theme.setMode(ThemeMode::light);
        applyAppLook(theme.current());
        connect(&theme, &ThemeController::changed, &host, [&theme] { applyAppLook(theme.current()); });
        // A page built now, and its button's icon.
        const auto build = [&]() -> std::pair<QWidget *, QPushButton *> {
            if (page.startsWith(QLatin1String("failsafe"))) {
                auto *built = new RXFailsafePage(rig->device.get(), &host);
                return {built, page.endsWith(QLatin1String("Save")) ? built->saveButton() : built->startButton()};
            }
            if (page == QLatin1String("functions")) {
                auto *built = new RxControlPage(rig->device.get(), &host);
                return {built, built->startButton()};
            }
            auto *built = new RxTypePage(rig->device.get(), &host);
            return {built, built->startButton()};
        };
        const auto icon = [](QPushButton *button) { return button->icon().pixmap(QSize(22, 22)).toImage(); };
        QPushButton *first = build().second;
        host.show();
        const QImage light = icon(first);
        for (ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
            theme.setMode(mode);
            const auto [fresh, freshButton] = build();
            QCOMPARE(icon(first), icon(freshButton));
            delete fresh;
        }
        QCOMPARE(icon(first), light);
    }

private:
    std::unique_ptr<MenuPageRig> rig;
};

QTEST_MAIN(TstMenuPage)
#include "tst_menu_page.moc"

// The RC System section of every model and feature-bit variant with the
// standard pages: the model's own function assignment, the failsafe page
// last, and every page shown in turn in the pager without a controller
// answering (as in demo mode), ending with no scan or capture left behind.

#include "device/models/lirra.h"
#include "device/models/tk5110.h"
#include "device/models/vnplus.h"
#include "device/models/vnultra.h"
#include "shell/widgets/section_pager.h"
#include "ui/pages/menu/receiver/failsafe_page.h"
#include "ui/pages/menu/receiver/function_assignment_page.h"
#include "ui/pages/page_registry.h"

#include "menu_page_rig.h"

#include <QTest>

namespace {

// The test data names a model by value, and makeDevice turns it into the matching device class, so
// a new model needs a value here, a case there and a row in everyVariant_data.
enum class Model { vnPlus, vnUltra, lirra, tk5110 };

// The device gets the rig's link manager and scheduler as plain pointers, so the rig has to
// outlive it. everyVariant keeps to this by declaring the rig before the device, as locals are
// destroyed in reverse order.
std::unique_ptr<QvDevice> makeDevice(Model model, FakeQvDevice &rig)
{
    const QVVersion fw{5, 5, 0};
    const QString serial = QStringLiteral("000000000000000000000001");
    switch (model) {
    case Model::vnPlus: return std::make_unique<VnPlus>(fw, QStringLiteral("2.0"), serial, 0x1234, rig.im.get(), &rig.scheduler);
    case Model::vnUltra: return std::make_unique<VnUltra>(fw, QStringLiteral("2.0"), serial, 0x1234, rig.im.get(), &rig.scheduler);
    case Model::lirra: return std::make_unique<Lirra>(fw, QStringLiteral("2.0"), serial, 0x1234, rig.im.get(), &rig.scheduler);
    case Model::tk5110: return std::make_unique<Tk5110>(fw, QStringLiteral("2.0"), serial, 0x1234, rig.im.get(), &rig.scheduler);
    }
    return nullptr;
}

} // namespace

// Needed for addColumn<Model> and QFETCH. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Model)

class TstReceiverSection : public QObject
{
    Q_OBJECT

private slots:
    // Demo mode is static and would carry over to the next row. Qt Test runs cleanup also when a
    // failed check has returned early from the test.
    void cleanup() { QVDeviceManager::setDemoMode(false); }

    void everyVariant_data()
    {
        QTest::addColumn<Model>("model");
        QTest::addColumn<int>("appType");
        QTest::addColumn<bool>("small");
        // No bit, three single bits and all three together, for four models: 20 rows.
        for (int appType : {0x0, 0x1, 0x2, 0x4, 0x7}) {
            QTest::addRow("VnPlus %x", appType) << Model::vnPlus << appType << false;
            QTest::addRow("VnUltra %x", appType) << Model::vnUltra << appType << false;
            QTest::addRow("Lirra %x", appType) << Model::lirra << appType << true;
            QTest::addRow("Tk5110 %x", appType) << Model::tk5110 << appType << false;
        }
    }
    void everyVariant()
    {
        QFETCH(Model, model);
        QFETCH(int, appType);
        QFETCH(bool, small);
        QVDeviceManager::setDemoMode(true);
        FakeQvDevice rig;
        rig.link.silent = true;
        std::unique_ptr<QvDevice> device = makeDevice(model, rig);
        device->setAppType(AppType(appType));
        MenuPageHost host;
        QList<DevicePageBuilder> pages;
        // The section is picked by its title. If none matches, the list stays empty and the size
        // check below fails.
        for (const PageSection &section : PageRegistry::standard().sections(*device)) {
            if (section.title == QLatin1String("Fernsteuerung"))
                pages = section.pages;
        }
        QVERIFY(pages.size() >= 2);
        auto *pager = new SectionPager(device.get(), pages, rig.scheduler, &host);
        pager->resize(host.size());
        host.show();
        int controlPages = 0;
        for (int i = 0; i < pages.size(); ++i) {
            pager->jumpTo(i);
            rig.scheduler.advance(10);
            if (auto *control = pager->findChild<RxControlPage *>()) {
                ++controlPages;
                // The cast is non-null only for the small variant, so a Lirra row must show it and
                // the other models must not.
                QCOMPARE(qobject_cast<RxControlSmallPage *>(control) != nullptr, small);
                // No answer: the scan fails and says so.
                control->startScan();
                rig.settle();
                QCOMPARE(control->scan(), RxControlPage::Scan::failed);
            }
            if (auto *failsafe = pager->findChild<RXFailsafePage *>()) {
                // Seen at any earlier index, the failsafe page would not be the last one.
                QCOMPARE(i, pages.size() - 1);
                failsafe->startCapture();
                rig.settle();
                QCOMPARE(failsafe->capture(), RXFailsafePage::Capture::idle);
            }
        }
        // A control page that was still a child of the pager after the next jump would be counted
        // twice.
        QCOMPARE(controlPages, 1);
        delete pager;
        rig.settle();
        // Checked while the device still lives: the slot belongs to it, and the deleted pages must
        // not be left in it.
        QVERIFY(!device->hasMenuStatusCallback());
    }
};

QTEST_MAIN(TstReceiverSection)
#include "tst_receiver_section.moc"

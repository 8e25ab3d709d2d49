// The factory reset page on the manual clock: the confirmation, the
// countdown with its abort, the command and the completion a second later,
// the reconnect; every way out before the command sends nothing, and a
// command that could not go out is reported, never shown as done.

#include "gallery_dir.h"
#include "page_gallery.h"
#include "settings/l10n/app_localizations.h"
#include "device/qvdevice_manager.h"
#include "ui/pages/backup/factory_reset_page.h"
#include "ui/pages/backup/reset_dialogs.h"
#include "ui/pages/page_registry.h"

#include "menu_page_rig.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using Step = FactoryResetPage::Step;

namespace {

// The page on a device that a manager installed, so that it can reconnect.
struct ResetRig : MenuPageRig {
    ResetRig() { device->setManager(&manager); }

    int resetsSent() const { return requestsOf(SysCommand::CMDReset).size(); }
    // The cable is pulled: the link reports itself closed from now on.
    void closeLink() { [[maybe_unused]] auto closing = link.close(); }

    QVDeviceManager manager{im.get(), &scheduler};
};

template<typename D>
D *dialogOf(FactoryResetPage *page)
{
    return qobject_cast<D *>(page->openDialog());
}

} // namespace

class TstFactoryResetPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ResetRig> m_rig;
    std::unique_ptr<MenuPageHost> m_host;
    QPointer<FactoryResetPage> m_page;

    ResetRig &rig() { return *m_rig; }

    // Reset device, then Yes: the countdown runs from now.
    ResetCountdownDialog *confirmReset()
    {
        QTest::mouseClick(m_page->resetButton(), Qt::LeftButton);
        auto *confirm = dialogOf<ResetConfirmDialog>(m_page);
        if (!confirm)
            return nullptr;
        QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
        return dialogOf<ResetCountdownDialog>(m_page);
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<ResetRig>();
        m_host = std::make_unique<MenuPageHost>();
        auto *layout = new QVBoxLayout(m_host.get());
        m_page = static_cast<FactoryResetPage *>(
            PageRegistry::standard().find(PageKey::backupRestore)->build(rig().device.get(), m_host.get()));
        layout->addWidget(m_page);
        m_host->show();
        m_page->onPageEnter();
    }
    void cleanup()
    {
        m_host.reset();
        m_rig.reset();
    }

    void confirmedResetIsSentOnceAfterFiveSecondsAndReconnects()
    {
        QCOMPARE(m_page->step(), Step::idle);
        QTest::mouseClick(m_page->resetButton(), Qt::LeftButton);
        auto *confirm = dialogOf<ResetConfirmDialog>(m_page);
        QVERIFY(confirm);
        // Closed only by its buttons.
        QTest::keyClick(confirm, Qt::Key_Escape);
        confirm->close();
        QCOMPARE(dialogOf<ResetConfirmDialog>(m_page), confirm);
        QVERIFY(confirm->isVisible());

        QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
        auto *countdown = dialogOf<ResetCountdownDialog>(m_page);
        QVERIFY(countdown);
        QCOMPARE(m_page->step(), Step::counting);
        for (int shown : {5, 4, 3, 2, 1}) {
            QCOMPARE(countdown->remaining(), shown);
            QVERIFY(countdown->abortButton()->isEnabled());
            rig().scheduler.advance(FactoryResetPage::kTickMs - 1);
            QCOMPARE(countdown->remaining(), shown);
            QCOMPARE(rig().resetsSent(), 0);
            rig().scheduler.advance(1);
        }
        // Five seconds after Yes: the one command, and 0 on the dialog.
        QCOMPARE(countdown->remaining(), 0);
        QCOMPARE(rig().requestsOf(SysCommand::CMDReset), QList<QByteArray>{QvDeviceWire::factoryResetPayload()});
        QVERIFY(!countdown->abortButton()->isEnabled());
        QTest::mouseClick(countdown->abortButton(), Qt::LeftButton);

        // A second later the warning not to fly.
        rig().scheduler.advance(FactoryResetPage::kAfterResetMs - 1);
        QCOMPARE(dialogOf<ResetCountdownDialog>(m_page), countdown);
        rig().scheduler.advance(1);
        auto *complete = dialogOf<ResetCompleteDialog>(m_page);
        QVERIFY(complete);
        QCOMPARE(m_page->step(), Step::completed);
        rig().scheduler.advance(10000);
        QCOMPARE(rig().resetsSent(), 1);

        // OK: the device is probed and built anew, and the main menu shows.
        QSignalSpy changed(&rig().manager, &QVDeviceManager::changed);
        QTest::mouseClick(complete->okButton(), Qt::LeftButton);
        QVERIFY(rig().runUntil([&] { return rig().manager.device() != nullptr; }, 5000));
        QVERIFY(rig().manager.device() != rig().device.get());
        QCOMPARE(rig().manager.paneMode(), LinkPaneMode::mainMenu);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(rig().resetsSent(), 1);
        QVERIFY(m_host->messages.isEmpty());
    }

    // Every way out before the count reaches 0 sends nothing, and the page
    // is ready for another try.
    void leavingBeforeZeroSendsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("afterMs");
        QTest::newRow("cancel in the confirmation") << QStringLiteral("cancel") << 0;
        for (int at : {0, 1000, 2500, 4000, 4999}) {
            QTest::addRow("abort after %d ms", at) << QStringLiteral("abort") << at;
            QTest::addRow("page left after %d ms", at) << QStringLiteral("leave") << at;
            QTest::addRow("page gone after %d ms", at) << QStringLiteral("destroy") << at;
        }
    }
    void leavingBeforeZeroSendsNothing()
    {
        QFETCH(QString, how);
        QFETCH(int, afterMs);
        if (how == QLatin1String("cancel")) {
            QTest::mouseClick(m_page->resetButton(), Qt::LeftButton);
            auto *confirm = dialogOf<ResetConfirmDialog>(m_page);
            QVERIFY(confirm);
            QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
        } else {
            ResetCountdownDialog *countdown = confirmReset();
            QVERIFY(countdown);
            rig().scheduler.advance(afterMs);
            if (how == QLatin1String("abort"))
                QTest::mouseClick(countdown->abortButton(), Qt::LeftButton);
            else if (how == QLatin1String("leave"))
                m_page->onPageExit();
            else
                delete m_page.data();
        }
        rig().scheduler.advance(20000);
        QCOMPARE(rig().resetsSent(), 0);
        if (!m_page)
            return;
        QVERIFY(!m_page->openDialog());
        QCOMPARE(m_page->step(), Step::idle);
        QVERIFY(rig().device->keepAliveRunning() || !rig().device->pingPaused());
        QVERIFY(confirmReset());
    }

    // The command could not go out: the pilot is told the device was not
    // reset, never that it was.
    void nothingSentIsAFailure_data()
    {
        QTest::addColumn<int>("closeAtMs");
        QTest::newRow("link closed before Yes") << -1;
        QTest::newRow("link closed during the countdown") << 3000;
    }
    void nothingSentIsAFailure()
    {
        QFETCH(int, closeAtMs);
        if (closeAtMs < 0)
            rig().closeLink();
        QVERIFY(confirmReset());
        if (closeAtMs >= 0) {
            rig().scheduler.advance(closeAtMs);
            rig().closeLink();
        }
        QVERIFY(rig().runUntil([&] { return m_page->step() == Step::failed; }, 8000));
        auto *failed = dialogOf<ResetFailedDialog>(m_page);
        QVERIFY(failed);
        rig().scheduler.advance(5000);
        QVERIFY(!dialogOf<ResetCompleteDialog>(m_page));
        QCOMPARE(rig().link.factoryResets, 0);
        QVERIFY(!rig().device->pingPaused());
        QTest::mouseClick(failed->okButton(), Qt::LeftButton);
        QCOMPARE(m_page->step(), Step::idle);
        QVERIFY(!m_page->openDialog());
    }

    // The device does not come back after the reset: the page stays and
    // says so.
    void failedReconnectIsReported()
    {
        QVERIFY(confirmReset());
        rig().scheduler.advance(6000);
        auto *complete = dialogOf<ResetCompleteDialog>(m_page);
        QVERIFY(complete);
        rig().link.silentCommands = {SysCommand::CMDGetSystemInfo, SysCommand::CMDReadEEP};
        QTest::mouseClick(complete->okButton(), Qt::LeftButton);
        QVERIFY(rig().runUntil([&] { return !m_host->messages.isEmpty(); }, 10000));
        QCOMPARE(m_host->messages, QStringList{QStringLiteral("The device did not answer after the reset. Connect it again from the home screen.")});
        QVERIFY(m_page);
        QCOMPARE(m_page->step(), Step::idle);
        QCOMPARE(rig().resetsSent(), 1);
    }

    // In demo mode no link is open and nothing is sent: the simulated device
    // is made anew with its defaults.
    void demoRunsTheSameWay()
    {
        QVDeviceManager::setDemoMode(true);
        rig().closeLink();
        QVERIFY(confirmReset());
        rig().scheduler.advance(6000);
        auto *complete = dialogOf<ResetCompleteDialog>(m_page);
        QVERIFY(complete);
        QCOMPARE(rig().link.requests.count(), 0);
        QTest::mouseClick(complete->okButton(), Qt::LeftButton);
        QVERIFY(rig().runUntil([&] { return rig().manager.device() != nullptr; }, 1000));
        QCOMPARE(rig().manager.device()->connectCode, QVDeviceManager::demoConnectCode);
        QCOMPARE(rig().link.factoryResets, 0);
    }

    // The page and every dialog of the flow, both themes and languages.
    void gallery_data() { addGalleryRows(); }
    void gallery()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        applyGalleryTheme(dark);
        QDir dir;
        QVERIFY(openPagesGallery(&dir));
        const QString prefix = QStringLiteral("backup_%1_%2_").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), language);

        m_host->localization.setLanguageCode(language);
        m_host->resize(520, 420);
        QCOMPARE(m_page->pageTitle(*AppLocalizations::of(m_page)), QStringLiteral("Backup/Restore"));
        QCOMPARE(unnamedControl(m_host.get()), QString());
        QVERIFY(saveWidgetPng(*m_host, dir, prefix + QStringLiteral("factory_reset")));

        const auto saveDialog = [&](const QString &name) {
            QDialog *dialog = m_page->openDialog();
            QVERIFY(dialog);
            dialog->adjustSize();
            QCOMPARE(unnamedControl(dialog), QString());
            QVERIFY(saveWidgetPng(*dialog, dir, prefix + name));
        };
        QTest::mouseClick(m_page->resetButton(), Qt::LeftButton);
        saveDialog(QStringLiteral("factory_reset_confirm"));
        QTest::mouseClick(dialogOf<ResetConfirmDialog>(m_page)->yesButton(), Qt::LeftButton);
        rig().scheduler.advance(2000);
        saveDialog(QStringLiteral("factory_reset_countdown"));
        rig().scheduler.advance(4000);
        saveDialog(QStringLiteral("factory_reset_complete"));

        QTest::mouseClick(dialogOf<ResetCompleteDialog>(m_page)->okButton(), Qt::LeftButton);
        rig().scheduler.advance(3000);
        rig().closeLink();
        delete m_page.data();
        m_page = new FactoryResetPage(rig().device.get(), m_host.get());
        m_page->show();
        QVERIFY(confirmReset());
        rig().scheduler.advance(6000);
        saveDialog(QStringLiteral("factory_reset_failed"));
        qApp->setStyleSheet(QString());
    }
};

QTEST_MAIN(TstFactoryResetPage)
#include "tst_factory_reset_page.moc"

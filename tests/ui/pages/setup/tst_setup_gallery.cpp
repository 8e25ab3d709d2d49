/*
 * Walks a table of setup pages on a rig whose clock is moved by hand, once for each row of theme
 * and language, and writes their looks as pictures. Each pass builds a fresh host, enters the
 * page, advances the clock, fits the host to the content, checks the controls for names and saves.
 * A page that reports no data after entering gets a second pass with a live status. After the
 * table come states it does not reach: the custom swashplate layout, its dialog and the
 * orientation picker. One rig serves a whole row, so records set early stay for the later pages.
 */
#include "gallery_dir.h"
#include "page_gallery.h"
#include "settings/l10n/app_localizations.h"
#include "settings/l10n/localization.h"
#include "settings/theme.h"
#include "device/menu_status.h"
#include "ui/kit/help_panel.h"
#include "ui/pages/page_registry.h"
#include "ui/pages/setup/setup_a_orientation_page.h"
#include "ui/pages/setup/setup_g_mixing_page.h"
#include "ui/pages/setup/setup_page.h"

#include "menu_page_rig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Every setup page in the order of the Basic setup lists, by name for the
// files, with the status of its step that brings its live view to life.
struct GalleryPage {
    PageKey key;
    const char *name;
    // Hex of the status delivered in the live pass. In the default, the bytes FCE0 read as a
    // signed 16-bit number are -800, half left. Pages without a live view carry it too, but their
    // live pass is skipped.
    const char *liveStatus = "21020500FCE00000";
};
const GalleryPage kPages[] = {
    {PageKey::setupWelcome, "welcome"},
    {PageKey::setupOrientation, "a_orientation"},
    {PageKey::setupOrientationSmall, "a_orientation_small"},
    {PageKey::setupSwashplate, "b_swashplate_rate"},
    {PageKey::setupRudderCenter, "c_rudder_pulse"},
    {PageKey::setupRudder, "d_rudder_rate"},
    {PageKey::setupRudderThrow, "e_rudder_throws"},
    {PageKey::setupRudderDirection, "f_rudder_direction"},
    {PageKey::setupTailMotor, "f_tail_motor"},
    {PageKey::setupSwashplateMixing, "g_swashplate_mixing"},
    {PageKey::setupServoReverse, "h_servo_directions"},
    {PageKey::setupCyclicDirection, "i_cyclic_directions", "2102080006400640"},
    {PageKey::setupServoTrim, "j_servo_centering"},
    {PageKey::setupCyclicThrow, "k_cyclic_throw", "21020a0100000000"},
    {PageKey::setupPitchThrow, "l_pitch_throw", "21020b0003200000"},
    {PageKey::setupCyclicLimit, "m_cyclic_limit"},
};

} // namespace

// Renders every setup page in both themes and both languages, the live pages
// with and without live data, to PNG files (TARVIK_TEST_OUTPUT_DIR/pages),
// and checks that every control on them has a name.
class TstSetupGallery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(openPagesGallery(&m_dir)); }

    void gallery_data() { addGalleryRows(); }

    void gallery()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        applyGalleryTheme(dark);

        MenuPageRig rig;
        // A tail motor set up with a warning to show.
        rig.setRecord(1208, -1220, 1220, 0, 400);
        // The idle position is the negation of 1205, so 300 stands at -300 while 1208 holds 400.
        // The two lie on different sides of zero, which brings up the warning.
        rig.setRecord(1205, -1220, 1220, 800, 300);
        const QString prefix = QStringLiteral("setup_%1_%2_").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), language);

        for (const auto &[key, name, liveStatus] : kPages) {
            for (bool live : {false, true}) {
                MenuPageHost host(language);
                auto *layout = new QVBoxLayout(&host);
                layout->setContentsMargins(0, 0, 0, 0);
                // The registry hands out a plain widget pointer, so this cast holds only while
                // every key in kPages builds a SetupPage.
                auto *page = static_cast<SetupPage *>(PageRegistry::standard().find(key)->build(rig.device.get(), &host));
                layout->addWidget(page);
                host.resize(520, 900);
                host.show();
                page->onPageEnter();
                // Asked after entering and before a status is delivered: at this moment a page
                // with a live view still has no data, so the answer tells which pages need the
                // live pass.
                const bool livePage = page->noData();
                if (live && !livePage)
                    continue;
                if (live)
                    rig.device->deliverMenuStatus(MenuStatus::decode(QByteArray::fromHex(liveStatus)));
                rig.scheduler.advance(300);  // the views turn, the warning comes
                // Tall enough for the whole page, so nothing is cut.
                // (A step that stands still has no scroll view.)
                const auto *scroll = page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
                // The scroll area's own hint says nothing about the length of its content, so the
                // widget inside is measured; a page without one is measured itself.
                const int content = scroll && scroll->widget() ? scroll->widget()->sizeHint().height()
                                                               : page->sizeHint().height();
                host.resize(520, std::max(600, content + 20));
                QCoreApplication::processEvents();
                checkNames(host, name);
                save(host, prefix + QLatin1String(name) + (live ? QStringLiteral("_live") : QString()));
                page->onPageExit();
            }
        }
        {
            // The swashplate step with a custom layout, its dialog and the layout page.
            rig.link.menuValue = 255;
            rig.setRecord(1182, 0, 2000, 1000, 0);
            rig.setRecord(1183, 0, 2000, 0, 1000);
            rig.setRecord(1173, 0, 359, 0, 300);
            MenuPageHost host(language);
            auto *layout = new QVBoxLayout(&host);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *page = new SetupGSwashplateMixingPage(rig.device.get(), &host);
            layout->addWidget(page);
            host.resize(520, 700);
            host.show();
            page->onPageEnter();
            rig.scheduler.advance(300);
            checkNames(host, "g_custom");
            save(host, prefix + QStringLiteral("g_swashplate_mixing_custom"));
            page->openMixingDialog();
            // With this attribute set, closing would delete the dialog. Switched off, it stays a
            // valid object while it is checked, saved and rejected.
            page->dialog()->setAttribute(Qt::WA_DeleteOnClose, false);
            checkNames(*page->dialog(), "g_dialog");
            save(*page->dialog(), prefix + QStringLiteral("g_mixing_dialog"));
            page->dialog()->reject();
            page->openCustomPage();
            host.resize(520, 1100);
            QCoreApplication::processEvents();
            checkNames(host, "g_custom_layout");
            save(host, prefix + QStringLiteral("g_custom_layout"));
            // Ends the custom layout's value of 255 before the same rig serves the picker below.
            rig.link.menuValue = 3;
        }
        {
            MenuPageHost host(language);
            auto *page = new SetupAOrientationSmallPage(rig.device.get(), &host);
            page->openPicker();
            page->picker()->setAttribute(Qt::WA_DeleteOnClose, false);
            save(*page->picker(), prefix + QStringLiteral("a_orientation_small_picker"));
        }
        // The style sheet belongs to the application and would outlive this row.
        qApp->setStyleSheet(QString());
    }

private:
    void checkNames(QWidget &host, const char *page)
    {
        for (QWidget *w : host.findChildren<QWidget *>()) {
            // Scroll bars belong to the frame, not to the content.
            const bool interactive = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                || qobject_cast<QComboBox *>(w) || (qobject_cast<QAbstractSlider *>(w) && !qobject_cast<QScrollBar *>(w));
            if (!interactive || !w->isVisibleTo(&host))
                continue;
            const auto *b = qobject_cast<QAbstractButton *>(w);
            // A control counts as named by its own accessible name, by a button's text, or by the
            // accessible name of its parent, which covers the parts of a composite control.
            const bool named = !w->accessibleName().isEmpty() || (b && !b->text().isEmpty())
                || (w->parentWidget() && !w->parentWidget()->accessibleName().isEmpty());
            // A failure returns from this helper only, at the first control without a name;
            // gallery() goes on and still saves the picture.
            QVERIFY2(named, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(page), QLatin1String(w->metaObject()->className()))));
        }
    }

    void save(QWidget &widget, const QString &name)
    {
        // A plain QWidget subclass does not paint a style sheet's background without this
        // attribute.
        widget.setAttribute(Qt::WA_StyledBackground);
        widget.setAutoFillBackground(true);
        QVERIFY2(saveWidgetPng(widget, m_dir, name), qPrintable(name));
    }

    QDir m_dir;
};

QTEST_MAIN(TstSetupGallery)
#include "tst_setup_gallery.moc"

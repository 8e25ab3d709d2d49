/*
 * Specialises ServoSignalPage for three servo settings: each constructor passes the menu step, the
 * parameter and the texts, and presets() supplies the values to offer. The first two use fixed
 * lists. The rudder rate page depends on the rudder's centre pulse, which it reads once when it is
 * built; from that follow its presets, the upper bound set on entry and the note about a stored
 * rate above it.
 */
#include "ui/pages/setup/setup_servo_pages.h"

#include "settings/l10n/app_localizations.h"
#include "ui/pages/setup/setup_rules.h"

#include <QLabel>
#include <QVBoxLayout>

// --- B ---------------------------------------------------------------------------------------------

SetupBSwashplatePage::SetupBSwashplatePage(QvDevice *device, QWidget *parent)
    : ServoSignalPage(device, parent,
                      {MenuPoint::POINT_B, Param::swashServoRate, false,
                       [](const AppLocalizations &t) { return t.swashRateIntro(); },
                       [](const AppLocalizations &t) { return t.swashRateHelp(); }, QStringLiteral("Setupmenu_B")})
{
}

QString SetupBSwashplatePage::title(const AppLocalizations &texts)
{
    return texts.swashRateTitle();
}

QList<int> SetupBSwashplatePage::presets() const
{
    return setup::swashRatePresets();
}

// --- C ---------------------------------------------------------------------------------------------

SetupCRudderCenterPage::SetupCRudderCenterPage(QvDevice *device, QWidget *parent)
    : ServoSignalPage(device, parent,
                      {MenuPoint::POINT_C, Param::rudderCenterPulse, true,
                       [](const AppLocalizations &t) { return t.rudderPulseIntro(); },
                       [](const AppLocalizations &t) { return t.rudderPulseHelp(); }, QStringLiteral("Setupmenu_C")})
{
    intro()->setAlignment(Qt::AlignHCenter);
}

QString SetupCRudderCenterPage::title(const AppLocalizations &texts)
{
    return texts.rudderPulseTitle();
}

QList<int> SetupCRudderCenterPage::presets() const
{
    return setup::rudderPulsePresets();
}

// --- D ---------------------------------------------------------------------------------------------

SetupDRudderPage::SetupDRudderPage(QvDevice *device, QWidget *parent)
    : ServoSignalPage(device, parent,
                      {MenuPoint::POINT_D, Param::rudderServoRate, false,
                       [](const AppLocalizations &t) { return t.rudderRateIntro(); },
                       [](const AppLocalizations &t) { return t.rudderRateHelp(); }, QStringLiteral("Setupmenu_D")})
    , m_centrePulse(bind(Param::rudderCenterPulse)->shown())
    , m_heldNote(new QLabel)
{
    m_heldNote->setWordWrap(true);
    m_heldNote->setAlignment(Qt::AlignHCenter);
    scopeBox()->addWidget(m_heldNote);
    // The note mixes translated words with numbers, so a language change has to build it anew
    // through showValue().
    onRetranslate([this](const AppLocalizations &) { showValue(); });
}

QString SetupDRudderPage::title(const AppLocalizations &texts)
{
    return texts.rudderRateTitle();
}

QList<int> SetupDRudderPage::presets() const
{
    // The list follows the pulse read at construction, so a centre pulse changed later takes
    // effect only on a newly made page.
    return setup::rudderRatePresets(m_centrePulse);
}

void SetupDRudderPage::onPageEnter()
{
    // The base class enters first, so the bound set below is the one that stands afterwards. With
    // a parameter maximum of 560 and a pulse of 1520 it is 400; with a pulse of 760 it stays 560.
    ServoSignalPage::onPageEnter();
    // Only ever narrows: a device whose own maximum is lower keeps it.
    setUpperBound(setup::rudderRateUpperBound(parameter()->max(), m_centrePulse));
}

void SetupDRudderPage::showValue()
{
    ServoSignalPage::showValue();
    if (!m_heldNote)
        return;
    // The device's stored value is compared, since the editor's own value may already be held to
    // the bound; the shown value stands in only when there is no parameter behind the binding. A
    // stored 560 under a bound of 400 brings up the note with both numbers, while exactly 400
    // hides it.
    const int held = parameter()->parameter() ? parameter()->parameter()->value() : shownValue();
    const bool above = held > upperBound();
    m_heldNote->setVisible(above);
    if (above) {
        m_heldNote->setText(texts().rudder_rate_above_limit(held, upperBound()));
        m_heldNote->setAccessibleName(m_heldNote->text());
    }
}

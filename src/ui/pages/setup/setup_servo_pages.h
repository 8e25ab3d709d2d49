#pragma once

#include "ui/pages/setup/servo_signal_page.h"

class QLabel;

// Step B: the update rate of the swashplate servos (parameter 1100).
class SetupBSwashplatePage : public ServoSignalPage
{
    Q_OBJECT

public:
    SetupBSwashplatePage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }
    QList<int> presets() const override;
};

// Step C: the centre pulse width of the rudder servo (parameter 1201).
class SetupCRudderCenterPage : public ServoSignalPage
{
    Q_OBJECT

public:
    SetupCRudderCenterPage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }
    QList<int> presets() const override;
};

// Step D: the update rate of the rudder servo (parameter 1200). What it
// offers follows the rudder servo's centre pulse as it was when the page was
// made: a 760 µs servo may run up to the parameter's maximum, any other is
// held to 400 Hz from the page's entry on. A rate the device holds above that
// limit is named under the scope, so the page never hides what is stored.
class SetupDRudderPage : public ServoSignalPage
{
    Q_OBJECT

public:
    SetupDRudderPage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }
    QList<int> presets() const override;

    void onPageEnter() override;

    int centrePulse() const { return m_centrePulse; }
    // The note on a stored rate above the editor's upper end; hidden when none.
    QLabel *heldNote() const { return m_heldNote; }

protected:
    void showValue() override;

private:
    int m_centrePulse;
    QLabel *m_heldNote = nullptr;
};

#pragma once

#include "ui/pages/setup/setup_page.h"
#include "ui/pages/setup/setup_rules.h"

class FramedPicture;
class RudderCheck;
class WarningBar;

// Step F for a tail rotor driven by its own motor: the rudder check, the
// four positions of the tail motor signal (motor stop, idle, full throttle,
// hover; parameters 1208, 1205 shown negated, 1206, 1333) in microseconds,
// and the main rotor's direction (1002). Positions that contradict each
// other raise a warning once per change of its text.
//
// The values the device holds are shown as they are; the bounds between the
// positions (idle not past motor stop, hover not past idle or full throttle,
// full throttle not past idle on its side) hold only the pilot's edits.
class SetupFMotorPage : public SetupPage
{
    Q_OBJECT

public:
    SetupFMotorPage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    setup::TailMotorPositions positions() const;
    // The warning on screen, empty when none.
    QString warning() const;

    RudderCheck *check() const { return m_check; }
    QVSlider *stopSlider() const { return m_stop; }
    QVSlider *idleSlider() const { return m_idle; }
    QVSlider *fullThrottleSlider() const { return m_full; }
    QVSlider *hoverSlider() const { return m_hover; }
    QToolButton *travelReset() const { return m_travelReset; }
    RadioButtonBox *rotorDirection() const { return m_rotor; }
    FramedPicture *rotorPicture() const { return m_rotorPicture; }
    // None until the first warning.
    QWidget *warningBar() const;

protected:
    void onLiveData(const MenuStatus &status) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleWarnings();
    void showWarnings();

    PageParameter *m_stopParameter;
    PageParameter *m_idleParameter;
    PageParameter *m_fullParameter;
    PageParameter *m_hoverParameter;
    RudderCheck *m_check;
    QVSlider *m_stop;
    QVSlider *m_idle;
    QVSlider *m_full;
    QVSlider *m_hover;
    QToolButton *m_travelReset;
    RadioButtonBox *m_rotor;
    FramedPicture *m_rotorPicture;
    WarningBar *m_warningBar = nullptr;
    bool m_warningScheduled = false;
    QString m_lastWarning;
};

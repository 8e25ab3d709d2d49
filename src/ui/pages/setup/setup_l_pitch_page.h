#pragma once

#include "ui/pages/setup/setup_page.h"

class QToolButton;
class QVRotorBlade;
class StickReadoutRow;

// Step L: the direction of the collective pitch (parameter 1310) and its
// minimum and maximum (10800 and 10801), checked against the rotor blade
// that the live collective stick turns, 12° at full stick.
class SetupLPitchThrowPage : public SetupPage
{
    Q_OBJECT

public:
    SetupLPitchThrowPage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    int collective() const { return m_collective; }
    QVRotorBlade *blade() const { return m_blade; }
    StickReadoutRow *readout() const { return m_readout; }
    RadioButtonBox *direction() const { return m_direction; }
    QVSlider *minimum() const { return m_minimum; }
    QVSlider *maximum() const { return m_maximum; }
    QToolButton *resetButton() const { return m_reset; }

protected:
    void onLiveData(const MenuStatus &status) override;

private:
    QVRotorBlade *m_blade;
    StickReadoutRow *m_readout;
    RadioButtonBox *m_direction;
    QVSlider *m_minimum;
    QVSlider *m_maximum;
    QToolButton *m_reset;
    int m_collective = 0;
};

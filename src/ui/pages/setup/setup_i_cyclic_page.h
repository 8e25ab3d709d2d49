#pragma once

#include "ui/pages/setup/setup_page.h"

class QVHeliView;
class StickReadoutRow;

// Step I: the directions of roll and pitch (parameters 1311 and 1312),
// checked against the helicopter picture that the live cyclic sticks shift,
// with a readout of each stick. In demo mode the keys A and D (roll), W and
// S (pitch) stand in for the sticks while they are held.
class SetupICyclicDirectionPage : public SetupPage
{
    Q_OBJECT

public:
    SetupICyclicDirectionPage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    int roll() const { return m_roll; }
    int pitch() const { return m_pitch; }
    QVHeliView *view() const { return m_view; }
    StickReadoutRow *rollReadout() const { return m_rollReadout; }
    StickReadoutRow *pitchReadout() const { return m_pitchReadout; }
    RadioButtonBox *rollDirection() const { return m_rollDirection; }
    RadioButtonBox *pitchDirection() const { return m_pitchDirection; }

protected:
    void onLiveData(const MenuStatus &status) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setSticks(int roll, int pitch);
    // A demo key held (down) or let go; false for any other key.
    bool demoKey(const QKeyEvent *event, bool down);

    QVHeliView *m_view;
    StickReadoutRow *m_rollReadout;
    StickReadoutRow *m_pitchReadout;
    RadioButtonBox *m_rollDirection;
    RadioButtonBox *m_pitchDirection;
    int m_roll = 0;
    int m_pitch = 0;
};

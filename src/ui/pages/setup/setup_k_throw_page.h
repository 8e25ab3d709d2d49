#pragma once

#include "ui/pages/setup/setup_page.h"

class QVRotorBlade;

// Step K: the cyclic throw (parameter 1150), set while the device holds the
// swashplate in its measuring position, where a blade should show 6.0° of
// aileron pitch. The toggle moves the device into and out of that position
// with a stick pulse; it always shows the position the device reports (flag
// byte of the step's status), and it works only while that status comes.
// The page never leaves the device in the measuring position behind it: it
// returns it to neutral when it is left or removed.
class SetupKCyclicThrowPage : public SetupPage
{
    Q_OBJECT

public:
    SetupKCyclicThrowPage(QvDevice *device, QWidget *parent);
    ~SetupKCyclicThrowPage() override;

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    void onPageEnter() override;
    void onPageExit() override;

    // 1 in the measuring position, -1 neutral.
    int measurePosition() const { return m_measure; }
    QVRotorBlade *blade() const { return m_blade; }
    RadioButtonBox *measureToggle() const { return m_toggle; }
    QVSlider *throwSlider() const { return m_throw; }

protected:
    void onLiveData(const MenuStatus &status) override;

private:
    void setMeasure(int position);
    void toggled(int position);
    QCoro::Task<> pulse();
    void showLook();

    QVRotorBlade *m_blade;
    RadioButtonBox *m_toggle;
    QVSlider *m_throw;
    PageParameter *m_throwParameter;
    int m_measure = -1;
    bool m_entered = false;
    int m_pulses = 0;
};

#pragma once

#include "ui/pages/setup/setup_page.h"
#include "ui/pages/setup/rudder_check.h"


// Step F: the direction of the rudder control (parameter 1313), checked
// against the helicopter view that turns with the live rudder stick.
class SetupFRudderPage : public SetupPage
{
    Q_OBJECT

public:
    SetupFRudderPage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    RudderCheck *check() const { return m_check; }
    RadioButtonBox *direction() const { return m_direction; }

protected:
    void onLiveData(const MenuStatus &status) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    RudderCheck *m_check;
    RadioButtonBox *m_direction;
};

#pragma once

#include "ui/pages/menu/menu_page.h"

// Flight trimming: roll, pitch and collective trim of the swashplate and the
// rudder trim, one value for every flight mode. The device stays in its trim
// point while the page is visible. The rudder trim is not offered when the
// device drives the tail with a motor.
class ParameterTrimPage : public MenuPage
{
    Q_OBJECT

public:
    ParameterTrimPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);

    QVContainer *rudderBox() const { return m_rudder; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVContainer *m_rudder;
};

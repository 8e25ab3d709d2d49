#pragma once

#include "ui/pages/menu/receiver/protocol_word_page.h"

// The telemetry the device takes from the speed controller: its protocol
// (the low byte of the SYS port and telemetry word), the current correction
// and the pole count and main gear ratio that turn the motor's speed into
// the rotor's.
class RXTelemPage : public ProtocolWordPage
{
    Q_OBJECT

public:
    RXTelemPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);
    static QList<Protocol> protocols();

private:
    QVSlider *slider(Param name, PageText caption);
};

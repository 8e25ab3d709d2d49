#pragma once

#include "ui/pages/menu/receiver/protocol_word_page.h"

// The protocol the device speaks on its SYS port when a telemetry device is
// attached there: the high byte of the SYS port and telemetry word. The
// device sits in the receiver menu's point L while the page exists.
class RXSysportPage : public ProtocolWordPage
{
    Q_OBJECT

public:
    RXSysportPage(QvDevice *device, QWidget *parent);
    ~RXSysportPage() override;
    static QString title(const AppLocalizations &texts);
    static QList<Protocol> protocols();
};

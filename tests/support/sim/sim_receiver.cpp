// The receiver menu of the simulated controller: the receiver type scan.
//
// Point A of the receiver menu holds the receiver type. The stick command
// (selector 0) starts the scan: from then on the status of the point carries
// the raw type the receiver's signal shows and a flag byte 1, or type 0 and
// flag 0 while no receiver answers. The device takes a found type as its
// receiver type at once and, as the controller does after a scan, turns bank
// switching off and the SYS port and telemetry word back to 0. Entering any
// menu point ends the scan.

#include "simulated_controller.h"

namespace sim {

namespace {
constexpr int kReceiverMenu = 1;
constexpr int kPointA = 0;
constexpr int kScanSelector = 0;
constexpr int kReceiverTypeId = 2000;
constexpr int kBankSelectionId = 2500;
constexpr int kSysPortWordId = 5000;
} // namespace

void SimulatedController::followReceiverStick(const QByteArray &payload)
{
    if (m_menuType != kReceiverMenu || m_menuPoint != kPointA || uint8_t(payload.at(1)) != kScanSelector)
        return;
    m_receiverScan = true;
    if (!m_receiver)
        return;
    const auto take = [this](int id, int value) {
        auto it = m_params.find(id);
        if (it != m_params.end() && value >= it->min && value <= it->max)
            it->value = value;
    };
    take(kReceiverTypeId, *m_receiver);
    take(kBankSelectionId, 0);
    take(kSysPortWordId, 0);
}

std::optional<QByteArray> SimulatedController::receiverStatus() const
{
    if (m_menuType != kReceiverMenu || m_menuPoint != kPointA)
        return std::nullopt;
    QByteArray s;
    s.append(char(0x21));
    s.append(char(kReceiverMenu));
    s.append(char(kPointA));
    if (!m_receiverScan) {
        // Before a scan: the stored type, which counts for nothing.
        s.append(char(m_params.value(kReceiverTypeId).value));
        s.append(char(0));
        return s;
    }
    s.append(char(m_receiver.value_or(0)));
    s.append(char(m_receiver ? 1 : 0));
    return s;
}

} // namespace sim

#pragma once

// The menu-page rig with what the receiver pages' tests add: menu-status
// reports handed to the device's listener slot, and controller answers that
// refuse or ignore chosen requests (a write it takes with its answer lost).

#include "menu_page_rig.h"

#include <QSet>

class ReceiverPageRig : public MenuPageRig
{
public:
    ReceiverPageRig()
    {
        link.answer = [this](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
            if (r.cmd == SysCommand::CMDWriteEEP && r.payload.size() == 5) {
                const int id = (uchar(r.payload[1]) << 8) | uchar(r.payload[2]);
                const int value = qint16((uchar(r.payload[3]) << 8) | uchar(r.payload[4]));
                if (refusedWrites.contains({id, value}))
                    return QByteArray(1, 1);
            }
            if (r.cmd == SysCommand::CMDMenuControl && r.payload.size() == 3 && r.payload[0] == 0
                && refusedPoints.contains(uchar(r.payload[2])))
                return QByteArray(1, 1);
            return std::nullopt;
        };
        link.drop = [this](const FakeDeviceLink::Request &r) {
            if (r.cmd == SysCommand::CMDWriteEEP && r.payload.size() == 5) {
                const int id = (uchar(r.payload[1]) << 8) | uchar(r.payload[2]);
                const int value = qint16((uchar(r.payload[3]) << 8) | uchar(r.payload[4]));
                if (lostWrites.removeOne({id, value})) {
                    link.params[id].value = value;
                    return true;
                }
            }
            if (r.cmd == SysCommand::CMDGetEEPAddrbyID)
                return silentReads;
            return r.cmd == SysCommand::CMDMenuControl && r.payload.size() == 3 && r.payload[0] == 0
                && silentPoints.contains(uchar(r.payload[2]));
        };
    }

    // A menu-open status as the device's poll hands it to the listener.
    void report(const QByteArray &payload) { device->deliverMenuStatus(MenuStatus::decode(payload)); }
    static QByteArray status(int type, int point, QByteArray data)
    {
        return QByteArray(1, char(0x21)) + char(type) + char(point) + data;
    }

    // The menu points entered, as (type, point).
    QList<QPair<int, int>> entries() const
    {
        QList<QPair<int, int>> out;
        for (const QByteArray &c : menuCommands()) {
            if (c.size() == 3 && c[0] == 0)
                out.append({uchar(c[1]), uchar(c[2])});
        }
        return out;
    }
    int reloads() const { return link.count(SysCommand::CMDGetEEPAddrbyID); }

    // Writes refused, as (id, value); enter commands of a point refused or unanswered.
    QList<QPair<int, int>> refusedWrites;
    // Writes the device takes once each, their answers lost; reads left unanswered.
    QList<QPair<int, int>> lostWrites;
    bool silentReads = false;
    QSet<int> refusedPoints;
    QSet<int> silentPoints;
};

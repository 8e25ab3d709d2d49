#pragma once

#include "ui/kit/side_panel.h"

#include <QStringList>

#include <functional>

#include <qcoro/qcorotask.h>

class InterfaceManager;
class QLabel;
class QListWidget;
class Scheduler;

// A sheet sliding up from the bottom with one row per name. Clicking a row
// or Enter on it picks it (once); Esc or a click beside the sheet dismisses.
class PickerSheet : public SidePanel
{
    Q_OBJECT
public:
    PickerSheet(QWidget *host, const QString &title, const QStringList &names);

    QListWidget *list() const { return m_list; }
    // The dark layer over the list while a picked device connects.
    void setConnecting(bool connecting);
    bool connecting() const;

    static constexpr int sheetHeight = 360;

Q_SIGNALS:
    void picked(int row);

private:
    QListWidget *m_list;
    QWidget *m_connectingLayer;
};

// Finds the TRENLOK adapters around: auto-connect first, else a 6 s scan and
// a sheet of the named devices. onDone may run more than once; it tells the
// caller that its busy indication may end.
QCoro::Task<void> showBlePicker(QWidget *context, InterfaceManager &manager, Scheduler &scheduler,
                                std::function<void()> onDone);

// Lists the serial ports (after auto-connect) and connects the picked one.
QCoro::Task<void> showSerialPicker(QWidget *context, InterfaceManager &manager);

inline constexpr int kBleScanMs = 6000;

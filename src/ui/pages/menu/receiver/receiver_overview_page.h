#pragma once

#include "ui/pages/menu/menu_page.h"

#include <QList>
#include <QStringList>

class QGridLayout;
class QLabel;

// The RC System section's summary, read only: the receiver type, the
// throttle failsafe position and the receiver channel of every control
// function, as the device holds them. It follows every change of them.
class RxOverview : public MenuPage
{
    Q_OBJECT

public:
    RxOverview(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);

    // The receiver type's name for a code; NONE for a code without a protocol.
    static QString receiverTypeName(int code);
    // The channel table's cells in reading order (left, then right, row by
    // row): "Kanal <channel from 1>: <function>", sorted by channel, the
    // functions of one channel in code order.
    static QStringList channelCells(const QList<int> &channelOfFunction, const AppLocalizations &texts);

    QString receiverTypeText() const;
    QString failsafeText() const;
    QStringList shownCells() const;

private:
    void refresh();

    QLabel *m_type;
    QLabel *m_failsafe;
    QGridLayout *m_cells;
};

#pragma once

#include "ui/kit/device_page.h"

// The nine stick parameters of one flight-mode bank (collective limits and
// expo, rate and expo of roll, pitch and rudder), opened over the whole window
// by the control style page. Every change is written at once; the back arrow
// closes it.
class StyleParamsEditDialog : public DevicePage
{
    Q_OBJECT

public:
    // bank: 0 to 2.
    StyleParamsEditDialog(QvDevice *device, int bank, QWidget *parent);

    QString pageTitle(const AppLocalizations &texts) const override;
    int bank() const { return m_bank; }

    // Covers its parent and follows its size until it closes.
    void openOver(QWidget *host);
    void close();

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_bank;
    bool m_closing = false;
};

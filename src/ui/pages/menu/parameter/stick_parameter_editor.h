#pragma once

#include "ui/kit/overlay_page.h"

// The nine stick parameters of one flight-mode bank (collective limits and
// expo, rate and expo of roll, pitch and rudder), opened over the whole window
// by the control style page. Every change is written at once; the back arrow
// closes it.
class StyleParamsEditDialog : public OverlayPage
{
    Q_OBJECT

public:
    // bank: 0 to 2.
    StyleParamsEditDialog(QvDevice *device, int bank, QWidget *parent);

    QString pageTitle(const AppLocalizations &texts) const override;
    int bank() const { return m_bank; }

private:
    int m_bank;
};

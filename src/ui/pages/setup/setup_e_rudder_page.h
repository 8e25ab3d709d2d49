#pragma once

#include "ui/pages/setup/setup_page.h"

// Step E: the rudder servo's throws to the left and to the right
// (parameters 1205, 1206) and its centre (1333). It opens the device's step
// F, where the servo follows the stick; no page opens step E.
class SetupERudderPage : public SetupPage
{
    Q_OBJECT

public:
    SetupERudderPage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    QVSlider *leftThrow() const { return m_left; }
    QVSlider *rightThrow() const { return m_right; }
    QVSlider *centre() const { return m_centre; }
    QToolButton *travelReset() const { return m_travelReset; }

private:
    QVSlider *m_left;
    QVSlider *m_right;
    QVSlider *m_centre;
    QToolButton *m_travelReset;
};

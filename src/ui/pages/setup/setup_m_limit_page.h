#pragma once

#include "ui/kit/views/qvswashplate.h"
#include "ui/pages/setup/setup_page.h"

// Step M, the last one: the swashplate limit (parameter 1302), drawn as the
// ring around the servo arms, which grows and changes colour as the slider
// moves.
class SetupMCyclicLimitPage : public SetupPage
{
    Q_OBJECT

public:
    SetupMCyclicLimitPage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    QVSwashplateView *view() const { return m_view; }
    QVSlider *limit() const { return m_limit; }
    // What the view draws now.
    const SwashplatePainter2D &drawing() const { return m_drawing; }

private:
    void redraw();

    QVSwashplateView *m_view;
    QVSlider *m_limit;
    PageParameter *m_ring;
    SwashplatePainter2D m_drawing;
};

#pragma once

#include "ui/kit/views/qvscope_geometry.h"
#include "platform/scheduler.h"

#include <QWidget>

class QVSlider;

// The oscilloscope screen alone: the pulse train or the single pulse of a
// ScopeConfig, at a phase of the 4 s scroll.
class OscilloscopeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit OscilloscopeScreen(QWidget *parent = nullptr);

    void setConfig(const ScopeConfig &config);
    void setPhase(double phase);
    const ScopeConfig &config() const { return m_config; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ScopeConfig m_config;
    double m_phase = 0;
};

// The servo signal a setting produces, drawn like an oscilloscope, with the
// editor of the frequency (or, in pulse mode, the pulse width) below it.
// Nothing is measured: the picture follows the value being edited. The
// train scrolls only while the view is on screen.
class OscilloscopeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OscilloscopeWidget(Scheduler &scheduler, QWidget *parent = nullptr);

    // The page's values; the view keeps its current value until they change.
    void setFrequency(double hz, double minHz, double maxHz);
    void setPulseWidth(double us, double minUs, double maxUs);
    void setPulseMode(bool pulseMode);

    double currentHz() const { return m_hz.current; }
    double currentUs() const { return m_us.current; }
    bool pulseMode() const { return m_pulseMode; }
    double phase() const;
    bool isScrolling() const { return m_timer.isActive(); }

    OscilloscopeScreen *screen() const { return m_screen; }
    QVSlider *editor() const { return m_editor; }

    QSize sizeHint() const override { return QSize(450, 300); }

signals:
    void hzChanged(double hz);
    void hzChangeEnd(double hz);
    void usChanged(double us);
    void usChangeEnd(double us);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // One edited quantity: what the page gave last and the value shown.
    struct Edited {
        double given = 0, min = 0, max = 0;
        double current = 0;
        bool set(double value, double lo, double hi);
    };

    Edited &edited() { return m_pulseMode ? m_us : m_hz; }
    void setCurrent(double value);
    void sync();

    Scheduler &m_scheduler;
    PeriodicTimer m_timer;
    qint64 m_startMs = 0;
    bool m_started = false;
    OscilloscopeScreen *m_screen;
    QVSlider *m_editor;
    Edited m_hz{120, 50, 500, 120};
    Edited m_us{1000, 700, 1500, 1000};
    bool m_pulseMode = false;
};

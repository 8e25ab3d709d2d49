/*
 * Shows a scrolling signal trace above a slider that edits either its frequency or its pulse
 * width. The widget keeps a separate record for each of the two, with the value last given, the
 * bounds and the current value. Setters and slider moves change a record and then call sync(),
 * which passes the state on to the slider and the screen. Separately, a timer that runs while the
 * widget is shown feeds the screen its scroll phase.
 */
#include "ui/kit/views/qvscope.h"

#include "settings/theme_colors.h"
#include "ui/kit/qvwidgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// --- OscilloscopeScreen ---------------------------------------------------------------------------

OscilloscopeScreen::OscilloscopeScreen(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(120, 80);
}

void OscilloscopeScreen::setConfig(const ScopeConfig &config)
{
    m_config = config;
    update();
}

void OscilloscopeScreen::setPhase(double phase)
{
    m_phase = phase;
    update();
}

void OscilloscopeScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF area = size();
    QPainterPath screen;
    screen.addRoundedRect(QRectF(QPointF(0, 0), area), 8, 8);
    // Keeps the grid and the trace inside the rounded corners.
    p.setClipPath(screen);
    p.fillPath(screen, ThemeColors::black);

    p.setPen(QPen(ThemeColors::withOpacity(ThemeColors::greenAccent, 0.3), 1));
    p.drawLines(scope::grid(area));

    p.setPen(QPen(ThemeColors::greenAccent, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(scope::signal(m_config, m_phase, area));
}

// --- OscilloscopeWidget ---------------------------------------------------------------------------

bool OscilloscopeWidget::Edited::set(double value, double lo, double hi)
{
    // Compares with what was last given, not with the current value. If 100 was given and the user
    // dragged to 250, giving 100 again with the same bounds leaves 250 in place.
    if (value == given && lo == min && hi == max)
        return false;
    given = value;
    min = lo;
    max = hi;
    current = scope::clampToBounds(value, lo, hi);
    return true;
}

OscilloscopeWidget::OscilloscopeWidget(Scheduler &scheduler, QWidget *parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
    , m_timer(scheduler)
    , m_screen(new OscilloscopeScreen(this))
    , m_editor(new QVSlider(this))
{
    m_editor->setFixedWidth(300);
    m_editor->setValueBold(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_screen, 1);
    column->addWidget(m_editor, 0, Qt::AlignHCenter);

    connect(m_editor, &QVSlider::changed, this, [this](double v) {
        const Edited &e = edited();
        v = scope::clampToBounds(v, e.min, e.max);
        // The new value is stored and shown before the signal goes out, so a slot that calls back
        // into this widget finds it in place.
        setCurrent(v);
        emit(m_pulseMode ? usChanged(v) : hzChanged(v));
    });
    // Releasing reports the value without changing the shown one.
    connect(m_editor, &QVSlider::changeEnd, this, [this](double v) {
        const Edited &e = edited();
        v = scope::clampToBounds(v, e.min, e.max);
        emit(m_pulseMode ? usChangeEnd(v) : hzChangeEnd(v));
    });
    // set() returns early when a caller passes the default values, so the defaults are clamped and
    // shown here already.
    m_hz.current = scope::clampToBounds(m_hz.given, m_hz.min, m_hz.max);
    m_us.current = scope::clampToBounds(m_us.given, m_us.min, m_us.max);
    sync();
}

void OscilloscopeWidget::setFrequency(double hz, double minHz, double maxHz)
{
    if (m_hz.set(hz, minHz, maxHz))
        sync();
}

void OscilloscopeWidget::setPulseWidth(double us, double minUs, double maxUs)
{
    if (m_us.set(us, minUs, maxUs))
        sync();
}

void OscilloscopeWidget::setPulseMode(bool pulseMode)
{
    if (pulseMode == m_pulseMode)
        return;
    // Each mode keeps its own current value, so switching there and back loses nothing.
    m_pulseMode = pulseMode;
    sync();
}

void OscilloscopeWidget::setCurrent(double value)
{
    edited().current = value;
    sync();
}

void OscilloscopeWidget::sync()
{
    const Edited &e = edited();
    m_editor->setRange(e.min, e.max);
    m_editor->setDivisions(scope::divisionsFor(e.min, e.max));
    m_editor->setValue(e.current);
    m_editor->setValueText(scope::valueText(e.current, m_pulseMode));
    // The screen gets both values in either mode, while the slider shows just the edited one.
    m_screen->setConfig({m_hz.current, m_us.current, m_pulseMode});
}

double OscilloscopeWidget::phase() const
{
    const qint64 elapsed = m_scheduler.nowMs() - m_startMs;
    // The remainder makes the phase run from 0 up to but not including 1 and start over: after one
    // and a quarter periods it is 0.25.
    return double(elapsed % scope::kScrollPeriodMs) / scope::kScrollPeriodMs;
}

void OscilloscopeWidget::showEvent(QShowEvent *event)
{
    // The start time is taken at the first show only, so after a hide the phase is where it would
    // have been without the break.
    if (!m_started) {
        m_startMs = m_scheduler.nowMs();
        m_started = true;
    }
    if (!m_timer.isActive())
        m_timer.start(16, [this] { m_screen->setPhase(phase()); });
    QWidget::showEvent(event);
}

void OscilloscopeWidget::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

/*
 * Edits four positions of the tail motor signal, with a live rudder check above them and the rotor
 * direction below. Each slider edits one bound parameter, and the limits of idle, full throttle
 * and hover weigh an edit against all four positions. Changes of any position go to
 * scheduleWarnings(), which gathers them into one later call of showWarnings(). That call judges
 * the positions together and shows or dismisses the warning bar, while eventFilter() keeps room
 * for the bar at the bottom of the page.
 */
#include "ui/pages/setup/setup_f_motor_page.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/kit/framed_picture.h"
#include "ui/kit/sideways_row.h"
#include "ui/pages/setup/rudder_check.h"
#include "ui/pages/setup/warning_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace setup;

namespace {

std::function<QString(int)> microseconds(int base, bool inverted = false)
{
    // Both arguments are captured by value, since the returned function is kept by a slider and
    // runs long after this call has ended.
    return [base, inverted](int value) {
        return QString::number(tailMotorMicroseconds(base, value, inverted)) + QStringLiteral(" µs");
    };
}

QString rotorAsset(int direction)
{
    // Only 1 selects the normal picture; every other value shows the reversed one.
    return direction == 1 ? QStringLiteral("vnplus/param/rotordir_normal.png")
                          : QStringLiteral("vnplus/param/rotordir_reversed.png");
}

} // namespace

SetupFMotorPage::SetupFMotorPage(QvDevice *device, QWidget *parent)
    : SetupPage(device, parent, MenuPoint::POINT_F)
    , m_stopParameter(bind(Param::tailMotorStop))
    , m_idleParameter(bind(Param::rudderThrowLeft))
    , m_fullParameter(bind(Param::rudderThrowRight))
    , m_hoverParameter(bind(Param::rudderTrim))
{
    QLabel *intro = textLabel([](const AppLocalizations &t) { return t.tailMotorIntro(); });
    intro->setAlignment(Qt::AlignJustify);
    column()->addWidget(intro);
    m_check = addRudderCheck();

    // Each part is made in the box it goes into (see PartsIn).
    QVContainer *stopBox = addBox();
    {
        const PartsIn inBox(this, stopBox);
        SliderOptions stop;
        stop.format = microseconds(kStopBaseUs);
        m_stop = parameterSlider(m_stopParameter, [](const AppLocalizations &t) { return t.motorStop(); }, stop);
        stopBox->addWidget(m_stop);
    }

    QVContainer *travel = addBox();
    {
        const PartsIn inBox(this, travel);
        // The idle is stored negated: the slider shows and edits its negation.
        SliderOptions idle;
        idle.format = microseconds(kIdleBaseUs, true);
        idle.resetButton = false;
        idle.negated = true;
        // The limit works in the parameter's sign, while boundTailMotorEdit() is given the
        // slider's, so the sign is turned on the way in and again on the way out. A parameter of
        // -40 is passed on as 40; if the bound makes that 30, the limit returns -30.
        idle.limit = [this](int idleParameter) {
            return -boundTailMotorEdit(TailMotorPosition::idle, -idleParameter, positions());
        };
        m_idle = parameterSlider(m_idleParameter, [](const AppLocalizations &t) { return t.motorIdle(); }, idle);
        SliderOptions full;
        full.format = microseconds(kFullThrottleBaseUs);
        full.resetButton = false;
        full.limit = [this](int value) { return boundTailMotorEdit(TailMotorPosition::fullThrottle, value, positions()); };
        m_full = parameterSlider(m_fullParameter, [](const AppLocalizations &t) { return t.motorFullThrottle(); }, full);
    }
    m_travelReset = addTravelBox(travel, m_idle, m_idleParameter, m_full, m_fullParameter);

    QVContainer *hoverBox = addBox();
    {
        const PartsIn inBox(this, hoverBox);
        SliderOptions hover;
        hover.format = microseconds(kHoverBaseUs);
        hover.limit = [this](int value) { return boundTailMotorEdit(TailMotorPosition::hover, value, positions()); };
        m_hover = parameterSlider(m_hoverParameter, [](const AppLocalizations &t) { return t.hoverThrottle(); }, hover);
        hoverBox->addWidget(m_hover);
    }

    // Rotor direction: the toggle and its picture side by side, scrolling sideways when narrow.
    QVContainer *rotorBox = addBox();
    const PartsIn inRotorBox(this, rotorBox);
    QLabel *rotorCaption = textLabel([](const AppLocalizations &t) { return t.rotorDirection(); });
    QFont bold = rotorCaption->font();
    bold.setBold(true);
    rotorCaption->setFont(bold);
    rotorBox->addWidget(rotorCaption);
    auto *sideways = new SidewaysRow(rotorBox);
    QWidget *rotorRow = sideways->row();
    PageParameter *rotor = bind(Param::rotorDirection);
    {
        // This scope is nested in inRotorBox: the caption above was made for the box, but the
        // toggle belongs in the sideways row.
        const PartsIn inRow(this, rotorRow);
        m_rotor = parameterToggle(rotor, [](const AppLocalizations &t) { return t.rotorCounterClockwise(); },
                                  [](const AppLocalizations &t) { return t.rotorClockwise(); });
    }
    // The picture starts from the value shown now, because the connection below reports only later
    // changes.
    m_rotorPicture = new FramedPicture(rotorAsset(rotor->shown()), QSize(100, 0),
                                       {ThemeColors::grey, 1.5, 12, {}, std::nullopt}, rotorRow);
    auto *rotorLayout = new QHBoxLayout(rotorRow);
    rotorLayout->setContentsMargins(0, 0, 0, 0);
    rotorLayout->setSpacing(16);
    rotorLayout->addWidget(m_rotor);
    rotorLayout->addWidget(m_rotorPicture);
    rotorLayout->addStretch();
    rotorBox->addWidget(sideways);
    connect(rotor, &PageParameter::shownChanged, m_rotorPicture,
            [this](int direction) { m_rotorPicture->setAsset(rotorAsset(direction)); });
    onRetranslate([this](const AppLocalizations &t) {
        m_rotorPicture->setAccessibleName(t.rotorDirection());
        // A language change words the warning on screen anew.
        m_lastWarning.clear();
        scheduleWarnings();
    });

    // The rotor direction is left out, as it is not among the positions the warnings are worked
    // out from.
    for (PageParameter *p : {m_stopParameter, m_idleParameter, m_fullParameter, m_hoverParameter})
        connect(p, &PageParameter::shownChanged, this, &SetupFMotorPage::scheduleWarnings);
    setHelp([](const AppLocalizations &t) { return t.tailMotorHelp(); }, QStringLiteral("Setupmenu_E_TM"));
}

QString SetupFMotorPage::title(const AppLocalizations &texts)
{
    return texts.tailMotorTitle();
}

TailMotorPositions SetupFMotorPage::positions() const
{
    // The values fill the fields by position, so the order stop, idle, full throttle, hover must
    // match the struct. The compiler would not notice two of these integers being swapped.
    return {m_stopParameter->shown(), m_idleParameter->shown(), m_fullParameter->shown(), m_hoverParameter->shown()};
}

QWidget *SetupFMotorPage::warningBar() const
{
    // Defined here and not in the header, where WarningBar is only declared: turning the pointer
    // into a QWidget pointer needs the full class.
    return m_warningBar;
}

bool SetupFMotorPage::eventFilter(QObject *watched, QEvent *event)
{
    if (m_warningBar && watched == m_warningBar
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize
            || event->type() == QEvent::Move)) {
        // Reserves everything from the bar's top edge to the bottom of the page: with a page 600
        // high and the bar's top at 540, that is 60. isVisibleTo() asks about the bar relative to
        // the page, so the room stays reserved while the page itself is hidden, and a hidden bar
        // gives it back.
        const int below = height() - m_warningBar->geometry().top();
        reserveBottom(m_warningBar->isVisibleTo(this) ? below : 0);
    }
    // The event is passed on in each case; the filter only observes the bar and must not swallow
    // its events.
    return SetupPage::eventFilter(watched, event);
}

QString SetupFMotorPage::warning() const
{
    return m_warningBar ? m_warningBar->text() : QString();
}

void SetupFMotorPage::onLiveData(const MenuStatus &status)
{
    m_check->setRudder(status.value1);
}

void SetupFMotorPage::scheduleWarnings()
{
    // After the current round of changes, once: a drag or a reset moves
    // several values, the warning follows where they end.
    if (m_warningScheduled)
        return;
    // The flag is set until the deferred call starts, so moving three sliders in one round yields
    // one check. It is cleared before showWarnings() runs, so that a change arising during that
    // call can schedule another.
    m_warningScheduled = true;
    scheduler().callLater(0, this, [this] {
        m_warningScheduled = false;
        showWarnings();
    });
}

void SetupFMotorPage::showWarnings()
{
    QStringList lines;
    for (TailMotorWarning w : tailMotorWarnings(positions()))
        lines.append(w == TailMotorWarning::idleStopSides ? texts().tailMotorIdleStopSides()
                                                           : texts().tailMotorThrottleIdleSameSide());
    const QString text = lines.join(QLatin1Char('\n'));
    if (text.isEmpty()) {
        // Forgetting the text lets the same contradiction be announced again if it returns after
        // having been resolved.
        m_lastWarning.clear();
        if (m_warningBar)
            m_warningBar->dismiss();
        return;
    }
    // The contradiction is unchanged, so a drag that stays within it does not raise the warning at
    // every step. Clearing m_lastWarning is what gets past this test.
    if (text == m_lastWarning)
        return;
    m_lastWarning = text;
    // Made when first needed: most of the time the positions agree.
    if (!m_warningBar) {
        m_warningBar = new WarningBar(scheduler(), this);
        // While the warning floats over the page's bottom, the end of the
        // page can still be scrolled clear of it.
        m_warningBar->installEventFilter(this);
    }
    // The event filter is already installed on a new bar at this point, so the events of its first
    // appearance also reserve the room at the bottom.
    m_warningBar->showText(text);
}

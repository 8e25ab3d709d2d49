#include "ui/pages/setup/setup_i_cyclic_page.h"

#include "device/qvdevice_manager.h"
#include "settings/l10n/app_localizations.h"
#include "ui/kit/views/qvheli.h"
#include "ui/pages/setup/setup_rules.h"
#include "ui/pages/setup/stick_readout.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Between each roll arrow and the roll's text.
constexpr int kRollReadoutGap = 20;
} // namespace

SetupICyclicDirectionPage::SetupICyclicDirectionPage(QvDevice *device, QWidget *parent)
    : SetupPage(device, parent, MenuPoint::POINT_I)
    , m_view(new QVHeliView(scheduler()))
    , m_rollReadout(new StickReadoutRow(StickReadoutRow::Axis::horizontal))
    , m_pitchReadout(new StickReadoutRow(StickReadoutRow::Axis::vertical))
{
    QLabel *intro = textLabel([](const AppLocalizations &t) { return t.cyclicDirectionsIntro(); });
    intro->setAlignment(Qt::AlignJustify);
    column()->addWidget(intro);

    m_view->setMode(HeliMode::translation);
    LiveViewBox *box = addCheckBox(m_view, 8);
    // Only the picture greys without data; the readouts beside and below it keep their colours.
    box->column()->removeWidget(m_view);
    auto *row = new QHBoxLayout;
    row->addStretch();
    // At full stick the picture leaves its square: it passes under the
    // caption and the readouts.
    row->addItem(m_view->overhangingItem());
    m_view->lower();
    row->addStretch();
    row->addWidget(m_pitchReadout);
    row->addStretch();
    box->column()->addLayout(row);
    m_rollReadout->setGap(kRollReadoutGap);
    box->addWidget(m_rollReadout);

    m_rollDirection = addDirectionBox(Param::rollDirection, [](const AppLocalizations &t) { return t.axisRoll(); });
    m_pitchDirection = addDirectionBox(Param::elevatorDirection, [](const AppLocalizations &t) { return t.axisPitch(); });

    setFocusPolicy(Qt::StrongFocus);
    setHelp([](const AppLocalizations &t) { return t.cyclicDirectionsHelp(); }, QStringLiteral("Setupmenu_G"));
}

QString SetupICyclicDirectionPage::title(const AppLocalizations &texts)
{
    return texts.cyclicDirectionsTitle();
}

void SetupICyclicDirectionPage::setSticks(int roll, int pitch)
{
    m_roll = setup::clampStick(roll);
    m_pitch = setup::clampStick(pitch);
    // Right stick moves the picture right: the view's roll runs the other way.
    m_view->setRoll(-m_roll);
    m_view->setPitch(m_pitch);
    m_rollReadout->setValue(m_roll);
    m_pitchReadout->setValue(m_pitch);
}

void SetupICyclicDirectionPage::onLiveData(const MenuStatus &status)
{
    setSticks(status.value1, status.value2);
}

bool SetupICyclicDirectionPage::demoKey(const QKeyEvent *event, bool down)
{
    const int full = setup::kFullStick;
    switch (event->key()) {
    case Qt::Key_A:
        setSticks(down ? -full : 0, m_pitch);
        return true;
    case Qt::Key_D:
        setSticks(down ? full : 0, m_pitch);
        return true;
    case Qt::Key_W:
        setSticks(m_roll, down ? full : 0);
        return true;
    case Qt::Key_S:
        setSticks(m_roll, down ? -full : 0);
        return true;
    default:
        return false;
    }
}

void SetupICyclicDirectionPage::keyPressEvent(QKeyEvent *event)
{
    // A held key repeats its press: the stick stays out. Without demo mode the radio moves the sticks.
    if (QVDeviceManager::demoMode() && demoKey(event, true))
        return;
    SetupPage::keyPressEvent(event);
}

void SetupICyclicDirectionPage::keyReleaseEvent(QKeyEvent *event)
{
    // The releases between a held key's repeats are no let-go.
    if (QVDeviceManager::demoMode() && !event->isAutoRepeat() && demoKey(event, false))
        return;
    SetupPage::keyReleaseEvent(event);
}

void SetupICyclicDirectionPage::showEvent(QShowEvent *event)
{
    SetupPage::showEvent(event);
    setFocus();
}

#include "ui/pages/setup/setup_k_throw_page.h"

#include "settings/l10n/app_localizations.h"
#include "ui/kit/views/qvrotorblade.h"
#include "ui/pages/setup/swash_rules.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>
#include <QPointer>

namespace {

constexpr int kBladeHeight = 150;
constexpr int kStatusLength = 4;

// The stick pulse that moves the swashplate into or out of the measuring
// position. It outlives the page that started it. Both halves are queued
// at once: the device takes the pulse only when its release comes while
// the step is still open, so nothing sent after the pulse (the next page's
// menu entry) may pass between them.
QCoro::Task<> measurePulse(QPointer<QvDevice> device)
{
    if (!device)
        co_return;
    QCoro::Task<DeviceAnswer> press = device->sysSendStickControl(setup::kMeasureStickSelector, setup::kMeasureStickValue);
    QCoro::Task<DeviceAnswer> release = device->sysSendStickControl(setup::kMeasureStickSelector, 0);
    co_await std::move(press);
    co_await std::move(release);
}

} // namespace

SetupKCyclicThrowPage::SetupKCyclicThrowPage(QvDevice *device, QWidget *parent)
    : SetupPage(device, parent, MenuPoint::POINT_K)
    , m_blade(new QVRotorBlade(kBoxWidth - 24))
    , m_toggle(new RadioButtonBox)
    , m_throwParameter(bind(Param::cyclicThrow))
{
    QLabel *intro = textLabel([](const AppLocalizations &t) { return t.cyclicThrowIntro(); });
    intro->setAlignment(Qt::AlignJustify);
    column()->addWidget(intro);

    m_blade->setFixedHeight(kBladeHeight);
    m_blade->setMinimumWidth(kBoxWidth - 24);
    m_blade->setMeasureMode(true);
    LiveViewBox *box = addCheckBox(m_blade, kStatusLength, false);
    connect(box, &LiveViewBox::noDataChanged, this, &SetupKCyclicThrowPage::showLook);

    QVContainer *measure = addHeadedBox([](const AppLocalizations &t) { return t.measurePosition(); });
    measure->addWidget(m_toggle);
    measure->column()->setAlignment(m_toggle, Qt::AlignHCenter);
    connect(m_toggle, &RadioButtonBox::changed, this, &SetupKCyclicThrowPage::toggled);

    m_throwParameter->setResetShownOnSave(true);
    m_throw = parameterSlider(m_throwParameter, [](const AppLocalizations &t) { return t.cyclicThrow(); });
    addBox()->addWidget(m_throw);
    m_blade->setValue(m_throwParameter->shown());
    connect(m_throwParameter, &PageParameter::shownChanged, m_blade, &QVRotorBlade::setValue);

    onRetranslate([this](const AppLocalizations &t) {
        m_toggle->setLabels(t.measureNeutral(), t.measureActive());
        m_toggle->setAccessibleName(t.measurePosition());
    });
    setMeasure(-1);
    showLook();
    onPaletteChanged([this] { m_blade->setDark(onDarkBackground()); });
    setHelp([](const AppLocalizations &t) { return t.cyclicThrowHelp(); }, QStringLiteral("Setupmenu_G"));
}

SetupKCyclicThrowPage::~SetupKCyclicThrowPage()
{
    // Removed without being left first (the device went, the section
    // closed): the swashplate still goes back to neutral.
    if (m_measure == 1)
        measurePulse(device());
}

QString SetupKCyclicThrowPage::title(const AppLocalizations &texts)
{
    return texts.cyclicThrowTitle();
}

void SetupKCyclicThrowPage::onPageEnter()
{
    m_entered = true;
    SetupPage::onPageEnter();
}

void SetupKCyclicThrowPage::onPageExit()
{
    m_entered = false;
    SetupPage::onPageExit();
    if (m_measure == 1) {
        // The same pulse as the toggle's takes the swashplate back to neutral.
        setMeasure(-1);
        measurePulse(device());
    }
}

void SetupKCyclicThrowPage::onLiveData(const MenuStatus &status)
{
    // The device says where the swashplate is; the toggle shows just that.
    setMeasure(status.flags == 1 ? 1 : -1);
}

void SetupKCyclicThrowPage::setMeasure(int position)
{
    m_measure = position;
    m_toggle->setValue(position);
    m_blade->setAngle(position == 1 ? setup::kMeasureBladeAngle : 0);
}

void SetupKCyclicThrowPage::toggled(int position)
{
    if (noData() || position == m_measure)
        return;
    setMeasure(position);
    pulse();
}

QCoro::Task<> SetupKCyclicThrowPage::pulse()
{
    const QPointer<SetupKCyclicThrowPage> self(this);
    // No status reaches the page while the pulse runs: one from before it
    // would set the toggle back.
    stopListening();
    ++m_pulses;
    co_await measurePulse(device());
    if (!self)
        co_return;
    --m_pulses;
    // Only a page still on screen listens again, and never in place of another.
    const QvDevice *d = device();
    if (m_pulses == 0 && m_entered && d && !d->hasMenuStatusCallback())
        listenToMenuStatus();
}

void SetupKCyclicThrowPage::showLook()
{
    // Without the device's status the toggle is faint and does nothing.
    const bool live = !noData();
    m_toggle->setTapsEnabled(live);
    auto *faint = qobject_cast<QGraphicsOpacityEffect *>(m_toggle->graphicsEffect());
    if (live) {
        m_toggle->setGraphicsEffect(nullptr);
    } else if (!faint) {
        faint = new QGraphicsOpacityEffect(m_toggle);
        faint->setOpacity(0.5);
        m_toggle->setGraphicsEffect(faint);
    }
}

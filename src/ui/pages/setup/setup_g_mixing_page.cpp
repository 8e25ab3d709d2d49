/*
 * Lets the user see and change the device's swashplate mixing, with a list dialog for the choice
 * and an overlay page for free servo settings. Entering the step reads the mixing into m_held,
 * what the device holds, and m_shown, what the screen shows. A choice changes m_shown at once but
 * m_held only after the device has stored it, so a refused write can fall back to m_held.
 * showState() rebuilds the page from m_shown and the rotation and servo parameters. Reads and
 * writes are coroutines: they may outlive the page, and carry numbers that tell outdated answers
 * from current ones.
 */
#include "ui/pages/setup/setup_g_mixing_page.h"

#include "device/qvdevice_manager.h"
#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using setup::SwashMixing;

namespace {

constexpr int kButtonWidth = 200;

QString mixingLabel(std::optional<SwashMixing> mixing, const AppLocalizations &t)
{
    if (!mixing)
        return t.mixingUnknown();
    switch (*mixing) {
    case SwashMixing::noMixing:
        return t.mixingNone();
    case SwashMixing::eccpm90:
        return t.mixing90();
    case SwashMixing::eccpm120:
        return t.mixing120();
    case SwashMixing::eccpm135:
        return t.mixing135();
    // Leaves the switch for the return below, which also gives a value outside the enum a text.
    case SwashMixing::custom:
        break;
    }
    return t.mixingCustom();
}

// These three tables share one index, 0 for servo 1 up to 3 for servo 4. Keep their order the
// same, or a slider would change another servo than its heading names.
constexpr Param kServoAngles[4] = {Param::servo1Angle, Param::servo2Angle, Param::servo3Angle, Param::servo4Angle};
constexpr Param kServoRatios[4] = {Param::servo1Ratio, Param::servo2Ratio, Param::servo3Ratio, Param::servo4Ratio};
constexpr ParameterText kServoNames[4] = {&AppLocalizations::paramServo1Direction, &AppLocalizations::paramServo2Direction,
                                          &AppLocalizations::paramServo3Direction, &AppLocalizations::paramServo4Direction};

QString degrees(int value)
{
    return QString::number(value) + QStringLiteral("°");
}

} // namespace

// --- MixingDialog ----------------------------------------------------------------------------------

namespace {

// Tiles are added in code order, so a tile's index is the mixing's code. The dialog relies on this
// when it casts an index to SwashMixing and when entry() looks up a tile by code.
QList<GridPickerChoice> mixingChoices(const AppLocalizations &t)
{
    QList<GridPickerChoice> choices;
    for (int code = 0; code < setup::kMixingCount; ++code)
        choices.append({QString(), mixingLabel(SwashMixing(code), t)});
    return choices;
}

// An unknown mixing stays empty here instead of becoming a code, so the dialog isn't told to
// preselect a type nobody has confirmed.
std::optional<int> tileOf(std::optional<SwashMixing> mixing)
{
    return mixing ? std::optional<int>(setup::mixingCode(*mixing)) : std::nullopt;
}

} // namespace

// The aspect makes a tile 400 wide come out 48 high. A sixth mixing would need 6 x 48 + 5 x 10 =
// 338, so the content height has to grow with the list.
GridPickerLayout MixingDialog::listLayout()
{
    // One column of five rows filling 400 by 280: 5 x 48 and 4 gaps of 10.
    return {.content = QSize(400, 280), .columns = 1, .spacing = 10, .aspect = 400.0 / 48, .tilePadding = 10,
            .tileRadius = 8, .captionLines = 1, .tintHighlighted = true};
}

MixingDialog::MixingDialog(const AppLocalizations &t, std::optional<SwashMixing> current, QWidget *parent)
    : GridPickerDialog(t.mixingDialogTitle(), mixingChoices(t), tileOf(current), tileOf(setup::kDefaultMixing),
                       listLayout(), parent)
{
    // The base dialog knows only tile numbers; this passes the chosen one on as a mixing, so users
    // of the dialog never handle raw codes.
    connect(this, &GridPickerDialog::chosen, this, [this](int code) { emit chosenMixing(SwashMixing(code)); });
}

std::optional<SwashMixing> MixingDialog::selection() const
{
    const std::optional<int> tile = highlighted();
    return tile ? std::optional<SwashMixing>(SwashMixing(*tile)) : std::nullopt;
}

void MixingDialog::select(SwashMixing mixing)
{
    selectTile(setup::mixingCode(mixing));
}

GridPickerTile *MixingDialog::entry(SwashMixing mixing) const
{
    return tiles().at(setup::mixingCode(mixing));
}

// --- CustomServoLayoutPage ----------------------------------------------------------------------------

CustomServoLayoutPage::CustomServoLayoutPage(QvDevice *device, QWidget *parent)
    : OverlayPage(device, parent)
{
    column()->addWidget(textLabel([](const AppLocalizations &t) { return t.customMixingIntro(); }));
    SliderOptions plain;
    plain.resetButton = false;
    // Builds a box with a bold 16 pixel heading and returns it, so that the caller can put its
    // sliders below the heading.
    const auto heading = [this](PageText text) {
        QVContainer *box = addBox();
        QLabel *label = textLabel(std::move(text));
        QFont bold = label->font();
        bold.setPixelSize(16);
        bold.setBold(true);
        label->setFont(bold);
        box->addWidget(label);
        return box;
    };

    SliderOptions rotation = plain;
    rotation.format = degrees;
    // The slider's own caption is empty because the box heading already names it. The accessible
    // name set below makes up for that.
    m_rotation = parameterSlider(bind(Param::swashRotation), [](const AppLocalizations &) { return QString(); }, rotation);
    heading([](const AppLocalizations &t) { return t.virtualRotation(); })->addWidget(m_rotation);
    onRetranslate([this](const AppLocalizations &t) { m_rotation->setAccessibleName(t.virtualRotation()); });

    for (int servo = 0; servo < 4; ++servo) {
        // The name is a pointer to a member function, not a text: each retranslation calls it on
        // the new language. The lambdas copy it because they are used beyond this pass of the
        // loop.
        const ParameterText name = kServoNames[servo];
        QVContainer *box = heading([name](const AppLocalizations &t) { return (t.*name)(); });
        QVSlider *angle = parameterSlider(bind(kServoAngles[servo]), [](const AppLocalizations &t) { return t.servoAngle(); }, plain);
        QVSlider *ratio = parameterSlider(bind(kServoRatios[servo]), [](const AppLocalizations &t) { return t.servoRatio(); }, plain);
        box->addWidget(angle);
        box->addWidget(ratio);
        m_angles.at(servo) = angle;
        m_ratios.at(servo) = ratio;
        // Four sliders share each caption: the name says whose it is.
        onRetranslate([angle, ratio, name](const AppLocalizations &t) {
            angle->setAccessibleName((t.*name)() + QStringLiteral(" ") + t.servoAngle());
            ratio->setAccessibleName((t.*name)() + QStringLiteral(" ") + t.servoRatio());
        });
    }
}

QString CustomServoLayoutPage::pageTitle(const AppLocalizations &texts) const
{
    return texts.customMixingTitle();
}

// --- SetupGSwashplateMixingPage ----------------------------------------------------------------------------

SetupGSwashplateMixingPage::SetupGSwashplateMixingPage(QvDevice *device, QWidget *parent)
    : SetupPage(device, parent, MenuPoint::POINT_G)
    , m_content(new QWidget)
    , m_busy(new QProgressBar)
    , m_view(new QVSwashplateView)
    , m_mixingButton(new QPushButton)
    , m_customize(new QPushButton)
    , m_rotationParameter(bind(Param::swashRotation))
{
    // A range from 0 to 0 turns the bar into a busy indicator without a percentage, as the length
    // of the read isn't known.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setMaximumWidth(kBoxWidth);
    column()->addWidget(m_busy, 0, Qt::AlignHCenter);
    // Bar and content sit in the same column; showState() makes exactly one of them visible,
    // depending on m_loading.
    column()->addWidget(m_content);

    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    QLabel *intro = textLabel([](const AppLocalizations &t) { return t.swashMixingIntro(); });
    intro->setAlignment(Qt::AlignHCenter);
    content->addWidget(intro);

    auto *drawing = new QVContainer(kBoxWidth, QMargins(12, 12, 12, 12), 1.5);
    drawing->addWidget(m_view);
    m_mixingButton->setFixedWidth(kButtonWidth);
    drawing->addWidget(m_mixingButton);
    drawing->column()->setAlignment(m_mixingButton, Qt::AlignHCenter);
    content->addWidget(drawing, 0, Qt::AlignHCenter);

    m_customize->setFixedWidth(kButtonWidth);
    // The icon is drawn in a fixed colour taken from the palette, so it has to be made again
    // whenever the theme changes.
    const auto paintIcon = [this] { m_customize->setIcon(lineIcon(QStringLiteral("tune"), palette().color(QPalette::ButtonText))); };
    paintIcon();
    onThemeChanged(m_customize, paintIcon);
    content->addWidget(m_customize, 0, Qt::AlignHCenter);

    SliderOptions rotation;
    rotation.format = degrees;
    m_rotation = parameterSlider(m_rotationParameter, [](const AppLocalizations &t) { return t.virtualRotation(); }, rotation);
    auto *rotationBox = new QVContainer(kBoxWidth, QMargins(12, 12, 12, 12), 1.5);
    rotationBox->addWidget(m_rotation);
    m_rotationBox = rotationBox;
    content->addWidget(rotationBox, 0, Qt::AlignHCenter);

    connect(m_mixingButton, &QPushButton::clicked, this, &SetupGSwashplateMixingPage::openMixingDialog);
    connect(m_customize, &QPushButton::clicked, this, &SetupGSwashplateMixingPage::openCustomPage);
    // The drawing follows the rotation while dragging, and the servo table.
    connect(m_rotationParameter, &PageParameter::shownChanged, this, &SetupGSwashplateMixingPage::showState);
    for (int servo = 0; servo < 4; ++servo) {
        for (Param name : {kServoAngles[servo], kServoRatios[servo]}) {
            // Without a device or the parameter there is nothing to connect; servos() takes 0 for
            // such a value.
            if (Parameter *p = device ? device->parameter(parameterId(name)) : nullptr)
                connect(p, &Parameter::valueChanged, this, &SetupGSwashplateMixingPage::showState);
        }
    }
    onRetranslate([this](const AppLocalizations &t) {
        m_customize->setText(t.customize());
        m_customize->setAccessibleName(t.customize());
        m_view->setAccessibleName(t.swashMixingTitle());
        showState();
    });
    // The label colour of the drawing depends on the background, so a palette change needs a full
    // redraw.
    onPaletteChanged([this] { showState(); });
    setHelp([](const AppLocalizations &t) { return t.swashMixingHelp(); }, QStringLiteral("Setupmenu_G"));
}

QString SetupGSwashplateMixingPage::title(const AppLocalizations &texts)
{
    return texts.swashMixingTitle();
}

void SetupGSwashplateMixingPage::onPageEnter()
{
    // The link sends in order: the read follows the step's entry.
    SetupPage::onPageEnter();
    readMixing();
}

QCoro::Task<> SetupGSwashplateMixingPage::readMixing()
{
    // Page and device can both be destroyed while the read waits. The guarded pointers turn null
    // then, and no member may be touched before self is checked.
    const QPointer<SetupGSwashplateMixingPage> self(this);
    const QPointer<QvDevice> device(this->device());
    if (!device)
        co_return;
    // Each read takes a number, and only the newest may change the page. If the step is entered
    // twice quickly, read 1 finds m_reads at 2 and drops its answer, even if it arrives last.
    const quint64 read = ++m_reads;
    const std::optional<int> code = co_await device->sysReadMenuValue(MenuType::SETUP_MENU, MenuPoint::POINT_G);
    if (!self || read != m_reads)
        co_return;
    // Loading ends on failure too, so the controls appear even when no mixing could be read. Later
    // entries read again behind the visible content.
    m_loading = false;
    // Two different failures end up empty here: no answer at all, and a code without a matching
    // mixing. The messages below tell them apart by looking at code first.
    const std::optional<SwashMixing> mixing = code ? setup::mixingFromCode(*code) : std::nullopt;
    if (mixing)
        m_held = mixing;
    // A failed or unknown answer keeps what the device was last known to hold.
    m_shown = m_held;
    showState();
    if (!code)
        showMessage(texts().mixingReadFailed());
    else if (!mixing)
        showMessage(texts().mixingCodeErrorPrefix() + QString::number(*code));
}

void SetupGSwashplateMixingPage::openMixingDialog()
{
    // The guarded pointer empties itself when the dialog is deleted; until then a second click
    // opens no other one.
    if (m_dialog)
        return;
    m_dialog = new MixingDialog(texts(), m_shown, this);
    connect(m_dialog, &MixingDialog::chosenMixing, this, &SetupGSwashplateMixingPage::choose);
    m_dialog->open();
}

void SetupGSwashplateMixingPage::choose(SwashMixing mixing)
{
    // While loading, the mixing still to be read would overwrite a choice. An empty m_shown equals
    // no mixing, so from the unknown state every choice goes through.
    if (m_loading || m_shown == mixing)
        return;
    // The choice shows at once; a fixed type goes to the device, which may
    // still refuse it. Custom sends nothing: its servos are set on their page.
    m_shown = mixing;
    showState();
    // The write gets its own number, so that a late refusal can be matched with the choice it
    // belongs to.
    if (mixing != SwashMixing::custom)
        writeMixing(mixing, ++m_picks);
}

QCoro::Task<> SetupGSwashplateMixingPage::writeMixing(SwashMixing mixing, quint64 pick)
{
    const QPointer<SetupGSwashplateMixingPage> self(this);
    const QPointer<QvDevice> device(this->device());
    if (!device)
        co_return;
    const bool stored = co_await device->sysWriteMenuValue(MenuType::SETUP_MENU, MenuPoint::POINT_G, setup::mixingCode(mixing));
    if (stored) {
        // Only the member needs the page. The servo table is loaded even if the page has closed
        // meanwhile, which is why the next step checks the device and not self.
        if (self)
            m_held = mixing;
        // The device has set its servo table for the type; the demo's stays.
        if (device && !QVDeviceManager::demoMode())
            co_await device->sysLoadSwashData();
        co_return;
    }
    if (!self)
        co_return;
    // Unless a later choice is under way, the screen returns to the device's type.
    if (pick == m_picks) {
        // With 90° as pick 1 and 120° as pick 2, a refusal of pick 1 finds m_picks at 2 and leaves
        // 120° on screen. If pick 1 is still the latest, the held mixing returns.
        m_shown = m_held;
        showState();
    }
    // The message appears even when a later choice keeps its place on screen, since this write has
    // failed either way.
    showMessage(texts().mixingPresetSaveFailed());
}

void SetupGSwashplateMixingPage::openCustomPage()
{
    if (m_customPage || !window())
        return;
    m_customPage = new CustomServoLayoutPage(device(), window());
    // Closing the layout page redraws the step with the servo values as they are by then.
    connect(m_customPage, &CustomServoLayoutPage::closed, this, &SetupGSwashplateMixingPage::showState);
    m_customPage->openOver(window());
}

// Collects the angle and ratio of each servo from the device's parameters at the time of the call,
// so the drawing never works from a stored copy.
setup::SwashServos SetupGSwashplateMixingPage::servos() const
{
    setup::SwashServos out;
    for (int servo = 0; servo < 4; ++servo) {
        const auto value = [this](Param name) {
            const Parameter *p = device() ? device()->parameter(parameterId(name)) : nullptr;
            return p ? p->value() : 0;
        };
        out.at(servo) = {value(kServoAngles[servo]), value(kServoRatios[servo])};
    }
    return out;
}

void SetupGSwashplateMixingPage::showState()
{
    m_busy->setVisible(m_loading);
    m_content->setVisible(!m_loading);
    // An unknown mixing compares unequal to custom, so it shows the rotation slider and not the
    // customize button.
    const bool custom = m_shown == SwashMixing::custom;
    m_customize->setVisible(custom);
    m_rotationBox->setVisible(!custom);

    const AppLocalizations &t = texts();
    m_mixingButton->setText(mixingLabel(m_shown, t));
    // Reads back the text set just before, so the order of these two lines matters: swapped, the
    // accessible name would announce the previous mixing.
    m_mixingButton->setAccessibleName(t.mixingDialogTitle() + QStringLiteral(": ") + m_mixingButton->text());

    m_drawing.points = setup::mixingPoints(m_shown, servos());
    // Uses the shown value, which moves during a drag, so the picture turns along with the slider.
    m_drawing.rotation = m_rotationParameter->shown();
    m_drawing.limitMode = false;
    m_drawing.ringValue = 0;
    m_drawing.labelColor = onDarkBackground() ? ThemeColors::white : ThemeColors::black;
    // The painter is handed over last, when all its fields match the current state.
    m_view->setPainter(m_drawing);
}

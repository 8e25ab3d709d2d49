#include "ui/pages/menu/parameter/control_style_page.h"

#include "device/qvdevice_manager.h"
#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/kit/grid_picker_dialog.h"
#include "ui/kit/icons.h"
#include "ui/pages/menu/parameter/stick_parameter_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBoxWidth = 350;
constexpr int kButtonWidth = 120;
constexpr int kPictureHeight = 100;

struct Preset {
    PageText label;
    const char *asset;
};

// The presets in the order of their menu data value.
const std::array<Preset, ParamStyle::kPresetCount> &presets()
{
    static const std::array<Preset, ParamStyle::kPresetCount> table = {{
        {&AppLocalizations::styleBeginner, "vnplus/param/Style_Beginner.png"},
        {&AppLocalizations::styleSport, "vnplus/param/Style_Intermediate.png"},
        {&AppLocalizations::stylePro, "vnplus/param/Style_Pro.png"},
        {&AppLocalizations::styleExtreme, "vnplus/param/Style_Extreme.png"},
        {&AppLocalizations::styleCustom, "vnplus/param/Style_custom.png"},
    }};
    return table;
}

// A picture that covers its box (cropped where the proportions differ) on
// white, with rounded corners.
class CoverPicture : public QWidget
{
public:
    CoverPicture()
    {
        setFixedHeight(kPictureHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setAsset(const QString &asset)
    {
        m_asset = asset;
        m_pixmap = QPixmap(assetPath(asset));
        update();
    }
    QString asset() const { return m_asset; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 8, 8);
        p.setClipPath(clip);
        p.fillRect(rect(), ThemeColors::white);
        if (m_pixmap.isNull())
            return;
        const QSize scaled = m_pixmap.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        QRect target(QPoint(), scaled);
        target.moveCenter(rect().center());
        p.drawPixmap(target, m_pixmap);
    }

private:
    QString m_asset;
    QPixmap m_pixmap;
};

// The bank's menu point back to its bank; any other point stands for bank 0.
int bankOfPoint(MenuPoint point)
{
    for (int bank = 0; bank < 3; ++bank) {
        if (ParamStyle::presetPoint(bank) == point)
            return bank;
    }
    return 0;
}

QList<GridPickerChoice> pickerChoices(const AppLocalizations &t)
{
    QList<GridPickerChoice> choices;
    for (const Preset &preset : presets())
        choices.append({QString::fromLatin1(preset.asset), preset.label(t)});
    return choices;
}

GridPickerLayout pickerLayout()
{
    GridPickerLayout layout;
    layout.content = QSize(400, 300);
    layout.columns = 1;
    layout.spacing = 10;
    layout.aspect = 3;
    layout.tilePadding = 8;
    layout.captionLines = 3;
    layout.highlightBorder = 3;
    layout.boldHighlight = true;
    layout.whiteTiles = true;
    return layout;
}

} // namespace

QString ParamStyle::title(const AppLocalizations &texts)
{
    return texts.controlStyleTitle();
}

int ParamStyle::presetIndex(int menuData)
{
    const int value = menuData & 0xFF;
    return value < kCustom ? value : kCustom;
}

MenuPoint ParamStyle::presetPoint(int bank)
{
    switch (bank) {
    case 1: return MenuPoint::POINT_B_FM2;
    case 2: return MenuPoint::POINT_B_FM3;
    default: return MenuPoint::POINT_B;
    }
}

ParamStyle::ParamStyle(QvDevice *device, QWidget *parent)
    : MenuPage(device, &ParamStyle::title, parent)
    , m_loadingFrame(new QWidget(this))
{
    addIntro(&AppLocalizations::controlStyleIntro);
    addBankBlocks([this](QVContainer *box, int bank) { fillBank(box, bank); }, kBoxWidth);
    setHelp(&AppLocalizations::menuSeeOnlineManual, QStringLiteral("ControlStyle"));

    // While the presets are read the page shows only its title and a busy bar.
    m_loadingFrame->setAutoFillBackground(true);
    auto *frame = new QVBoxLayout(m_loadingFrame);
    QLabel *heading = textLabel(&ParamStyle::title);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(18);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    frame->addWidget(heading);
    frame->addStretch();
    auto *busy = new QProgressBar;
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(160);
    onRetranslate([busy](const AppLocalizations &t) { busy->setAccessibleName(t.controlStyleTitle()); });
    frame->addWidget(busy, 0, Qt::AlignCenter);
    frame->addStretch();
    m_loadingFrame->hide();
}

ParamStyle::~ParamStyle()
{
    // The editor lives over the whole window; it goes with the page.
    if (auto *editor = qobject_cast<StyleParamsEditDialog *>(m_dialog.data()))
        delete editor;
}

void ParamStyle::fillBank(QVContainer *box, int bank)
{
    box->setFillColor(ThemeColors::white);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QVBoxLayout;
    BankBlock &block = m_banks.at(bank);
    block.preset = new QPushButton;
    block.preset->setObjectName(QStringLiteral("presetButton"));
    block.preset->setFixedWidth(kButtonWidth);
    block.customize = new QPushButton;
    block.customize->setObjectName(QStringLiteral("customizeButton"));
    block.customize->setFixedWidth(kButtonWidth);
    block.customize->setFlat(true);
    // The card is white in both themes: the orange for text on white.
    block.customize->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::lightPrimaryText.name()));
    QFont small = block.customize->font();
    small.setPixelSize(12);
    block.customize->setFont(small);
    buttons->addWidget(block.preset);
    buttons->addWidget(block.customize);
    layout->addLayout(buttons);
    auto *picture = new CoverPicture;
    block.picture = picture;
    layout->addWidget(picture, 1);
    box->addWidget(row);

    connect(block.preset, &QPushButton::clicked, this, [this, bank] { openGridPicker(bank); });
    connect(block.customize, &QPushButton::clicked, this, [this, bank] { openParamsEditDialog(bank); });
    onRetranslate([this, bank](const AppLocalizations &t) {
        const BankBlock &b = m_banks.at(bank);
        b.customize->setText(t.customize());
        b.customize->setAccessibleName(bankTitle(bank) + QStringLiteral(" - ") + t.customize());
        showStyle(bank);
    });
}

void ParamStyle::showStyle(int bank)
{
    const BankBlock &block = m_banks.at(bank);
    if (!block.preset)
        return;
    const int style = m_styles.at(bank);
    const QString label = style == kNotRead ? texts().stylePresetNotRead() : presets().at(style).label(texts());
    block.preset->setText(label);
    block.preset->setAccessibleName(bankTitle(bank) + QStringLiteral(": ") + label.trimmed());
    static_cast<CoverPicture *>(block.picture)
        ->setAsset(style == kNotRead ? QString() : QString::fromLatin1(presets().at(style).asset));
    block.picture->setAccessibleName(label.trimmed());
}

void ParamStyle::setStyle(int bank, int preset)
{
    m_styles.at(bank) = preset;
    showStyle(bank);
}

void ParamStyle::resizeEvent(QResizeEvent *event)
{
    MenuPage::resizeEvent(event);
    m_loadingFrame->setGeometry(rect());
}

void ParamStyle::showLoading()
{
    const bool busy = loading();
    m_loadingFrame->setGeometry(rect());
    m_loadingFrame->setVisible(busy);
    // Nothing under the frame takes a click or a key while it shows: a pick
    // made now would be overwritten by the read.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != m_loadingFrame && !child->isWindow())
            child->setEnabled(!busy);
    }
    if (busy)
        m_loadingFrame->raise();
}

void ParamStyle::onPageEnter()
{
    if (!QVDeviceManager::demoMode())
        initializeAsync();
}

QCoro::Task<> ParamStyle::initializeAsync()
{
    const QPointer<ParamStyle> self(this);
    ++m_readsRunning;
    showLoading();
    // One after the other; all three banks, also while one block shows.
    bool allRead = true;
    for (int bank = 0; bank < 3; ++bank) {
        const bool read = co_await loadStyleForBank(bank);
        if (!self)
            co_return;
        allRead = allRead && read;
    }
    --m_readsRunning;
    showLoading();
    if (!allRead)
        showMessage(texts().stylePresetReadFailed());
}

QCoro::Task<bool> ParamStyle::loadStyleForBank(int bank)
{
    const QPointer<ParamStyle> self(this);
    const QPointer<QvDevice> device(this->device());
    if (!device)
        co_return false;
    // The read names no point itself: it takes the device's current one.
    device->setCurrentMenu(MenuType::PARAMETER_MENU, presetPoint(bank));
    const quint64 pick = m_picks.at(bank);
    const std::optional<int> value = co_await device->sysReadMenuData();
    if (!self)
        co_return false;
    m_confirmed.at(bank) = value ? presetIndex(*value) : kNotRead;
    // A pick made meanwhile stays on screen until its own answer.
    if (pick == m_picks.at(bank))
        setStyle(bank, m_confirmed.at(bank));
    co_return value.has_value();
}

QCoro::Task<> ParamStyle::reloadBank(int bank)
{
    const QPointer<ParamStyle> self(this);
    const bool read = co_await loadStyleForBank(bank);
    if (self && !read)
        showMessage(texts().stylePresetReadFailed());
}

void ParamStyle::openGridPicker(int bank)
{
    const AppLocalizations &t = texts();
    const int shown = m_styles.at(bank);
    auto *picker = new GridPickerDialog(t.controlStyleTitle(), pickerChoices(t),
                                        shown == kNotRead ? std::nullopt : std::optional<int>(shown), 0,
                                        pickerLayout(), this);
    picker->setAccessibleName(t.controlStyleTitle());
    connect(picker, &GridPickerDialog::chosen, this, [this, bank](int preset) { choosePreset(bank, preset); });
    m_dialog = picker;
    picker->open();
}

void ParamStyle::choosePreset(int bank, int preset)
{
    if (preset < 0 || preset >= kPresetCount || preset == m_styles.at(bank))
        return;
    // The bank shows the pick at once; the device follows.
    setStyle(bank, preset);
    if (!QVDeviceManager::demoMode())
        updateStyle(bank, preset, ++m_picks.at(bank));
}

QCoro::Task<> ParamStyle::updateStyle(int bank, int preset, quint64 pick)
{
    const QPointer<ParamStyle> self(this);
    const QPointer<QvDevice> device(this->device());
    if (!device)
        co_return;
    const MenuPoint point = presetPoint(bank);
    const DeviceAnswer answer = co_await device->sysSetMenuData(MenuType::PARAMETER_MENU, point, preset);
    bool stored = answer;
    if (answer.isUnanswered() && self) {
        // The device may have taken it all the same: the bank shows what the
        // device holds, and only a preset it does not hold is a failure.
        const bool read = co_await loadStyleForBank(bank);
        if (!self)
            co_return;
        stored = read && m_confirmed.at(bank) == preset;
    }
    if (stored) {
        if (self)
            m_confirmed.at(bank) = preset;
        // The editor is to show the stick values the device took from the preset.
        if (device)
            co_await device->sysLoadStyleData(bankOfPoint(point));
        co_return;
    }
    if (!self)
        co_return;
    // A refused store leaves the device's preset; so does the screen, unless a
    // later pick is under way (whose answer decides then).
    if (pick == m_picks.at(bank))
        setStyle(bank, m_confirmed.at(bank));
    showMessage(texts().stylePresetSaveFailed());
}

void ParamStyle::openParamsEditDialog(int bank)
{
    auto *editor = new StyleParamsEditDialog(device(), bank, window());
    // The device may have turned the bank to Custom; in demo mode there is
    // nothing to ask.
    connect(editor, &StyleParamsEditDialog::closed, this, [this, bank] {
        if (!QVDeviceManager::demoMode())
            reloadBank(bank);
    });
    m_dialog = editor;
    editor->openOver(window());
}

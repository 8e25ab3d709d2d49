/*
 * Provides the base of a device page: its scrolling column, the controls bound to device
 * parameters, live views, help and status messages. A control's edit goes to a PageParameter,
 * which shows it at once or on acceptance and writes it to the device parameter; changes of the
 * parameter come back the same way and update the control. Texts are set by stored functions that
 * run once when registered and again when the page is shown or the language changes. Blocks for
 * further banks are built when they are first needed. The page also works without a device, in
 * which case writes fail and the controls return to their held value.
 */
#include "ui/kit/device_page.h"

#include "settings/l10n/app_localizations.h"
#include "settings/l10n/localization.h"
#include "device/parameters/banks.h"
#include "device/qvdevice.h"
#include "ui/kit/help_panel.h"
#include "ui/kit/icons.h"
#include "ui/kit/side_panel.h"
#include "ui/kit/wrapped_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// --- PageParameter -------------------------------------------------------------------------------

PageParameter::PageParameter(Parameter *parameter, int id, QObject *parent)
    : QObject(parent)
    , m_parameter(parameter)
    , m_id(id)
{
    // Without a parameter nothing is connected: the shown value serves as minimum, maximum and
    // default too, and every write fails.
    if (!parameter)
        return;
    // A page made while writes are on their way starts where the other
    // controls of the parameter stand, not at the device's older value.
    m_shown = parameter->latest();
    // The device's own value is kept apart from the shown one, so that settle() has something to
    // return to once the parameter is gone.
    m_held = parameter->value();
    connect(parameter, &Parameter::valueChanged, this, [this](int value) { m_held = value; });
    // Every control shows the latest change, whichever control made it, so
    // that a press on any of them steps from what the pilot sees.
    connect(parameter, &Parameter::latestChanged, this, [this](int value) {
        // A value that save() has already shown comes back here as the latest change and is
        // ignored, which spares the controls a second update.
        if (value != m_shown)
            setShown(value);
    });
    connect(parameter, &Parameter::limitsChanged, this, &PageParameter::limitsChanged);
    // Each page object bound to the parameter hears of the failure, so all its controls go back
    // together, not just the one that was used.
    connect(parameter, &Parameter::writeFailed, this, &PageParameter::settle);
}

int PageParameter::min() const
{
    return m_parameter ? m_parameter->min() : m_shown;
}

int PageParameter::max() const
{
    return m_parameter ? m_parameter->max() : m_shown;
}

int PageParameter::defaultValue() const
{
    return m_parameter ? m_parameter->def() : m_shown;
}

// Emits even when the value is the same. A control may have moved while its value was held back: a
// slider dragged to 80 under a limit of 50 is put back to 50 by this signal.
void PageParameter::setShown(int value)
{
    m_shown = value;
    emit shownChanged(value);
}

void PageParameter::settle()
{
    // While a later write is on its way, latest() is its value.
    setShown(m_parameter ? m_parameter->latest() : m_held);
}

// Updates the display during a drag and writes nothing; save() follows when the drag ends.
void PageParameter::preview(double value)
{
    setShown(roundParameterValue(value));
}

void PageParameter::save(double value)
{
    const int v = roundParameterValue(value);
    setShown(v);
    write(v, ShownWhen::sent);
}

void PageParameter::reset()
{
    // In this mode the default isn't shown here: the display waits for the parameter's signals
    // once the write is taken. Otherwise a reset behaves like any other edit and shows at once.
    if (m_resetShownOnSave)
        write(defaultValue(), ShownWhen::taken);
    else
        save(defaultValue());
}

QCoro::Task<> PageParameter::write(int value, ShownWhen shown)
{
    // The page may be destroyed while the write is awaited. After the wait, self must be checked
    // before any member is touched, and m_parameter is looked at anew because the device may have
    // gone meanwhile.
    const QPointer<PageParameter> self(this);
    bool saved = false;
    if (m_parameter)
        saved = co_await m_parameter->write(value, m_demoWrites, shown);
    if (!self || saved)
        co_return;
    // The parameter has returned every control to its value already; without
    // it (the device went away) this page goes back to what it last held.
    if (!m_parameter)
        settle();
    emit saveFailed(m_id);
}

// --- GreyscaleEffect ---------------------------------------------------------------------------------

QImage GreyscaleEffect::toGreyscale(QImage image)
{
    // The loop reads 32-bit pixels and averages their colours, so it needs this format: its
    // channels are not multiplied by alpha, and half-transparent pixels don't come out too dark.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb c = line[x];
            // Most of a live view is see-through: nothing to grey there.
            if (qAlpha(c) == 0)
                continue;
            // Roughly the mean of the three channels: white gives int(0.33 * 765) = 252. Alpha is
            // kept, so the outline of the view stays as it was.
            const int grey = std::min(255, int(0.33 * (qRed(c) + qGreen(c) + qBlue(c))));
            line[x] = qRgba(grey, grey, grey, qAlpha(c));
        }
    }
    return image;
}

void GreyscaleEffect::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset);
    if (source.isNull())
        return;
    QPixmap grey = QPixmap::fromImage(toGreyscale(source.toImage()));
    // The grey copy must have the source's pixel ratio, or it would be drawn at another size on a
    // high-density screen.
    grey.setDevicePixelRatio(source.devicePixelRatio());
    painter->save();
    // The pixmap and its offset are in device coordinates, so the painter's own transform has to
    // be cleared or it would be applied twice.
    painter->setWorldTransform(QTransform());
    painter->setOpacity(0.5);
    painter->drawPixmap(offset, grey);
    painter->restore();
}

// --- LiveViewBox ------------------------------------------------------------------------------------

LiveViewBox::LiveViewBox(QWidget *view, double width, QWidget *parent)
    : QVContainer(width, QMargins(12, 12, 12, 12), 1.5, parent)
    , m_view(view)
    , m_overlay(new UninitializedWarningOverlay(this))
{
    addWidget(view);
    column()->setAlignment(view, Qt::AlignHCenter);
    m_overlay->retranslate(textsFor(parent));
    // A new box starts greyed and covered, until someone reports that data has arrived.
    setNoData(true);
}

void LiveViewBox::retranslate(const AppLocalizations &texts)
{
    m_overlay->retranslate(texts);
    placeOverlay();
}

void LiveViewBox::setNoData(bool noData)
{
    const bool changed = noData != m_noData;
    m_noData = noData;
    // The view owns its effect and deletes the previous one when a new one or null is set, so
    // repeated calls don't pile up effects.
    m_view->setGraphicsEffect(noData ? new GreyscaleEffect(m_view) : nullptr);
    m_overlay->setVisible(noData);
    if (noData) {
        m_overlay->raise();
        placeOverlay();
    }
    if (changed)
        emit noDataChanged(noData);
}

void LiveViewBox::placeOverlay()
{
    // Measured on screen only: a box still being built is placed when shown.
    if (!m_noData || !isVisible())
        return;
    // Sized to its text first, then centred: an overlay of 100 by 40 in a box of 300 by 200 lands
    // at (100, 80). It is in no layout, so this has to be repeated after a resize or a new text.
    m_overlay->adjustSize();
    QRect r = m_overlay->rect();
    r.moveCenter(rect().center());
    m_overlay->setGeometry(r);
}

void LiveViewBox::resizeEvent(QResizeEvent *event)
{
    QVContainer::resizeEvent(event);
    placeOverlay();
}

void LiveViewBox::showEvent(QShowEvent *event)
{
    QVContainer::showEvent(event);
    placeOverlay();
}

// --- DevicePage ---------------------------------------------------------------------------------------

DevicePage::DevicePage(QvDevice *device, QWidget *parent)
    : QWidget(parent)
    , m_device(device)
    , m_scroll(new QScrollArea(this))
    , m_content(new QVBoxLayout)
    , m_title(new QLabel)
    , m_titleRow(new QHBoxLayout)
    , m_titleGap(new QSpacerItem(20, 0, QSizePolicy::Fixed, QSizePolicy::Minimum))
    , m_column(new QVBoxLayout)
{
    auto *content = new QWidget;
    QVBoxLayout *outer = m_content;
    content->setLayout(outer);
    outer->setContentsMargins(16, 0, 16, kBottomPadding);
    outer->setSpacing(8);

    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setWordWrap(true);
    m_titleRow->addWidget(m_title, 1);
    m_titleRow->addSpacerItem(m_titleGap);
    outer->addLayout(m_titleRow);

    // The column spans the page's width, so boxes centre on the page whatever
    // the width of the widest item.
    m_column->setAlignment(Qt::AlignTop);
    m_column->setSpacing(12);
    outer->addLayout(m_column);
    outer->addStretch();

    // Handed over after its layout is in place, as QScrollArea requires for the content to show.
    // The scroll area owns the widget from here on.
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scroll);
    followLanguage();
}

DevicePage::~DevicePage()
{
    // The device can outlive the page, so its menu status callback is cleared here.
    stopListening();
}

const AppLocalizations &DevicePage::texts() const
{
    return textsFor(this);
}

int DevicePage::bankCount() const
{
    // Without a device the page still shows its first bank.
    return m_device ? m_device->banksInUse() : 1;
}

QString DevicePage::bankTitle(int bank) const
{
    // Banks count from 0 in the code and from 1 on screen, so bank 0 is titled with a 1.
    return texts().bankTitlePrefix() + QString::number(bank + 1);
}

QWidget *DevicePage::content() const
{
    return m_scroll->widget();
}

QWidget *DevicePage::partsParent() const
{
    return m_partsParent ? m_partsParent.data() : content();
}

// Redirects new parts into box for as long as this object lives; the destructor restores the
// previous parent. Scopes may nest, provided they end in reverse order.
DevicePage::PartsIn::PartsIn(DevicePage *page, QWidget *box)
    : m_page(page)
    , m_previous(page->m_partsParent)
{
    page->m_partsParent = box;
}

DevicePage::PartsIn::~PartsIn()
{
    m_page->m_partsParent = m_previous;
}

QVContainer *DevicePage::addBox(double width)
{
    auto *box = new QVContainer(width, QMargins(12, 12, 12, 12), 1.5, content());
    m_column->addWidget(box, 0, Qt::AlignHCenter);
    return box;
}

// The fill function is copied and may run much later, when its bank comes into use, so whatever it
// captures must live as long as the page.
void DevicePage::addBankBlocks(const std::function<void(QVContainer *box, int bank)> &fill, double width)
{
    for (int bank = 0; bank < Banks::count; ++bank) {
        // The block holds its place in the column; its parts are made the
        // first time it is shown, as most devices use one bank only.
        auto *block = new QWidget(content());
        block->hide();
        m_column->addWidget(block);
        m_bankBlocks.append({block, [this, block, bank, fill, width] {
                                 auto *layout = new QVBoxLayout(block);
                                 layout->setContentsMargins(0, 0, 0, 12);
                                 layout->addWidget(new QVBankLabel(bankTitle(bank), block));
                                 auto *box = new QVContainer(width, QMargins(12, 12, 12, 12), 1.5, block);
                                 layout->addWidget(box, 0, Qt::AlignHCenter);
                                 // Built in place: with the application's style
                                 // sheet, every widget moved into the page later
                                 // is styled again with all its children.
                                 const PartsIn inBox(this, box);
                                 fill(box, bank);
                             }});
    }
    if (Parameter *selection = m_device ? m_device->parameter(Param::bankSelection) : nullptr)
        connect(selection, &Parameter::valueChanged, this, [this] { showBankBlocks(); });
    showBankBlocks();
}

int DevicePage::visibleBankBlocks() const
{
    // Asks isHidden() and not isVisible(), so the count is also right while the page itself is off
    // screen.
    return int(std::count_if(m_bankBlocks.begin(), m_bankBlocks.end(),
                             [](const BankBlock &b) { return !b.widget->isHidden(); }));
}

void DevicePage::showBankBlocks()
{
    const int count = bankCount();
    for (int bank = 0; bank < m_bankBlocks.size(); ++bank) {
        BankBlock &block = m_bankBlocks[bank];
        if (bank < count) {
            // Taking the builder out of the block makes it run once. When the count goes from 1 to
            // 2, the second block is built and shown; back at 1 it is merely hidden, and a later 2
            // shows it again as it was.
            if (const auto build = std::exchange(block.build, {}))
                build();
        }
        block.widget->setVisible(bank < count);
    }
}

PageParameter *DevicePage::bind(Param name, int bank)
{
    return bindId(parameterId(name, bank));
}

PageParameter *DevicePage::bindId(int id)
{
    // An object is made even without a device, so that callers can build their controls without a
    // null check. The demo setting is read at this moment.
    auto *parameter = new PageParameter(m_device ? m_device->parameter(id) : nullptr, id, this);
    parameter->setDemoWrites(m_demoWrites);
    connect(parameter, &PageParameter::saveFailed, this, &DevicePage::reportSaveFailure);
    return parameter;
}

QWidget *DevicePage::editor(Param name, int bank)
{
    // The label and format functions below keep a reference to this definition, so it must live as
    // long as the page.
    const ParameterDef &def = parameterDef(name);
    PageParameter *parameter = bind(name, bank);
    const ParameterText label = def.label;
    switch (def.editor) {
    case ParameterEditor::slider: {
        SliderOptions options;
        options.format = [this, &def](int v) { return formatParameter(def, v, texts()); };
        return parameterSlider(parameter, [label](const AppLocalizations &t) { return label ? (t.*label)() : QString(); },
                               std::move(options));
    }
    case ParameterEditor::toggle: {
        // Finds the caption for one side of the toggle, which knows the values -1 and 1. If the
        // definition has no option for a value, the number itself becomes the caption.
        const auto side = [&def](int value) -> PageText {
            for (const ParameterOption &option : def.options) {
                if (option.value == value)
                    return [text = option.text](const AppLocalizations &t) { return (t.*text)(); };
            }
            return [value](const AppLocalizations &) { return QString::number(value); };
        };
        RadioButtonBox *toggle = parameterToggle(parameter, side(-1), side(1));
        const QPointer<RadioButtonBox> alive(toggle);
        onRetranslate([alive, label](const AppLocalizations &t) {
            if (alive && label)
                alive->setAccessibleName((t.*label)());
        });
        return captioned(toggle, label);
    }
    case ParameterEditor::choice:
        return captioned(parameterChoice(parameter, def), label);
    case ParameterEditor::flags:
        return captioned(parameterFlags(parameter, def), label);
    }
    return nullptr;
}

QWidget *DevicePage::captioned(QWidget *control, ParameterText label)
{
    if (!label)
        return control;
    auto *block = new QWidget(partsParent());
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(6);
    auto *caption = textLabel([label](const AppLocalizations &t) { return (t.*label)(); });
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    // The layout moves the control from its first parent into the block, so hiding or deleting the
    // block takes the control with it.
    layout->addWidget(control);
    return block;
}

QVSlider *DevicePage::parameterSlider(PageParameter *parameter, PageText label, SliderOptions options)
{
    auto *slider = new QVSlider(partsParent());
    slider->setTextColor(options.textColor);
    // A negated slider runs mirrored: a parameter of 0 to 100 gets the range -100 to 0, and its
    // value 30 stands at -30. The text is still formatted from 30, and edits are turned back by
    // the same sign.
    const int sign = options.negated ? -1 : 1;
    const auto show = [slider, parameter, sign, format = options.format](int value) {
        const int span = parameter->max() - parameter->min();
        slider->setRange(sign > 0 ? parameter->min() : -parameter->max(), sign > 0 ? parameter->max() : -parameter->min());
        // One division for each whole step. With minimum and maximum equal, as without a
        // parameter, there are none.
        slider->setDivisions(span >= 1 ? std::optional<int>(span) : std::nullopt);
        slider->setValue(sign * value);
        slider->setValueText(format(value));
    };
    // Shown once by hand, as the signals report later changes only. New limits repeat it too,
    // since the range depends on them.
    show(parameter->shown());
    connect(parameter, &PageParameter::shownChanged, slider, show);
    connect(parameter, &PageParameter::limitsChanged, slider, [show, parameter] { show(parameter->shown()); });
    // The slider's value as the parameter's, within the page's bounds.
    const auto edit = [sign, limit = options.limit](double position) {
        const int value = sign * roundParameterValue(position);
        return limit ? limit(value) : value;
    };
    // Dragging previews and writes nothing; the end of the drag saves. The device thus gets one
    // write for each drag.
    connect(slider, &QVSlider::changed, parameter, [parameter, edit](double v) { parameter->preview(edit(v)); });
    connect(slider, &QVSlider::changeEnd, parameter, [parameter, edit](double v) { parameter->save(edit(v)); });
    connect(slider, &QVSlider::resetRequested, parameter, &PageParameter::reset);
    const QPointer<QVSlider> alive(slider);
    onRetranslate([alive, label = std::move(label), reset = options.resetButton](const AppLocalizations &t) {
        if (!alive)
            return;
        alive->setLabel(label(t));
        alive->setAccessibleName(label(t));
        alive->slider()->setAccessibleName(label(t));
        alive->setResetTooltip(reset ? t.defaultLabel() : QString());
    });
    return slider;
}

RadioButtonBox *DevicePage::parameterToggle(PageParameter *parameter, PageText negative, PageText positive)
{
    auto *toggle = new RadioButtonBox(partsParent());
    toggle->setValue(parameter->shown());
    connect(parameter, &PageParameter::shownChanged, toggle, &RadioButtonBox::setValue);
    // A press on a toggle is a complete edit, so it is saved straight away without a preview.
    connect(toggle, &RadioButtonBox::changed, parameter, [parameter](int value) { parameter->save(value); });
    const QPointer<RadioButtonBox> alive(toggle);
    onRetranslate([alive, negative = std::move(negative), positive = std::move(positive)](const AppLocalizations &t) {
        if (alive)
            alive->setLabels(negative(t), positive(t));
    });
    return toggle;
}

QComboBox *DevicePage::parameterChoice(PageParameter *parameter, const ParameterDef &def)
{
    auto *box = new QComboBox(partsParent());
    const auto select = [box](int value) {
        const QSignalBlocker quiet(box);
        // A value that no option has gives index -1, which leaves the box without a selection.
        box->setCurrentIndex(box->findData(value));
    };
    connect(parameter, &PageParameter::shownChanged, box, select);
    // The activated signal comes from the user's choice alone, so selecting an entry from code
    // never causes a write.
    connect(box, &QComboBox::activated, parameter, [box, parameter](int index) {
        parameter->save(box->itemData(index).toInt());
    });
    const QPointer<QComboBox> alive(box);
    onRetranslate([alive, &def, parameter, select](const AppLocalizations &t) {
        if (!alive)
            return;
        {
            const QSignalBlocker quiet(alive.data());
            // The entries are made anew in each language. Clearing them loses the selection, so it
            // is set again from the shown value; the blocker keeps these steps silent.
            alive->clear();
            for (const ParameterOption &option : def.options)
                alive->addItem((t.*option.text)(), option.value);
        }
        select(parameter->shown());
        if (def.label)
            alive->setAccessibleName((t.*def.label)());
    });
    return box;
}

QWidget *DevicePage::parameterFlags(PageParameter *parameter, const ParameterDef &def)
{
    auto *set = new QWidget(partsParent());
    auto *layout = new QVBoxLayout(set);
    layout->setContentsMargins(0, 0, 0, 0);
    QList<QPointer<QCheckBox>> boxes;
    for (const ParameterOption &option : def.options) {
        auto *box = new QCheckBox(set);
        layout->addWidget(box);
        boxes.append(box);
        const int bit = option.value;
        // The clicked signal isn't sent by setChecked(), so updating the boxes from the parameter
        // doesn't write back.
        connect(box, &QCheckBox::clicked, parameter, [parameter, bit](bool on) {
            // Changes one option and keeps all other bits, also those without a box: with 5 shown,
            // ticking 2 saves 7 and unticking 4 saves 1. Starting from the shown value lets quick
            // clicks build on each other before the device has answered.
            parameter->save(on ? (parameter->shown() | bit) : (parameter->shown() & ~bit));
        });
    }
    const auto show = [boxes, &def](int value) {
        for (int i = 0; i < boxes.size(); ++i) {
            // A box that is gone is skipped and stays in the list, because the index has to match
            // that of the options.
            if (boxes.at(i))
                boxes.at(i)->setChecked((value & def.options.at(i).value) != 0);
        }
    };
    show(parameter->shown());
    connect(parameter, &PageParameter::shownChanged, set, show);
    onRetranslate([boxes, &def](const AppLocalizations &t) {
        for (int i = 0; i < boxes.size(); ++i) {
            if (!boxes.at(i))
                continue;
            const QString text = (t.*def.options.at(i).text)();
            boxes.at(i)->setText(text);
            boxes.at(i)->setAccessibleName(text);
        }
    });
    return set;
}

void DevicePage::setBackAction(std::function<void()> back)
{
    auto *arrow = new QToolButton;
    arrow->setObjectName(QStringLiteral("backArrow"));
    arrow->setAutoRaise(true);
    // The icon takes the palette's text colour at the time of this call.
    arrow->setIcon(lineIcon(QStringLiteral("arrow_back"), palette().color(QPalette::WindowText)));
    arrow->setIconSize(QSize(24, 24));
    connect(arrow, &QToolButton::clicked, this, [back = std::move(back)] { back(); });
    // The arrow is captured without a guard, so it must stay for as long as the page does.
    onRetranslate([arrow](const AppLocalizations &t) {
        arrow->setToolTip(t.back());
        arrow->setAccessibleName(t.back());
    });
    m_titleRow->insertWidget(0, arrow);
}

void DevicePage::setTitleGap(int width)
{
    m_titleGap->changeSize(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // The layout doesn't notice a changed spacer by itself; without this the old gap would remain.
    m_titleRow->invalidate();
}

void DevicePage::stopScrolling()
{
    // The hidden scroll area marks that this has been done already, so a second call does nothing.
    if (m_scroll->isHidden())
        return;
    QWidget *content = m_scroll->takeWidget();
    // The content takes the scroll area's place in the page's layout. The layout item that is
    // returned belongs to the caller and is deleted here; the scroll area itself stays as a hidden
    // child.
    delete layout()->replaceWidget(m_scroll, content);
    m_scroll->hide();
}

void DevicePage::reserveBottom(int height)
{
    QMargins margins = m_content->contentsMargins();
    // Counted from the fixed padding each time, so calls don't add up: after 64, a call with 0
    // restores the plain padding. Negative heights count as 0.
    margins.setBottom(kBottomPadding + std::max(0, height));
    m_content->setContentsMargins(margins);
}

QLabel *DevicePage::textLabel(PageText text)
{
    // The label is created under the current parts parent but put in no layout; that is left to
    // the caller.
    auto *label = new WrappedLabel(partsParent());
    const QPointer<QLabel> alive(label);
    onRetranslate([alive, text = std::move(text)](const AppLocalizations &t) {
        if (alive)
            alive->setText(text(t));
    });
    return label;
}

LiveViewBox *DevicePage::addLiveView(QWidget *view, double width)
{
    auto *box = new LiveViewBox(view, width, content());
    m_column->addWidget(box, 0, Qt::AlignHCenter);
    const QPointer<LiveViewBox> alive(box);
    onRetranslate([alive](const AppLocalizations &t) {
        if (alive)
            alive->retranslate(t);
    });
    return box;
}

// The function is kept for the life of the page and runs again with every change of language. One
// that touches a widget which may go earlier needs a guarded pointer.
void DevicePage::onRetranslate(std::function<void(const AppLocalizations &)> apply)
{
    apply(texts());
    m_texts.append(std::move(apply));
}

void DevicePage::applyTexts()
{
    const AppLocalizations &t = texts();
    m_title->setText(pageTitle(t));
    for (const auto &apply : std::as_const(m_texts))
        apply(t);
    retranslate(t);
}

void DevicePage::followLanguage()
{
    // Called from the constructor and at every showing, so the flag keeps the page from being
    // connected twice.
    if (m_followingLanguage)
        return;
    if (Localization *l10n = Localization::of(this)) {
        connect(l10n, &Localization::changed, this, &DevicePage::applyTexts);
        m_followingLanguage = true;
    }
}

void DevicePage::showEvent(QShowEvent *event)
{
    // The pager may have placed the page in the tree only now.
    followLanguage();
    // Catches up with a language change that the page missed before it was connected, and sets the
    // title for the first time. The bank count is checked again for the same reason.
    applyTexts();
    showBankBlocks();
    QWidget::showEvent(event);
}

void DevicePage::setHelp(PageText text, QString manualPage, bool englishOnly)
{
    setHelpTopics({HelpTopic{std::move(text), &AppLocalizations::onlineManual, std::move(manualPage), englishOnly}});
}

void DevicePage::setHelpTopics(QList<HelpTopic> topics)
{
    m_helpTopics = std::move(topics);
    registerHelp([this] { openHelpPanel(); });
}

void DevicePage::openHelpPanel()
{
    if (m_helpTopics.isEmpty())
        return;
    // Made when help is first asked for: most pages are turned past without it.
    if (!m_helpPanel)
        m_helpPanel = new SidePanel(this, SidePanel::Edge::End, PageHelpDrawer::panelWidth);
    if (!helpAvailable())
        return;
    // Built on opening, in the language of the moment.
    const AppLocalizations &t = texts();
    QList<HelpSection> sections;
    for (const HelpTopic &topic : m_helpTopics) {
        // The page name is copied into the link's action, so replacing the topics later doesn't
        // affect a drawer that is already open.
        sections.append({topic.text(t), topic.linkCaption(t), [this, page = topic.manualPage, english = topic.englishOnly] {
                             if (ManualOpener *opener = ManualOpener::of(this))
                                 opener->openManualPage(page, english);
                         }});
    }
    m_helpPanel->setContent(new PageHelpDrawer(t, sections));
    m_helpPanel->open();
}

void DevicePage::registerHelp(std::function<void()> openHelp)
{
    if (m_device)
        m_device->registerHelpCallback(std::move(openHelp), this);
}

void DevicePage::releaseHelp()
{
    if (m_device)
        m_device->unregisterHelpCallback(this);
}

void DevicePage::listenToMenuStatus()
{
    if (!m_device)
        return;
    m_device->setMenuStatusCallback(
        [page = QPointer<DevicePage>(this)](const MenuStatus &status) {
            // The guard covers a page that is gone by the time a status arrives. A page that isn't
            // visible ignores the status.
            if (page && page->isVisible())
                page->onMenuStatus(status);
        },
        this);
}

void DevicePage::stopListening()
{
    if (m_device)
        m_device->clearMenuStatusCallback(this);
}

void DevicePage::enterMenu(MenuType type, MenuPoint point)
{
    // Runs on by itself; the device absorbs its failures.
    if (m_device)
        (void)m_device->sysEnterMenu(type, point);
}

void DevicePage::showMessage(const QString &message)
{
    // Without a sink above the page the message goes to the debug log, so it isn't lost silently.
    if (MessageSink *sink = MessageSink::of(this))
        sink->showMessage(message);
    else
        qDebug() << message;
}

QString DevicePage::saveFailureMessage(int id) const
{
    return texts().errorSavingParameter() + QStringLiteral(": ") + QString::number(id);
}

void DevicePage::reportSaveFailure(int id)
{
    showMessage(saveFailureMessage(id));
}

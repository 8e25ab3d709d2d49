/*
 * Implements the small controls that device pages are built from, along with the look-ups for
 * messages and texts they share. The slider keeps the exact value itself and maps it to whole
 * steps of an inner slider: user input travels from step to value and out as signals, while values
 * set by the page travel back to the handle with the signals blocked. It also measures, places and
 * paints its own caption and value text, caching the measurements until font, style or texts
 * change. The remaining widgets are a bordered box, a centred heading, a two-way choice and a
 * warning banner, which keep little state beyond their look.
 */
#include "ui/kit/qvwidgets.h"

#include "settings/theme_colors.h"
#include "settings/l10n/app_localizations.h"
#include "ui/kit/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolTip>
#include <QCursor>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// --- Page interfaces ------------------------------------------------------------

MessageSink *MessageSink::of(const QObject *context)
{
    // The search begins with context itself. A sink need not be a QObject by its own type, hence
    // the dynamic_cast; a null context gives nullptr.
    for (auto *o = const_cast<QObject *>(context); o; o = o->parent()) {
        if (auto *sink = dynamic_cast<MessageSink *>(o))
            return sink;
    }
    return nullptr;
}

// The default for sinks without standing messages: the text is read through the member pointer in
// the owner's current language and shown as an ordinary message. The owner is not remembered, so
// withdrawMessage() below has nothing to take back.
void MessageSink::showStandingMessage(QObject *owner, const StandingMessage &message)
{
    showMessage((textsFor(owner).*message.text)());
}

void MessageSink::withdrawMessage(QObject *)
{
}

// The fallback is built on first need and lives as long as the program, so the returned reference
// stays usable for a context without texts of its own.
const AppLocalizations &textsFor(const QObject *context)
{
    if (const AppLocalizations *texts = context ? AppLocalizations::of(context) : nullptr)
        return *texts;
    static const std::unique_ptr<AppLocalizations> fallback = appLocalizationsForLanguage(QString());
    return *fallback;
}

// --- Parameter writes ---------------------------------------------------------------

int roundParameterValue(double value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::lround(value));
}

// --- QVSlider ----------------------------------------------------------------------------------

namespace {

// Used when no whole divisions result: a range of 0 to 0.3 moves in steps of 0.0003.
constexpr int kContinuousSteps = 1000;
// The slider row's measures.
constexpr int kSideMargin = 8;
constexpr int kRowSpacing = 4;
constexpr int kValueGap = 20;
constexpr int kResetSize = 30;

// Takes the wheel only with the keyboard focus; otherwise the wheel goes on
// to the page, which scrolls.
class FocusWheelSlider : public QSlider
{
public:
    using QSlider::QSlider;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        if (!hasFocus()) {
            event->ignore();
            return;
        }
        QSlider::wheelEvent(event);
    }

    // The style keeps the groove and handle it draws under the palette's
    // identity, and every new widget's palette is a copy of its own: handed
    // the one palette of the same colours that its window keeps, a page
    // built anew draws none of them again.
    void initStyleOption(QStyleOptionSlider *option) const override
    {
        QSlider::initStyleOption(option);
        static const char *const kShared = "sliderPalette";
        QWidget *home = window();
        const QPalette shared = home->property(kShared).value<QPalette>();
        // Palettes compare equal by their colours even when they are separate copies. The first
        // slider stores its palette on the window, later ones with equal colours adopt it, and a
        // differing one replaces it.
        if (shared == option->palette)
            option->palette = shared;
        else
            home->setProperty(kShared, QVariant::fromValue(option->palette));
    }
};

// A colour for a style sheet, keeping its opacity.
QString css(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

QToolButton *iconButton(const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    // Tab reaches the button, but a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// --- ResetButton ---------------------------------------------------------------------------

ResetButton::ResetButton(QWidget *parent) : QToolButton(parent)
{
    setIconSize(QSize(24, 24));
    setFocusPolicy(Qt::TabFocus);
}

void ResetButton::paintEvent(QPaintEvent *)
{
    // Painted here rather than by a style sheet of its own, which each
    // slider of a page would have parsed and polished anew.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::AlternateBase));
    p.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    // The icon keeps its own size and is centred, whatever size the button has been given.
    QRect target(QPoint(), iconSize());
    target.moveCenter(rect().center());
    icon().paint(&p, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        p.setBrush(Qt::NoBrush);
        // The ring lies one pixel inside the background, with a radius smaller by one so that both
        // curves run parallel.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCornerRadius - 1, kCornerRadius - 1);
    }
}

// The button texts come from the parent's language at construction. Colours and slider state are
// applied at the end, because both touch all the child widgets.
QVSlider::QVSlider(QWidget *parent)
    : QWidget(parent)
    , m_reset(new ResetButton(this))
    , m_slider(new FocusWheelSlider(Qt::Horizontal, this))
    , m_minus(iconButton(textsFor(parent).sliderMinus(), this))
    , m_plus(iconButton(textsFor(parent).sliderPlus(), this))
{
    m_reset->setFixedSize(kResetSize, kResetSize);
    // Hidden explicitly, since the rest of the class asks isHidden(). Unlike isVisible(), that
    // tells the reset button's own state even while the page is not on screen.
    m_reset->hide();
    m_slider->setFocusPolicy(Qt::StrongFocus);

    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        if (m_slider->signalsBlocked())
            return;
        m_value = valueAtPosition(position);
        // Comes before the tooltip below, so a page that answers with a new value text sees that
        // text at the handle.
        emit changed(m_value);
        // Keys, wheel and clicks beside the handle finish the change at once.
        if (!m_slider->isSliderDown()) {
            emit changeEnd(m_value);
            return;
        }
        // While dragging, the page's value text rides along with the handle.
        if (m_slider->isVisible())
            QToolTip::showText(QCursor::pos(), m_valueText, m_slider);
    });
    // A drag sends changed() for each step, and the one changeEnd() follows on release. Pages can
    // thus preview during the drag and commit at its end.
    connect(m_slider, &QSlider::sliderReleased, this,
            [this] { emit changeEnd(valueAtPosition(m_slider->sliderPosition())); });
    connect(m_minus, &QToolButton::clicked, this, [this] { step(-1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_reset, &QToolButton::clicked, this, &QVSlider::resetRequested);

    applyTextColor();
    syncSlider();
}

QFont QVSlider::captionFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QFont QVSlider::valueFont() const
{
    QFont value = font();
    value.setPixelSize(14);
    value.setBold(m_valueBold);
    return value;
}

// A reset button without a caption still needs the row.
bool QVSlider::hasCaptionRow() const
{
    return !m_caption.isEmpty() || !m_reset->isHidden();
}

// Computes the whole layout for a width without moving anything, so that sizeHint() and
// placeParts() share one set of rules. With width 300, a 16 pixel high caption and a reset button,
// the row is 30 high, the caption gets 254 of the inner 284, the reset button starts at 262 and
// the slider at y 34.
QVSlider::Geometry QVSlider::geometryFor(int width) const
{
    Geometry g;
    const int inner = width - 2 * kSideMargin;
    int y = 0;
    if (hasCaptionRow()) {
        const bool reset = !m_reset->isHidden();
        const int captionHeight = m_caption.isEmpty() ? 0 : partHints().captionMetrics.height();
        const int rowHeight = std::max(captionHeight, reset ? kResetSize : 0);
        g.caption = QRect(kSideMargin, 0, inner - (reset ? kResetSize : 0), rowHeight);
        if (reset)
            g.reset = QRect(width - kSideMargin - kResetSize, (rowHeight - kResetSize) / 2, kResetSize, kResetSize);
        y = rowHeight + kRowSpacing;
    }
    const PartHints &hints = partHints();
    const int sliderHeight = hints.slider.height();
    g.slider = QRect(kSideMargin, y, inner, sliderHeight);
    y += sliderHeight + kRowSpacing;

    // Minus, value and plus as one group, centred.
    const QSize minus = hints.minus;
    const QSize plus = hints.plus;
    const int valueWidth = hints.valueMetrics.horizontalAdvance(m_valueText);
    const int rowHeight = std::max({minus.height(), plus.height(), hints.valueMetrics.height()});
    const int group = minus.width() + kValueGap + valueWidth + kValueGap + plus.width();
    // With inner 284, buttons 30 wide and a value 40 wide, the group takes 140 and starts at 80,
    // the value at 130 and plus at 190. A group wider than the row starts at the left margin
    // instead of a negative offset.
    int x = kSideMargin + std::max(0, (inner - group) / 2);
    g.minus = QRect(x, y + (rowHeight - minus.height()) / 2, minus.width(), minus.height());
    x += minus.width() + kValueGap;
    g.value = QRect(x, y, valueWidth, rowHeight);
    x += valueWidth + kValueGap;
    g.plus = QRect(x, y + (rowHeight - plus.height()) / 2, plus.width(), plus.height());
    g.height = y + rowHeight;
    return g;
}

QSize QVSlider::sizeHint() const
{
    // An invalid size means not measured yet; partsChanged() and changeEvent() put it back to
    // that.
    if (m_hint.isValid())
        return m_hint;
    // Width 0 will do here, as the heights and the extent of the group do not depend on it.
    const Geometry g = geometryFor(0);
    const int caption = m_caption.isEmpty() ? 0 : partHints().captionMetrics.horizontalAdvance(m_caption);
    const int captionRow = caption + (m_reset->isHidden() ? 0 : kResetSize);
    // QRect::right() is the last pixel inside, hence the 1 added to get the width.
    const int group = g.plus.right() + 1 - g.minus.left();
    const int width = std::max({captionRow, partHints().slider.width(), group}) + 2 * kSideMargin;
    m_hint = QSize(width, g.height);
    return m_hint;
}

QSize QVSlider::minimumSizeHint() const
{
    // The same as the hint, so a layout does not squeeze the row below the width its texts need.
    return sizeHint();
}

// Measured on first use and kept. A new caption or value text leaves it valid, since text widths
// are taken from the metrics each time; a change of font, style or boldness must reset it.
const QVSlider::PartHints &QVSlider::partHints() const
{
    if (!m_partHints)
        m_partHints.emplace(PartHints{m_slider->sizeHint(), m_minus->sizeHint(), m_plus->sizeHint(),
                                      QFontMetrics(captionFont()), QFontMetrics(valueFont())});
    return *m_partHints;
}

void QVSlider::placeParts()
{
    const Geometry g = geometryFor(width());
    if (!m_reset->isHidden())
        m_reset->setGeometry(g.reset);
    m_slider->setGeometry(g.slider);
    m_minus->setGeometry(g.minus);
    m_plus->setGeometry(g.plus);
    // The two texts have no widgets of their own; paintEvent() draws them into these rectangles,
    // which must therefore be renewed with each placement.
    m_captionRect = g.caption;
    m_valueRect = g.value;
}

void QVSlider::partsChanged()
{
    // The old hint is kept for comparison: a value text that grows without becoming the widest
    // part leaves the size alone, and the page is spared a new layout.
    const QSize before = m_hint;
    m_hint = QSize();
    // A hint nobody asked for yet needs no new layout.
    if (before.isValid() && sizeHint() != before)
        updateGeometry();
    // A hidden row is placed when it is shown: measuring the parts now would
    // style them before they reach their place in the page.
    if (isVisible()) {
        // Needed even when the size is unchanged, because a longer or shorter value text shifts
        // the centred group.
        placeParts();
        update();
    }
}

void QVSlider::resizeEvent(QResizeEvent *event)
{
    placeParts();
    QWidget::resizeEvent(event);
}

void QVSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(resolvedTextColor());
    if (!m_caption.isEmpty()) {
        const QFont caption = captionFont();
        p.setFont(caption);
        // The caption is cut when the reset button or a narrow row leaves too little room. The
        // value needs no such cut, as its rectangle is as wide as its text.
        p.drawText(m_captionRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(caption).elidedText(m_caption, Qt::ElideRight, m_captionRect.width()));
    }
    p.setFont(valueFont());
    p.drawText(m_valueRect, Qt::AlignCenter, m_valueText);
}

void QVSlider::setLabel(const QString &label)
{
    // The screen reader names the slider by its caption.
    m_slider->setAccessibleName(label);
    if (label == m_caption)
        return;
    m_caption = label;
    partsChanged();
}

QString QVSlider::label() const
{
    return m_caption;
}

// The value is kept as it is, even outside the new range, and syncSlider() limits just the handle.
// Range and value can thus be set in either order: 80 in a range of 0 to 50 puts the handle at the
// end, and a later range of 0 to 100 puts it at 80.
void QVSlider::setRange(double min, double max)
{
    m_min = min;
    m_max = max;
    syncSlider();
}

void QVSlider::setDivisions(std::optional<int> divisions)
{
    m_divisions = divisions;
    syncSlider();
}

// Emits neither changed() nor changeEnd(), so a page can show a value from the device without
// writing it back.
void QVSlider::setValue(double value)
{
    m_value = value;
    syncSlider();
}

void QVSlider::setValueText(const QString &text)
{
    // The tooltip is also what the screen reader tells of the value.
    m_slider->setToolTip(text);
    if (text == m_valueText)
        return;
    m_valueText = text;
    partsChanged();
}

void QVSlider::setValueBold(bool bold)
{
    if (bold == m_valueBold)
        return;
    m_valueBold = bold;
    // The cached metrics belong to the old weight; keeping them would give the value a rectangle
    // of the wrong width.
    m_partHints.reset();
    partsChanged();
}

QString QVSlider::valueText() const
{
    return m_valueText;
}

void QVSlider::setResetTooltip(const QString &tooltip)
{
    m_reset->setToolTip(tooltip);
    m_reset->setAccessibleName(tooltip);
    // True when the button already has the right visibility, so a mere change of wording causes no
    // new layout.
    if (tooltip.isEmpty() == m_reset->isHidden())
        return;
    m_reset->setVisible(!tooltip.isEmpty());
    partsChanged();
}

bool QVSlider::hasResetButton() const
{
    return !m_reset->isHidden();
}

void QVSlider::setTextColor(std::optional<QColor> color)
{
    m_textColor = color;
    applyTextColor();
}

QColor QVSlider::resolvedTextColor() const
{
    return m_textColor.value_or(palette().color(QPalette::WindowText));
}

// A set count wins, with negatives taken as 0. Otherwise there is one step per whole unit: -100 to
// 100 gives 200. A result of 0 makes positionSteps() fall back to the fine steps.
int QVSlider::effectiveDivisions() const
{
    if (m_divisions)
        return std::max(*m_divisions, 0);
    const double span = std::abs(m_max - m_min);
    return span > 0 ? int(std::lround(span)) : 0;
}

bool QVSlider::canDecrease() const
{
    return m_min < m_value;
}

bool QVSlider::canIncrease() const
{
    return m_value < m_max;
}

void QVSlider::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyTextColor();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Both caches go before placeParts(), which would otherwise place the parts by the old
        // font or style.
        m_partHints.reset();
        m_hint = QSize();
        updateGeometry();
        placeParts();
    }
    QWidget::changeEvent(event);
}

void QVSlider::step(double delta)
{
    // The step is added to the exact value, not to the handle's position: 9.6 plus 1 in a range of
    // 0 to 10 ends at 10, and 2.3 becomes 3.3. The bounds are sorted first because std::clamp
    // requires the lower one first.
    const double v = std::clamp(m_value + delta, std::min(m_min, m_max), std::max(m_min, m_max));
    m_value = v;
    syncSlider();
    // The inner slider stayed silent during syncSlider(), so a button press reports here, as a
    // change that is finished at once.
    emit changed(v);
    emit changeEnd(v);
}

// Never 0, which valueAtPosition() relies on for its division.
int QVSlider::positionSteps() const
{
    const int divisions = effectiveDivisions();
    return divisions > 0 ? divisions : kContinuousSteps;
}

double QVSlider::valueAtPosition(int position) const
{
    // The inverse of the calculation in syncSlider(): for -100 to 100 with 200 steps, position 50
    // gives -50. The product is a double, so no fraction is lost in the division.
    return m_min + (m_max - m_min) * position / positionSteps();
}

void QVSlider::syncSlider()
{
    // Moving the handle from code would otherwise run the valueChanged handler, which overwrites
    // m_value with the rounded step and reports a change the user never made.
    const QSignalBlocker block(m_slider);
    const int steps = positionSteps();
    m_slider->setRange(0, steps);
    // A tenth of the range, but at least 1: 200 steps give 20, while 5 steps would give 0 and
    // leave the page keys without effect.
    m_slider->setPageStep(std::max(1, steps / 10));
    const double span = m_max - m_min;
    // Rounds to the nearest step: 2.3 in a range of 0 to 10 puts the handle at 2 while m_value
    // stays 2.3. An empty range would divide by zero, so it gets position 0 and a disabled slider.
    const int position = span != 0 ? int(std::lround((m_value - m_min) / span * steps)) : 0;
    m_slider->setValue(std::clamp(position, 0, steps));
    m_slider->setEnabled(span != 0);
    m_minus->setEnabled(canDecrease());
    m_plus->setEnabled(canIncrease());
}

void QVSlider::applyTextColor()
{
    const QColor text = resolvedTextColor();
    update();
    // The icons are drawn in the text colour; a palette change of another
    // role, or the same colour again, leaves them as they are.
    if (text == m_iconColor)
        return;
    m_iconColor = text;
    m_minus->setIcon(lineIcon(QStringLiteral("minus"), text, 24));
    m_plus->setIcon(lineIcon(QStringLiteral("plus"), text, 24));
    m_reset->setIcon(lineIcon(QStringLiteral("restore"), text, 24));
}

// --- QVContainer -------------------------------------------------------------------------------

QVContainer::QVContainer(double width, QMargins padding, double borderWidth, QWidget *parent)
    : QFrame(parent)
    , m_column(new QVBoxLayout(this))
    , m_borderWidth(borderWidth)
{
    // Rounded up so that a fractional width is not cut short: 100.5 becomes 101. With 0 or less
    // the layout decides the width.
    if (width > 0)
        setFixedWidth(int(std::ceil(width)));
    const int border = int(std::ceil(borderWidth));
    // The border is painted inside the widget, so its thickness is added to the padding to keep
    // the children off it: padding 8 with a border of 1.5 gives margins of 10.
    m_column->setContentsMargins(padding + QMargins(border, border, border, border));
}

void QVContainer::addWidget(QWidget *widget)
{
    m_column->addWidget(widget);
}

void QVContainer::setRadius(double radius)
{
    m_radius = radius;
    update();
}

void QVContainer::setFillColor(std::optional<QColor> color)
{
    m_fill = color;
    update();
}

void QVContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path. Moving the path in by half the border keeps the outer half
    // from being clipped at the widget's edge.
    const double half = m_borderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    p.setPen(QPen(ThemeColors::grey400, m_borderWidth));
    p.setBrush(m_fill ? QBrush(*m_fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(box, m_radius, m_radius);
}

// --- QVBankLabel -------------------------------------------------------------------------------

QVBankLabel::QVBankLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(text, this))
{
    QFont font = m_label->font();
    font.setPixelSize(14);
    font.setBold(true);
    m_label->setFont(font);
    // The theme's orange for text: it follows the palette when the theme flips.
    m_label->setForegroundRole(QPalette::Link);
    // The stretches on both sides centre this fixed box, so headings with texts of different
    // lengths start at the same left edge.
    m_label->setFixedWidth(450);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(m_label);
    row->addStretch();
}

void QVBankLabel::setText(const QString &text)
{
    m_label->setText(text);
}

QString QVBankLabel::text() const
{
    return m_label->text();
}

// --- RadioButtonBox ---------------------------------------------------------------------------

RadioButtonBox::RadioButtonBox(QWidget *parent)
    : QWidget(parent)
    , m_negative(new QPushButton(this))
    , m_positive(new QPushButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QPushButton *segment : {m_negative, m_positive}) {
        segment->setCursor(Qt::PointingHandCursor);
        segment->setMinimumHeight(34);
        segment->setMinimumWidth(110);
        row->addWidget(segment);
    }
    row->addStretch();
    // A tap reports the wish and leaves m_value alone. The lit segment moves when the page answers
    // with setValue().
    connect(m_negative, &QPushButton::clicked, this, [this] { tapped(-1); });
    connect(m_positive, &QPushButton::clicked, this, [this] { tapped(1); });
    restyle();
}

void RadioButtonBox::setValue(int value)
{
    m_value = value;
    restyle();
}

void RadioButtonBox::setLabels(const QString &negative, const QString &positive)
{
    m_negative->setText(negative);
    m_positive->setText(positive);
}

void RadioButtonBox::setTapsEnabled(bool enabled)
{
    m_tapsEnabled = enabled;
    restyle();
}

void RadioButtonBox::changeEvent(QEvent *event)
{
    // The style sheets hold colour values taken from the palette, so they do not follow a theme
    // change by themselves.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void RadioButtonBox::tapped(int value)
{
    // The segments stay enabled and keep their look when taps are off; the tap is simply dropped
    // here, and restyle() shows a plain arrow cursor.
    if (m_tapsEnabled)
        emit changed(value);
}

void RadioButtonBox::restyle()
{
    // Any value other than 1 lights the negative segment, so one of the two is always lit.
    const bool positive = m_value == 1;
    const QString idle = css(palette().color(QPalette::Button));
    const QString idleText = css(palette().color(QPalette::ButtonText));
    const QString border = css(ThemeColors::grey400);
    // The corners differ per segment: each rounds its outer side, and the two straight sides meet
    // in the middle, where the row has no spacing.
    const auto style = [&](bool active, const QColor &activeColour, const QString &corners) {
        return QStringLiteral("QPushButton { border: 1px solid %1; %2 padding: 4px 14px;"
                              " background: %3; color: %4; font-weight: %5; }")
            .arg(border, corners, active ? css(activeColour) : idle, active ? css(ThemeColors::white) : idleText, active ? QStringLiteral("bold") : QStringLiteral("normal"));
    };
    m_negative->setStyleSheet(style(!positive, ThemeColors::redAccent,
                                    QStringLiteral("border-top-left-radius: 12px; border-bottom-left-radius: 12px;")));
    m_positive->setStyleSheet(style(positive, ThemeColors::blue,
                                    QStringLiteral("border-top-right-radius: 12px; border-bottom-right-radius: 12px;")));
    m_negative->setCursor(m_tapsEnabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_positive->setCursor(m_tapsEnabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// --- UninitializedWarningOverlay ---------------------------------------------------------------

UninitializedWarningOverlay::UninitializedWarningOverlay(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_detail(new QLabel(this))
{
    // Painted in paintEvent, at the pixel density of the screen it is on.
    m_icon = new QWidget(this);
    // An empty widget that reserves the icon's place in the row; the overlay's own paintEvent()
    // draws at its geometry.
    m_icon->setFixedSize(28, 28);

    QFont title = m_title->font();
    title.setPixelSize(14);
    title.setBold(true);
    m_title->setFont(title);
    QFont detail = m_detail->font();
    detail.setPixelSize(13);
    detail.setWeight(QFont::Medium);
    m_detail->setFont(detail);
    for (QLabel *label : {m_title, m_detail}) {
        QPalette pal = label->palette();
        // White is set on the labels' own palettes because the banner is orange in every theme.
        pal.setColor(QPalette::WindowText, ThemeColors::white);
        label->setPalette(pal);
    }

    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_title);
    lines->addWidget(m_detail);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(lines);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Presses pass through to the widgets beneath, so the banner does not block the page it lies
    // over.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Both labels are empty until this has been called, and it must be called again after a change of
// language.
void UninitializedWarningOverlay::retranslate(const AppLocalizations &texts)
{
    m_title->setText(texts.deviceNotInitialized());
    m_detail->setText(texts.noRxControlReceived());
}

void UninitializedWarningOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ThemeColors::orange900, 2));
    p.setBrush(ThemeColors::withOpacity(ThemeColors::orange, 0.9));
    // Moved in by one pixel, half of the 2 pixel pen, so that the border is not clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    lineIcon(QStringLiteral("warning"), ThemeColors::white, m_icon->width()).paint(&p, m_icon->geometry());
}

/*
 * Draws a scan running in the device: a dimming cover with a card, and the widgets that show its
 * readings and status. The cover follows the size of its page through an event filter, and whoever
 * owns the panel fills the card's column. Readings are drawn by one row widget, used both for the
 * reading being watched and for the history. New rows in either place move in through one shared
 * animation helper, whose animation belongs to the row, so deleting a row also ends its movement.
 */
#include "ui/pages/menu/scan_panel.h"

#include "settings/theme_colors.h"
#include "ui/kit/icons.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Runs fn(progress) from 0 to 1 over the time a row takes to come in; the
// animation belongs to target and goes with it.
void comeIn(QWidget *target, std::function<void(double)> fn)
{
    // Callers rely on the last value being exactly 1.0: there they drop the effect or the height
    // limit used on the way.
    auto *in = new QVariantAnimation(target);
    in->setStartValue(0.0);
    in->setEndValue(1.0);
    in->setDuration(kScanRowInMs);
    in->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(in, &QVariantAnimation::valueChanged, target, [fn](const QVariant &v) { fn(v.toDouble()); });
    // Sets the starting look at once, so that the row never shows in full before the first tick.
    fn(0.0);
    in->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

// --- ScanPanel -------------------------------------------------------------------------------------

ScanPanel::ScanPanel(QWidget *page)
    : QWidget(page)
    , m_card(new QWidget(this))
    , m_column(new QVBoxLayout(m_card))
{
    setObjectName(QStringLiteral("scanPanel"));
    // Clicks stop here: the page below waits until the panel closes.
    setAttribute(Qt::WA_NoMousePropagation);
    m_card->setObjectName(QStringLiteral("scanCard"));
    // Without its own background the card would let the dimmed page show through.
    m_card->setAutoFillBackground(true);
    m_card->setMaximumWidth(kCardMaxWidth);
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(ThemeColors::withOpacity(ThemeColors::black, 0.4));
    m_card->setGraphicsEffect(shadow);
    m_column->setContentsMargins(20, 20, 20, 16);
    m_column->setSpacing(10);
    auto *centre = new QVBoxLayout(this);
    centre->addStretch();
    centre->addWidget(m_card, 0, Qt::AlignHCenter);
    centre->addStretch();
    // A child is not told when its parent is resized, so the panel watches the page's events.
    page->installEventFilter(this);
    // Hidden explicitly, or it would appear together with the page.
    hide();
}

void ScanPanel::open()
{
    // Fitted before it shows, then raised above siblings the page may have added since.
    fitPage();
    show();
    raise();
}

void ScanPanel::close()
{
    hide();
}

void ScanPanel::fitPage()
{
    if (QWidget *page = parentWidget())
        setGeometry(page->rect());
    // Leaves 16 on each side: a page 400 wide gives a card of 368, one of 492 or more gives 460.
    // The inner max keeps a page narrower than 32 from asking for a negative width.
    m_card->setFixedWidth(std::min(kCardMaxWidth, std::max(0, width() - 32)));
}

bool ScanPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitPage();
    // The event is only observed; the page still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void ScanPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeColors::withOpacity(ThemeColors::black, 0.54));
}

// --- ScanSpinner ------------------------------------------------------------------------------------

ScanSpinner::ScanSpinner(QWidget *parent)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(sizeHint());
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    // Loops without end; the animation is a child and stops when the spinner is deleted.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_turn->start();
}

void ScanSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ThemeColors::blue, 2, Qt::SolidLine, Qt::RoundCap));
    // Drawn 2 inside the edge, so that the pen, 2 wide, is not cut off.
    const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise. At 90 degrees start is 1440,
    // and its negative turns the three-quarter arc clockwise.
    const int start = int(m_turn->currentValue().toDouble() * 16);
    p.drawArc(ring, -start, 270 * 16);
}

// --- ScanRow -----------------------------------------------------------------------------------------

ScanRow::ScanRow(ScanIndicator indicator, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_indicator(indicator)
    , m_text(new QLabel(text))
{
    // The labels are made without a parent; adding them to this layout hands them to the row.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    auto *icon = new QLabel;
    const auto draw = [icon](const QString &name, QColor colour) {
        icon->setPixmap(lineIcon(name, colour, 20).pixmap(20, 20));
    };
    switch (indicator) {
    case ScanIndicator::pending: draw(QStringLiteral("sensors"), ThemeColors::blue); break;
    case ScanIndicator::failed: draw(QStringLiteral("close"), ThemeColors::red); break;
    case ScanIndicator::success: draw(QStringLiteral("check"), ThemeColors::green); break;
    }
    m_text->setWordWrap(true);
    row->addWidget(icon);
    row->addWidget(m_text, 1);
    if (indicator == ScanIndicator::pending)
        row->addWidget(new ScanSpinner);
    setAccessibleName(text);
}

QString ScanRow::text() const
{
    return m_text->text();
}

// --- ScanActiveRow -----------------------------------------------------------------------------------

ScanActiveRow::ScanActiveRow(QWidget *parent)
    : QWidget(parent)
    , m_slot(new QVBoxLayout(this))
{
    m_slot->setContentsMargins(0, 0, 0, 0);
    // Holds the place while no row is shown, so the card does not jump between readings.
    setMinimumHeight(28);
}

void ScanActiveRow::setRow(ScanIndicator indicator, const QString &text)
{
    // A repeated report of the same reading must not start the fade again.
    if (m_row && m_row->indicator() == indicator && m_row->text() == text)
        return;
    clear();
    auto *row = new ScanRow(indicator, text);
    auto *fade = new QGraphicsOpacityEffect(row);
    row->setGraphicsEffect(fade);
    m_slot->addWidget(row);
    m_row = row;
    // The margin shrinks from 16 through 8 at half progress to 0. Removing the effect deletes it,
    // hence the weak pointer: a later call finds it null and stops.
    comeIn(row, [this, row, fade = QPointer(fade)](double progress) {
        if (!fade)
            return;
        fade->setOpacity(progress);
        m_slot->setContentsMargins(int(kSlideFrom * (1.0 - progress)), 0, 0, 0);
        // Done: the row is drawn as any other.
        if (progress >= 1.0)
            row->setGraphicsEffect(nullptr);
    });
}

void ScanActiveRow::clear()
{
    // Deleting the row empties m_row and ends its animation, which could otherwise go on moving
    // the margin under the next row. The margin is reset because a fade may be cut off halfway.
    delete m_row;
    m_slot->setContentsMargins(0, 0, 0, 0);
}

QString ScanActiveRow::text() const
{
    return m_row ? m_row->text() : QString();
}

// --- ScanStatusLine ----------------------------------------------------------------------------------

ScanStatusLine::ScanStatusLine(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
    paintTone();
}

void ScanStatusLine::setStatus(const QString &text, ScanTone tone)
{
    setText(text);
    setAccessibleName(text);
    m_tone = tone;
    paintTone();
}

void ScanStatusLine::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintTone();
}

void ScanStatusLine::paintTone()
{
    // Dark or light is judged from the palette itself: a window lightness up to 127 counts as
    // dark.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    QColor colour = dark ? ThemeColors::darkSecondary : ThemeColors::lightSecondary;
    if (m_tone == ScanTone::success)
        colour = dark ? ThemeColors::green : ThemeColors::lightSuccess;
    else if (m_tone == ScanTone::failure)
        colour = dark ? ThemeColors::darkError : ThemeColors::lightError;
    const QString sheet = QStringLiteral("color: %1;").arg(colour.name());
    // A new style sheet can raise another palette change, which leads back here; the comparison
    // ends that loop.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

// --- ScanHistory -------------------------------------------------------------------------------------

ScanHistory::ScanHistory(QWidget *parent)
    : QScrollArea(parent)
{
    setFixedHeight(96);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto *list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // Takes the spare height below the rows, so that a short list stays at the top.
    m_rows->addStretch();
    setWidget(list);
}

void ScanHistory::prepend(ScanIndicator indicator, const QString &text, Entry entry)
{
    auto *row = new ScanRow(indicator, text);
    m_rows->insertWidget(0, row);
    verticalScrollBar()->setValue(0);
    if (entry == Entry::still)
        return;
    // Opens its place from nothing, pushing the older rows down.
    const int height = row->sizeHint().height();
    // A row 28 high is held to 14 at half progress. At the end the limit is lifted altogether,
    // since wrapped text may need more than the height hinted at first.
    comeIn(row, [row, height](double progress) {
        row->setMaximumHeight(progress >= 1.0 ? QWIDGETSIZE_MAX : int(height * progress));
    });
}

void ScanHistory::showRows(ScanIndicator indicator, const QStringList &texts)
{
    const QStringList shown = this->texts();
    // Only the texts are compared; indicator applies to the rows added by this call.
    if (shown == texts)
        return;
    const qsizetype added = texts.size() - shown.size();
    // With b, a shown and d, c, b, a given, added is 2 and the tail matches: c goes in first, then
    // d above it. An empty list matches too, so its first rows also slide in.
    if (added > 0 && texts.mid(added) == shown) {
        for (qsizetype i = added - 1; i >= 0; --i)
            prepend(indicator, texts.at(i));
        return;
    }
    clear();
    // Walked from the oldest, as each row is put on top of the last.
    for (auto it = texts.crbegin(); it != texts.crend(); ++it)
        prepend(indicator, *it, Entry::still);
}

void ScanHistory::clear()
{
    // Works on a list of the rows found beforehand, so deleting them does not upset the loop; the
    // stretch stays.
    for (ScanRow *row : widget()->findChildren<ScanRow *>(Qt::FindDirectChildrenOnly))
        delete row;
}

QStringList ScanHistory::texts() const
{
    QStringList out;
    for (int i = 0; i < m_rows->count(); ++i) {
        // The stretch has no widget and is passed over.
        if (auto *row = qobject_cast<ScanRow *>(m_rows->itemAt(i)->widget()))
            out.append(row->text());
    }
    return out;
}

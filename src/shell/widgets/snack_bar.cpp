/*
 * Queues short status messages and shows them one after another in a label at the bottom of the
 * host, and keeps longer-lived bars with an action button below them. A posted message goes into
 * the queue, and the timer moves the label on from one entry to the next. Standing bars are
 * tracked by guarded pointers, so a bar may be deleted from outside the list and is pruned at the
 * next layout. Changes of the bars, host size or language end in one layout pass, which also
 * reports the height the bars take up.
 */
#include "shell/widgets/snack_bar.h"

#include "settings/l10n/localization.h"
#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include <utility>

namespace {

constexpr int kMargin = 16;
constexpr int kSpacing = 8;
constexpr int kMaxWidth = 640;

// Inverse colours of the theme, so that a bar stands out on either.
struct BarColors {
    QColor background;
    QColor text;
    QColor action;
};

BarColors barColors(const QWidget *widget)
{
    if (currentTheme(widget).dark)
        return {ThemeColors::grey200, ThemeColors::grey900, ThemeColors::lightPrimaryText};
    return {ThemeColors::grey900, ThemeColors::white, ThemeColors::primary};
}

int barWidth(const QWidget *host)
{
    // Leaves a margin on both sides, up to the maximum: a host 400 wide gives 368, one 1000 wide
    // gives 640. Below 132 the floor of 100 applies.
    return qMax(qMin(host->width() - 2 * kMargin, kMaxWidth), 100);
}

} // namespace

// --- StandingMessageBar ---------------------------------------------------------------------------

StandingMessageBar::StandingMessageBar(QObject *owner, StandingMessage message, QWidget *host)
    : QFrame(host)
    , m_owner(owner)
    , m_message(std::move(message))
    , m_label(new QLabel(this))
    , m_button(new QPushButton(this))
{
    setObjectName(QStringLiteral("standingMessage"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_button->setObjectName(QStringLiteral("standingAction"));
    m_button->setFlat(true);
    m_button->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 8, 8);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
    // The action may end the owner, and with it this bar: it runs once the click is done.
    connect(m_button, &QPushButton::clicked, this, [this] {
        // With this as the context object, the queued call is dropped if the bar is deleted before
        // it runs.
        QMetaObject::invokeMethod(this, [this] { m_message.action(); }, Qt::QueuedConnection);
    });
    refresh();
}

QString StandingMessageBar::text() const
{
    return m_label->text();
}

void StandingMessageBar::refresh()
{
    const AppLocalizations &texts = textsFor(this);
    m_label->setText((texts.*m_message.text)());
    m_label->setAccessibleName(m_label->text());
    m_button->setText((texts.*m_message.actionText)());
    m_button->setAccessibleName(m_button->text());
    const BarColors colors = barColors(this);
    setStyleSheet(QStringLiteral("QFrame#standingMessage { background: %1; border-radius: 8px; }"
                                 "QFrame#standingMessage QLabel { color: %2; }"
                                 "QPushButton#standingAction { color: %3; font-weight: bold; border: none;"
                                 " padding: 6px 10px; background: transparent; }")
                      .arg(colors.background.name(), colors.text.name(), colors.action.name()));
}

// --- SnackBarQueue --------------------------------------------------------------------------------

SnackBarQueue::SnackBarQueue(QWidget *host, Scheduler &scheduler) : QLabel(host), m_timer(scheduler)
{
    setObjectName(QStringLiteral("snackBar"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(14);
    // Clicks go through the label to whatever it covers, as it has nothing to press itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    host->installEventFilter(this);
    if (auto *l10n = Localization::of(host)) {
        connect(l10n, &Localization::changed, this, [this] {
            // New texts may wrap differently, so the bars are laid out again afterwards. A change
            // of theme alters colours alone and needs no new layout.
            for (StandingMessageBar *bar : standing())
                bar->refresh();
            place();
        });
    }
    onThemeChanged(this, [this] {
        for (StandingMessageBar *bar : standing())
            bar->refresh();
    });
    QLabel::hide();
}

void SnackBarQueue::post(const QString &message)
{
    if (message.isEmpty())
        return;
    m_queue.enqueue(message);
    // An active timer means that a message is on screen; its callback will fetch this one.
    // Otherwise nothing would start the queue, so it is started here.
    if (!m_timer.isActive())
        showNext();
}

void SnackBarQueue::showNext()
{
    if (m_queue.isEmpty()) {
        m_current.clear();
        QLabel::hide();
        return;
    }
    m_current = m_queue.dequeue();
    const BarColors colors = barColors(this);
    setStyleSheet(QStringLiteral("QLabel#snackBar { background: %1; color: %2; border-radius: 8px; }")
                      .arg(colors.background.name(), colors.text.name()));
    setText(m_current);
    setAccessibleName(m_current);
    // Shown before it is placed, because place() leaves a hidden label alone.
    QLabel::show();
    place();
    m_timer.start(showMs, [this] { showNext(); });
}

void SnackBarQueue::stand(QObject *owner, const StandingMessage &message)
{
    // An owner has one bar at most. Standing again therefore moves its message to the end of the
    // list, which is the top of the stack.
    withdraw(owner);
    auto *bar = new StandingMessageBar(owner, message, parentWidget());
    m_standing.append(bar);
    // The bar is captured itself because QPointers to the owner are already cleared when destroyed
    // is emitted, so withdraw(owner) would no longer find it. If the bar was withdrawn earlier,
    // the pointer is null and the delete does nothing.
    connect(owner, &QObject::destroyed, this, [this, bar = QPointer(bar)] {
        delete bar;
        place();
    });
    bar->show();
    place();
}

void SnackBarQueue::withdraw(QObject *owner)
{
    // The loop runs over the copy that standing() returns, so deleting a bar here doesn't disturb
    // it.
    for (StandingMessageBar *bar : standing()) {
        if (bar->owner() == owner)
            delete bar;
    }
    place();
}

QList<StandingMessageBar *> SnackBarQueue::standing() const
{
    QList<StandingMessageBar *> bars;
    for (const QPointer<StandingMessageBar> &bar : m_standing) {
        if (bar)
            bars.append(bar);
    }
    return bars;
}

void SnackBarQueue::place()
{
    m_standing.removeAll(nullptr);
    const QWidget *host = parentWidget();
    const int width = barWidth(host);
    const int left = (host->width() - width) / 2;
    int bottom = host->height() - kMargin;
    // Each bar is as high as its wrapped text needs at this width (its
    // preferred size would cut a long text on a narrow window). Only the
    // width is fixed: a label's height for width grows to its minimum size.
    for (StandingMessageBar *bar : standing()) {
        bar->setFixedWidth(width);
        bar->resize(width, bar->heightForWidth(width));
        bottom -= bar->height();
        bar->move(left, bottom);
        bar->raise();
        bottom -= kSpacing;
    }
    // Counts the margin, the bars and the gap above each: one bar 40 high in a host 600 high
    // leaves bottom at 536, so the strip is 64.
    const int standingHeight = m_standing.isEmpty() ? 0 : host->height() - bottom;
    // The new height is stored before the signal goes out, so a slot that asks standingHeight()
    // gets the same value. An unchanged height sends nothing.
    if (standingHeight != std::exchange(m_standingHeight, standingHeight))
        Q_EMIT standingHeightChanged(standingHeight);
    if (isHidden())
        return;
    setFixedWidth(width);
    resize(width, heightForWidth(width));
    move(left, bottom - height());
    raise();
}

bool SnackBarQueue::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

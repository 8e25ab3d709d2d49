/*
 * Shows a message over the bottom of its page without joining the page's layout, so the bar has to
 * set its own geometry. showText fills, places and raises it and starts the timer that hides it,
 * and dismiss ends that early. An event filter on the page moves the bar along when the page is
 * resized.
 */
#include "ui/pages/setup/warning_bar.h"

#include "settings/theme_colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/qvwidgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

WarningBar::WarningBar(Scheduler &scheduler, QWidget *page)
    : QWidget(page)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
    , m_timer(scheduler)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    QPalette red = m_text->palette();
    red.setColor(QPalette::WindowText, ThemeColors::red);
    m_text->setPalette(red);
    row->addWidget(m_text, 1);
    page->installEventFilter(this);
    hide();
}

QString WarningBar::text() const
{
    // The label keeps its last text after the bar is hidden, so visibility decides what counts as
    // shown.
    return isVisible() ? m_text->text() : QString();
}

void WarningBar::showText(const QString &text)
{
    // Drawn when first needed: most pages never warn.
    if (m_icon->pixmap().isNull())
        m_icon->setPixmap(lineIcon(QStringLiteral("warning"), ThemeColors::red, 24).pixmap(24, 24));
    m_text->setText(text);
    setAccessibleName(text);
    place();
    show();
    raise();
    m_timer.start(showMs, [this] { hide(); });
}

void WarningBar::dismiss()
{
    m_timer.stop();
    hide();
}

void WarningBar::place()
{
    const QWidget *page = parentWidget();
    // A page 400 wide gives a bar of 368 at x 16; one 1000 wide gives 560 at x 220.
    const int width = std::min(page->width() - 32, 560);
    // Wrapped text makes the height depend on the width, so the width is settled first.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((page->width() - width) / 2, page->height() - height - 16, width, height);
}

bool WarningBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void WarningBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A floating bar: the surface colour with a soft edge.
    QPainterPath bar;
    // The inset of 1 leaves room for the outer half of the 1.5 pixel outline.
    bar.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    p.fillPath(bar, palette().color(QPalette::Base));
    p.setPen(QPen(ThemeColors::withOpacity(ThemeColors::red, 0.5), 1.5));
    p.drawPath(bar);
}

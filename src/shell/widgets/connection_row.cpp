/*
 * Shows two link buttons whose icons fade by swapping ready-made pixmaps. setLinks takes the link
 * states and opacities, has restyle remake the full icons when a state flips, and hands each
 * opacity to fadeTo. That starts a time line from the opacity now drawn, and its ticks go to draw,
 * which takes the faded icon from the link's cache or makes it. A cached icon is good only for the
 * full icon it was made from, so restyle empties both caches.
 */
#include "shell/widgets/connection_row.h"

#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"
#include "settings/l10n/localization.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimeLine>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int linkIconSize = 40;

QIcon withOpacity(const QIcon &icon, double opacity)
{
    QIcon faded;
    // One pixmap for ratio 1 and one for ratio 2, so the faded icon stays sharp on both kinds of
    // screen. source.size() counts device pixels, up to 80 by 80 at ratio 2, and copying the ratio
    // makes the drawing below map pixel to pixel.
    for (qreal dpr : {1.0, 2.0}) {
        const QPixmap source = icon.pixmap(QSize(linkIconSize, linkIconSize), dpr);
        QPixmap pixmap(source.size());
        pixmap.setDevicePixelRatio(source.devicePixelRatio());
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setOpacity(opacity);
        painter.drawPixmap(0, 0, source);
        painter.end();
        faded.addPixmap(pixmap);
    }
    return faded;
}

// Draws a faded icon in place of its own without setIcon(), which would ask
// the layout for a new size at every step of the blink.
class FadingButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    // A null icon draws the button's own. Painted at once: a step of the
    // blink then costs the event loop no further turn for the update.
    void setDrawnIcon(const QIcon &icon)
    {
        m_drawn = icon;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (m_drawn.isNull()) {
            QToolButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.icon = m_drawn;
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

private:
    QIcon m_drawn;
};

} // namespace

ConnectionRow::ConnectionRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("connectionRow"));
    setUpLink(m_ble, "bleButton");
    setUpLink(m_serial, "serialButton");
    auto *row = new QHBoxLayout(this);
    row->addStretch();
    row->addWidget(m_ble.button);
    row->addSpacing(32);
    row->addWidget(m_serial.button);
    row->addStretch();
    connect(m_ble.button, &QToolButton::clicked, this, &ConnectionRow::bleClicked);
    connect(m_serial.button, &QToolButton::clicked, this, &ConnectionRow::serialClicked);
    if (auto *l10n = Localization::of(this))
        connect(l10n, &Localization::changed, this, &ConnectionRow::restyle);
    restyle();
}

// The lambdas below keep a reference to link for the life of the row, so it must be a member such
// as m_ble.
void ConnectionRow::setUpLink(LinkIcon &link, const char *objectName)
{
    link.button = new FadingButton(this);
    link.button->setObjectName(QLatin1String(objectName));
    link.button->setIconSize(QSize(linkIconSize, linkIconSize));
    link.button->setAutoRaise(true);
    link.button->setCursor(Qt::PointingHandCursor);
    link.button->setFocusPolicy(Qt::StrongFocus);
    // The blink fades in a few visible steps, woken only for those.
    link.fade = new QTimeLine(fadeMs, this);
    link.fade->setUpdateInterval(fadeMs / fadeSteps);
    link.fade->setEasingCurve(QEasingCurve::Linear);
    connect(link.fade, &QTimeLine::valueChanged, this, [this, &link](qreal progress) {
        // Rounds progress to a multiple of 1 / fadeSteps: with 2 steps, 0.3 becomes 0.5, so a fade
        // from 1.0 to 0.4 draws 0.7 on the way.
        const double step = std::round(progress * fadeSteps) / fadeSteps;
        draw(link, link.from + (link.target - link.from) * step);
    });
    connect(link.fade, &QTimeLine::finished, this, [this, &link] { draw(link, link.target); });
}

void ConnectionRow::setLinks(bool bleActive, bool serialActive, double bleOpacity, double serialOpacity)
{
    // restyle clears the icon caches, so it runs only when a flag flips and not at each blink.
    const bool iconsChange = bleActive != m_bleActive || serialActive != m_serialActive;
    m_bleActive = bleActive;
    m_serialActive = serialActive;
    if (iconsChange)
        restyle();
    fadeTo(m_ble, bleActive ? bleOpacity : 1.0);
    fadeTo(m_serial, serialActive ? serialOpacity : 1.0);
}

void ConnectionRow::fadeTo(LinkIcon &link, double opacity)
{
    // A repeated target leaves a running fade alone instead of starting it over.
    if (qFuzzyCompare(link.target, opacity))
        return;
    // start() refuses a time line that is still running, and stop() emits no finished(), so the
    // old target is not drawn. The new fade begins at the opacity on screen, which avoids a jump.
    link.fade->stop();
    link.from = link.drawn;
    link.target = opacity;
    link.fade->start();
}

void ConnectionRow::draw(LinkIcon &link, double opacity, bool force)
{
    // Opacities are told apart in hundredths: 0.996 and 1.0 both give 100, so going from one to
    // the other paints nothing.
    const int key = qRound(opacity * 100);
    if (!force && key == qRound(link.drawn * 100))
        return;
    link.drawn = opacity;
    auto *button = static_cast<FadingButton *>(link.button);
    // link.full changes only in restyle, which forces the draw, so the button's own icon is set
    // just then.
    if (force)
        button->setIcon(link.full);
    if (key >= 100) {
        button->setDrawnIcon({});
        return;
    }
    auto faded = link.faded.constFind(key);
    if (faded == link.faded.constEnd())
        faded = link.faded.insert(key, withOpacity(link.full, opacity));
    button->setDrawnIcon(*faded);
}

void ConnectionRow::restyle()
{
    const ThemeData &theme = currentTheme(this);
    const AppLocalizations *texts = AppLocalizations::of(this);
    m_ble.full = lineIcon(m_bleActive ? QStringLiteral("bluetooth_connected") : QStringLiteral("bluetooth"),
                          m_bleActive ? theme.linkBleActive : theme.linkIdle, linkIconSize);
    m_serial.full = lineIcon(m_serialActive ? QStringLiteral("usb_filled") : QStringLiteral("usb"),
                             m_serialActive ? theme.linkUsbActive : theme.linkIdle, linkIconSize);
    for (LinkIcon *link : {&m_ble, &m_serial}) {
        // The cached icons were made from the old full icon; they must go before the forced draw,
        // which would otherwise pick one of them.
        link->faded.clear();
        draw(*link, link->drawn, /*force=*/true);
    }
    if (texts) {
        m_ble.button->setToolTip(texts->scanConnectBle());
        m_ble.button->setAccessibleName(texts->scanConnectBle());
        m_serial.button->setToolTip(texts->scanConnectUsb());
        m_serial.button->setAccessibleName(texts->scanConnectUsb());
    }
}

// The icons get their colour when they are made and do not follow a new palette by themselves.
void ConnectionRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        restyle();
    QWidget::changeEvent(event);
}

QWidget *makeConnectionCard(QWidget *parent, ConnectionRow **row)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("connectionCard"));
    // A plain QWidget paints a style sheet background only with this attribute.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#connectionCard { background: %1; border-radius: 16px; }")
                            .arg(ThemeColors::primary.name()));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    *row = new ConnectionRow(card);
    layout->addWidget(*row);
    return card;
}

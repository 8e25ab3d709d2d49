#include "shell/widgets/connection_row.h"

#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"
#include "settings/l10n/localization.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QTimeLine>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *makeLinkButton(QWidget *parent, QGraphicsOpacityEffect **effect)
{
    auto *button = new QToolButton(parent);
    button->setIconSize(QSize(40, 40));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    *effect = new QGraphicsOpacityEffect(button);
    (*effect)->setOpacity(1.0);
    button->setGraphicsEffect(*effect);
    return button;
}

} // namespace

ConnectionRow::ConnectionRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("connectionRow"));
    m_ble = makeLinkButton(this, &m_bleEffect);
    m_ble->setObjectName(QStringLiteral("bleButton"));
    m_serial = makeLinkButton(this, &m_serialEffect);
    m_serial->setObjectName(QStringLiteral("serialButton"));
    auto *row = new QHBoxLayout(this);
    row->addStretch();
    row->addWidget(m_ble);
    row->addSpacing(32);
    row->addWidget(m_serial);
    row->addStretch();
    connect(m_ble, &QToolButton::clicked, this, &ConnectionRow::bleClicked);
    connect(m_serial, &QToolButton::clicked, this, &ConnectionRow::serialClicked);
    if (auto *l10n = Localization::of(this))
        connect(l10n, &Localization::changed, this, &ConnectionRow::restyle);
    restyle();
}

void ConnectionRow::setLinks(bool bleActive, bool serialActive, double bleOpacity, double serialOpacity)
{
    const bool iconsChange = bleActive != m_bleActive || serialActive != m_serialActive;
    m_bleActive = bleActive;
    m_serialActive = serialActive;
    if (iconsChange)
        restyle();
    fadeTo(m_bleEffect, m_bleTarget, bleActive ? bleOpacity : 1.0);
    fadeTo(m_serialEffect, m_serialTarget, serialActive ? serialOpacity : 1.0);
}

void ConnectionRow::fadeTo(QGraphicsOpacityEffect *effect, double &target, double opacity)
{
    if (qFuzzyCompare(target, opacity))
        return;
    target = opacity;
    // The blink fades in a few visible steps, woken only for those: each one
    // repaints the button, and this runs every 600 ms while a link is up.
    const double from = effect->opacity();
    auto *fade = new QTimeLine(fadeMs, effect);
    fade->setUpdateInterval(fadeMs / fadeSteps);
    fade->setEasingCurve(QEasingCurve::Linear);
    connect(fade, &QTimeLine::valueChanged, effect,
            [effect, from, opacity](qreal progress) { effect->setOpacity(from + (opacity - from) * progress); });
    connect(fade, &QTimeLine::finished, effect, [effect, fade, opacity] {
        effect->setOpacity(opacity);
        fade->deleteLater();
    });
    fade->start();
}

void ConnectionRow::restyle()
{
    const ThemeData &theme = currentTheme(this);
    const AppLocalizations *texts = AppLocalizations::of(this);
    m_ble->setIcon(lineIcon(m_bleActive ? QStringLiteral("bluetooth_connected") : QStringLiteral("bluetooth"),
                            m_bleActive ? theme.linkBleActive : theme.linkIdle, 40));
    m_serial->setIcon(lineIcon(m_serialActive ? QStringLiteral("usb_filled") : QStringLiteral("usb"),
                               m_serialActive ? theme.linkUsbActive : theme.linkIdle, 40));
    if (texts) {
        m_ble->setToolTip(texts->scanConnectBle());
        m_ble->setAccessibleName(texts->scanConnectBle());
        m_serial->setToolTip(texts->scanConnectUsb());
        m_serial->setAccessibleName(texts->scanConnectUsb());
    }
}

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
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#connectionCard { background: %1; border-radius: 16px; }")
                            .arg(ThemeColors::primary.name()));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    *row = new ConnectionRow(card);
    layout->addWidget(*row);
    return card;
}

/*
 * Builds the home screen for the time without a device, where setBusy swaps the logo for a
 * progress ring and back. The widgets are laid out once in the constructor, but the help panel's
 * content is made anew by retranslate at each language change. Its demo button closes the panel
 * and emits startDemo, so starting the demo is left to whoever listens.
 */
#include "shell/widgets/disconnected_view.h"

#include "shell/widgets/busy_ring.h"
#include "shell/widgets/connection_row.h"
#include "ui/kit/help_panel.h"
#include "ui/kit/icons.h"
#include "ui/kit/side_panel.h"
#include "settings/l10n/localization.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kFadeMs = 250;
const QString kLogo = QStringLiteral("tarvik_logo/Tarvik_flow_logo_small.png");

// The animation belongs to the effect and the effect to the widget. Setting a new effect deletes
// the previous one with its animation, so a second call during a fade starts again from 0. No
// start value is set: the animation takes the current opacity, which was just set to 0.
void fadeIn(QWidget *widget)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.0);
    widget->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(kFadeMs);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
} // namespace

DisconnectedView::DisconnectedView(const QString &appVersion, const QString &manualBaseUrl, UrlOpener &urlOpener,
                                   QWidget *parent)
    : QWidget(parent), m_manualBaseUrl(manualBaseUrl), m_urlOpener(urlOpener)
{
    setObjectName(QStringLiteral("disconnectedView"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(2);

    m_logo = new QLabel(this);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setPixmap(assetPixmap(kLogo, QSize(300, 100), devicePixelRatioF()));
    m_logo->setFixedHeight(110);
    m_logo->setAccessibleName(QStringLiteral("Tarvik Flow"));
    layout->addWidget(m_logo, 0, Qt::AlignHCenter);
    m_ring = new BusyRing(64, this);
    m_ring->hide();
    layout->addWidget(m_ring, 0, Qt::AlignHCenter);
    layout->addSpacing(24);

    m_card = makeConnectionCard(this, &m_row);
    m_card->setFixedWidth(400);
    layout->addWidget(m_card, 0, Qt::AlignHCenter);

    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    layout->addSpacing(8);
    layout->addWidget(m_caption, 0, Qt::AlignHCenter);
    layout->addStretch(3);

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    m_version->setTextFormat(Qt::PlainText);
    m_version->setText(QStringLiteral("v") + (appVersion.isEmpty() ? QStringLiteral("1.0.0") : appVersion));
    layout->addWidget(m_version, 0, Qt::AlignRight | Qt::AlignBottom);

    m_help = new SidePanel(this, SidePanel::Edge::End, PageHelpDrawer::panelWidth);
    m_help->setObjectName(QStringLiteral("disconnectedHelp"));

    if (auto *l10n = Localization::of(this))
        connect(l10n, &Localization::changed, this, &DisconnectedView::retranslate);
    retranslate();
}

void DisconnectedView::retranslate()
{
    const AppLocalizations &texts = *AppLocalizations::of(this);
    m_caption->setText(texts.chooseConnection());
    // PageHelpDrawer is handed its texts when it is built, so a new language gets a new drawer,
    // and with it a new button and connection.
    auto *demo = new QPushButton(texts.startDemo());
    demo->setObjectName(QStringLiteral("startDemoButton"));
    demo->setAccessibleName(demo->text());
    connect(demo, &QPushButton::clicked, this, [this] {
        m_help->close();
        Q_EMIT startDemo();
    });
    m_help->setContent(new PageHelpDrawer(texts, texts.disconnectedHelpText(), [this] { openManual(); }, demo));
}

void DisconnectedView::openManual()
{
    openAddress(m_urlOpener, m_manualBaseUrl);
}

void DisconnectedView::setBusy(bool busy)
{
    // Without this check a repeated call would fade the same picture in again.
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_logo->setVisible(!busy);
    // Showing the ring starts its animation and hiding it stops it.
    m_ring->setVisible(busy);
    fadeIn(busy ? static_cast<QWidget *>(m_ring) : m_logo);
}

void DisconnectedView::openHelp()
{
    // A request that comes while the view is not shown is dropped, not kept for later.
    if (isVisible())
        m_help->open();
}

/*
 * Shows a connected device on cards: its identity with a possible support notice, its live status,
 * and the link buttons. The constructor builds the widgets once; afterwards retranslate sets the
 * captions and passes on to refresh, which composes the card texts from the device. Status and
 * theme changes go straight to refresh, a language change goes through retranslate. Apart from
 * that path, the intro animation drives applyIntro, which turns its progress into a spacer height
 * and a card width and also runs on each resize.
 */
#include "shell/widgets/connected_view.h"

#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "shell/widgets/connection_row.h"
#include "ui/kit/icons.h"
#include "shell/widgets/scroll_column.h"
#include "settings/l10n/localization.h"
#include "device/qvdevice.h"

#include <QEasingCurve>
#include <QFrame>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QVariantAnimation>

QString hardwareLabel(const AppLocalizations &texts, Hardware hardware)
{
    // The receiver-integrated models carry the radio maker's brand word.
    static const QString brand = QStringLiteral("RX");
    switch (hardware) {
    case Hardware::VNPLUS:
        return QStringLiteral("VARNO PLUS");
    case Hardware::LIRRA:
        return QStringLiteral("LIRRA");
    case Hardware::VNULTRA:
        return QStringLiteral("VARNO ULTRA");
    case Hardware::TK5100:
        return brand + QStringLiteral(" TK5100");
    case Hardware::TK5110:
        return brand + QStringLiteral(" TK5110");
    default:
        return texts.hardwareUnknown();
    }
}

// The switch has no default, so a compiler that checks enums can point out a state without a case;
// a value outside the list gets the start text.
QString systemStateLabel(const AppLocalizations &texts, SystemState state)
{
    switch (state) {
    case SystemState::INIT_POWERUP:
        return texts.stateStart();
    case SystemState::INIT_SENSORS:
        return texts.stateSensor();
    case SystemState::INIT_RADIO:
        return texts.stateRadio();
    case SystemState::RUNNING_NORMALOP:
        return texts.stateRunning();
    case SystemState::RUNNING_MENUOPEN:
        return texts.stateMenu();
    case SystemState::WARNING_WARMBOOT:
        return texts.stateWarning();
    case SystemState::ERROR_SENSORS:
        return texts.stateSensorError();
    case SystemState::ERROR_RADIO:
        return texts.stateRadioError();
    }
    return texts.stateStart();
}

namespace {

QFrame *makeCard(QWidget *parent, const QString &name)
{
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(640);
    return card;
}

QLabel *makeText(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// The info and status labels render rich text, so captions and device strings pass through here
// before they are joined. Change case before this call, not after: capitals would spoil an entity
// such as the one for an ampersand.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString bold(const QString &text)
{
    return QStringLiteral("<b>%1</b>").arg(escaped(text));
}

} // namespace

ConnectedView::ConnectedView(QvDevice *device, QWidget *parent)
    : QWidget(parent), m_device(device), m_intro(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("connectedView"));
    QWidget *body = nullptr;
    QVBoxLayout *column = makeScrollColumn(this, &body);
    column->setSpacing(16);
    // An empty widget at the top: applyIntro shrinks it to zero, which lets the cards below it
    // rise.
    m_spacer = new QWidget(body);
    column->addWidget(m_spacer);

    QFrame *infoCard = makeCard(body, QStringLiteral("deviceInfoCard"));
    auto *infoLayout = new QVBoxLayout(infoCard);
    m_infoTitle = new QLabel(infoCard);
    QFont titleFont = m_infoTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    m_infoTitle->setFont(titleFont);
    infoLayout->addWidget(m_infoTitle);
    m_info = makeText(infoCard);
    m_info->setTextFormat(Qt::RichText);
    infoLayout->addWidget(m_info);
    m_notice = makeText(infoCard);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setObjectName(QStringLiteral("supportNotice"));
    m_notice->setMargin(10);
    infoLayout->addWidget(m_notice);
    column->addWidget(infoCard, 0, Qt::AlignHCenter);
    infoCard->setMinimumWidth(400);

    QFrame *statusCard = makeCard(body, QStringLiteral("statusCard"));
    auto *statusLayout = new QVBoxLayout(statusCard);
    m_status = makeText(statusCard);
    m_status->setTextFormat(Qt::RichText);
    statusLayout->addWidget(m_status);
    statusCard->setMinimumWidth(400);
    column->addWidget(statusCard, 0, Qt::AlignHCenter);

    m_connectionCard = makeConnectionCard(body, &m_row);
    column->addWidget(m_connectionCard, 0, Qt::AlignHCenter);
    m_disconnectCaption = new QLabel(body);
    column->addWidget(m_disconnectCaption, 0, Qt::AlignHCenter);
    column->addStretch();

    m_intro->setDuration(introMs);
    m_intro->setStartValue(0.0);
    m_intro->setEndValue(1.0);
    m_intro->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_intro, &QVariantAnimation::valueChanged, this, &ConnectedView::applyIntro);
    m_intro->start();

    if (auto *l10n = Localization::of(this))
        connect(l10n, &Localization::changed, this, &ConnectedView::retranslate);
    // The notice takes its tint from the theme, so a theme change needs a refresh too.
    onThemeChanged(this, [this] { refresh(); });
    if (device)
        connect(device, &QvDevice::statusChanged, this, &ConnectedView::refresh);
    retranslate();
    applyIntro();
}

// Puts the animation at its end and stops it, so that applyIntro finds it not running and lays the
// view out with a progress of 1.
void ConnectedView::finishIntro()
{
    m_intro->setCurrentTime(introMs);
    m_intro->stop();
    applyIntro();
}

// While the intro runs, a is the eased progress; otherwise it is 1, so later resizes keep the
// final layout. For a height of 800, halfway through the time OutCubic gives a = 0.875: the spacer
// is int(0.5 * 800 * 0.125) = 50 high and the card int(400 + 87.5) = 487 wide.
void ConnectedView::applyIntro()
{
    const double a = m_intro->state() == QAbstractAnimation::Running ? m_intro->currentValue().toDouble() : 1.0;
    m_spacer->setFixedHeight(qMax(0, int(0.5 * height() * (1.0 - a))));
    m_connectionCard->setFixedWidth(int(400 + 100 * a));
}

void ConnectedView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyIntro();
}

void ConnectedView::retranslate()
{
    const AppLocalizations &texts = *AppLocalizations::of(this);
    m_infoTitle->setText(texts.deviceInfo());
    m_disconnectCaption->setText(texts.disconnect());
    refresh();
}

QString ConnectedView::infoText() const
{
    return m_info->text();
}

QString ConnectedView::statusText() const
{
    return m_status->text();
}

void ConnectedView::refresh()
{
    // Null when the view was built without a device and also once the device is destroyed, as
    // m_device is a QPointer; the cards then keep what they last showed.
    if (!m_device)
        return;
    const AppLocalizations &texts = *AppLocalizations::of(this);
    const QvDevice &d = *m_device;
    const QString firmware = QStringLiteral("%1.%2.%3").arg(d.firmware.major).arg(d.firmware.minor).arg(d.firmware.patch);
    // Called on every keep-alive reply and blink: only what changed is set
    // again, so an unchanged card is neither re-laid out nor repainted.
    const QString info = escaped(texts.connectedWith()) + escaped(hardwareLabel(texts, d.hardware)) + QStringLiteral("<br>")
        + bold(texts.serialNumberCaption()) + escaped(d.displaySerial.toUpper()) + QStringLiteral("<br>")
        + bold(texts.firmwareCaption()) + escaped(firmware) + QStringLiteral("<br>") + bold(texts.appTypeCaption())
        + escaped(d.appType().toString());
    // QLabel::text() returns the markup as it was set, so source is compared with source.
    if (info != m_info->text()) {
        m_info->setText(info);
        m_info->setAccessibleName(QTextDocumentFragment::fromHtml(info).toPlainText());
    }

    const ThemeData &theme = currentTheme(this);
    QString notice;
    QColor tint = theme.error;
    // The first condition that holds decides, so an unsupported device never gets a firmware
    // notice as well. Only the too-new notice is blue; with no notice the error tint stays set,
    // but the label is hidden.
    if (d.unsupportedDevice()) {
        notice = texts.deviceUnsupported();
    } else if (d.firmwareTooOld()) {
        notice = texts.firmwareTooOldNotice();
    } else if (d.firmwareTooNew()) {
        notice = texts.firmwareTooNewNotice();
        tint = ThemeColors::blue;
    }
    m_notice->setVisible(!notice.isEmpty());
    m_notice->setText(notice);
    m_notice->setAccessibleName(notice);
    // The background needs HexArgb, because the default colour name leaves out the alpha.
    const QString noticeSheet =
        QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %1; border-radius: 8px; }")
            .arg(tint.name(), ThemeColors::withOpacity(tint, 0.1).name(QColor::HexArgb));
    // Setting a style sheet polishes the label again even when the sheet is the same.
    if (noticeSheet != m_notice->styleSheet())
        m_notice->setStyleSheet(noticeSheet);

    // The status card exists in English only.
    QString status = bold(texts.statusCaption()) + escaped(systemStateLabel(texts, d.systemState()).toUpper())
        + QStringLiteral("<br>") + bold(texts.tailGainCaption()) + QString::number(d.tailGain());
    // These two values are shown only for an app type with this flag. Non-breaking spaces hold the
    // gaps, since rich text would collapse ordinary ones into one.
    if (d.appType().hasFlag(AppType::FEATURE_RESCUE)) {
        status += QStringLiteral("&nbsp;&nbsp;&nbsp;") + bold(texts.attitudeGainCaption()) + QString::number(d.attitudeGain())
            + QStringLiteral("&nbsp;&nbsp;&nbsp;") + bold(texts.bankCaption()) + QString::number(d.bank());
    }
    if (status != m_status->text()) {
        m_status->setText(status);
        m_status->setAccessibleName(QTextDocumentFragment::fromHtml(status).toPlainText());
    }
}

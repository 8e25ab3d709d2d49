/*
 * Captures a throttle value live from the device and keeps it as the failsafe. Start enters the
 * capture point through a MenuLeave object, menu statuses then move the stick view, and Save or
 * Close sends the leave through the same object. m_capture and m_session hold the progress of one
 * capture, and a refused leave is read from the MenuLeave. After a change of state, showCapture
 * brings the panel in line with it.
 */
#include "ui/pages/menu/receiver/failsafe_page.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/pages/menu/menu_leave.h"
#include "ui/pages/menu/scan_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kFullThrottle = 1900;
constexpr double kKnobTravel = 82;

// Made without a parent; the layout it is added to gives it one.
QLabel *boldLabel(int pixelSize)
{
    auto *label = new QLabel;
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// --- ThrottleStickView -----------------------------------------------------------------------------

ThrottleStickView::ThrottleStickView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void ThrottleStickView::setValue(int value)
{
    m_value = value;
    update();
}

// The knob's top edge: 1900 gives 0, 950 gives 41, 0 gives 82 and -1900 gives 164. Values beyond
// that range stay at the ends. At 0 the 16-pixel knob is centred on 90, the middle of the line
// painted at 89 to 91.
double ThrottleStickView::knobTop() const
{
    const double v = std::clamp(double(m_value) / kFullThrottle, -1.0, 1.0);
    return kKnobTravel - kKnobTravel * v;
}

void ThrottleStickView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(ThemeColors::grey, 3));
    p.setBrush(ThemeColors::grey200);
    p.drawRoundedRect(track, 12, 12);
    p.fillRect(QRectF(3, 89, width() - 6, 2), ThemeColors::grey600);
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeColors::blue);
    p.drawRoundedRect(QRectF(4, knobTop(), 28, 16), 4, 4);
}

// --- RXFailsafePage ------------------------------------------------------------------------------------

QString RXFailsafePage::title(const AppLocalizations &texts)
{
    return texts.rxFailsafeTitle();
}

RXFailsafePage::RXFailsafePage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &RXFailsafePage::title, parent)
    , m_session(*this)
    , m_failsafe(bind(Param::throttleFailsafe))
    , m_failsafeValue(new QLabel)
    , m_start(textButton(&AppLocalizations::startScan))
    , m_panel(new ScanPanel(this))
    , m_valueLine(boldLabel(16))
    , m_stick(new ThrottleStickView)
    , m_warning(new ScanStatusLine)
    , m_close(textButton(&AppLocalizations::close))
    , m_save(textButton(&AppLocalizations::save))
{
    addIntro(&AppLocalizations::rxFailsafeIntro)->setAlignment(Qt::AlignJustify);

    auto *box = new QVContainer(kBoxWidth, QMargins(16, 16, 16, 16), 1.5);
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = textLabel(&AppLocalizations::rxFailsafeThrottle);
    QFont bold = caption->font();
    bold.setPixelSize(14);
    bold.setBold(true);
    caption->setFont(bold);
    rowLayout->addWidget(caption, 1);
    rowLayout->addWidget(m_failsafeValue);
    box->addWidget(row);
    column()->addWidget(box, 0, Qt::AlignHCenter);
    // Follows the parameter, so a value held by saveAndClose or changed elsewhere shows up in the
    // row without a further call.
    connect(m_failsafe, &PageParameter::shownChanged, this, &RXFailsafePage::showFailsafe);
    showFailsafe();

    m_start->setObjectName(QStringLiteral("startScan"));
    setFilledIcon(m_start, QStringLiteral("play"));
    column()->addWidget(m_start, 0, Qt::AlignHCenter);
    connect(m_start, &QPushButton::clicked, this, &RXFailsafePage::startCapture);

    // The capture panel.
    QVBoxLayout *card = m_panel->card();
    auto *panelTitle = boldLabel(18);
    auto *prompt = new QLabel;
    prompt->setForegroundRole(QPalette::PlaceholderText);
    for (QLabel *label : {panelTitle, prompt, m_valueLine})
        card->addWidget(label, 0, Qt::AlignHCenter);
    // Index 2 puts the stick below title and prompt and above the value line, provided the card
    // was empty before the loop.
    card->insertWidget(2, m_stick, 0, Qt::AlignHCenter);
    m_warning->setAlignment(Qt::AlignCenter);
    card->addWidget(m_warning);
    m_close->setObjectName(QStringLiteral("closeCapture"));
    m_close->setFlat(true);
    m_save->setObjectName(QStringLiteral("saveCapture"));
    setFilledIcon(m_save, QStringLiteral("save"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_save);
    card->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &RXFailsafePage::cancelCapture);
    connect(m_save, &QPushButton::clicked, this, &RXFailsafePage::saveAndClose);
    showValue(0);

    // Texts that contain a value are built by the show methods, so these run again to put the
    // current value into the new language.
    onRetranslate([this, panelTitle, prompt](const AppLocalizations &t) {
        panelTitle->setText(t.rxFailsafeTitle());
        prompt->setText(t.rxMoveTheStick());
        m_stick->setAccessibleName(t.rxFailsafeThrottle());
        showFailsafe();
        showValue(m_value);
        showCapture();
    });
    // With the device gone there is nobody to send a leave to, so the capture is ended here
    // directly. Ending the session also stops a start that is still waiting for its answer.
    connect(device, &QObject::destroyed, this, [this] {
        m_session.end();
        m_capture = Capture::idle;
        showCapture();
    });
    setHelp(&AppLocalizations::rxFailsafeHelp, QStringLiteral("Receiver_N"));
}

RXFailsafePage::~RXFailsafePage()
{
    // Removed without leaving first (the pager tells the page it leaves).
    letGo();
}

void RXFailsafePage::onPageExit()
{
    letGo();
    showCapture();
}

// Shared by the destructor and onPageExit. A refused leave counts as not idle, so it is sent once
// more here. The release comes last, because leave() makes this page the presenter again.
void RXFailsafePage::letGo()
{
    // The throttle must not stay live when the pilot moves on.
    if (capture() != Capture::idle)
        leave(MenuType::NO_MENU, MenuPoint::POINT_A);
    if (m_leave)
        m_leave->release(this);
}

// leaveFailed is worked out here and not stored in m_capture, so it ends by itself once the
// MenuLeave no longer stands refused. It counts only while this page presents the leave. Code that
// must notice a refusal has to ask this method and not the field.
RXFailsafePage::Capture RXFailsafePage::capture() const
{
    if (m_capture == Capture::idle && m_leave && m_leave->presentedBy(this) && m_leave->refused())
        return Capture::leaveFailed;
    return m_capture;
}

void RXFailsafePage::startCapture()
{
    // A second click during a capture, or while a refused leave stands, does nothing.
    if (capture() != Capture::idle)
        return;
    (void)runStart();
}

// The caller does not wait for this task; it goes on by itself after the click. The page can be
// deleted during the wait, hence the guarded pointer, and the run number tells whether this
// capture is still the current one.
QCoro::Task<> RXFailsafePage::runStart()
{
    const QPointer<RXFailsafePage> self(this);
    const quint64 run = m_session.start();
    // Set before the leave is taken: with m_capture no longer idle, an old refusal cannot show up
    // as leaveFailed.
    m_capture = Capture::starting;
    // A refusal still standing from an earlier capture is this page's again:
    // the new capture ends with a leave of its own. The capture is entered
    // through the leave, so that a leave asked for meanwhile follows it.
    const QPointer<MenuLeave> way = takeLeave();
    showValue(0);
    showCapture();
    const DeviceAnswer entered = way ? co_await way->enter() : DeviceAnswer::none();
    // Save, Close, leaving the page or losing the device took over meanwhile;
    // the leave they sent follows the enter.
    if (!self || !m_session.holds(run))
        co_return;
    if (entered) {
        m_capture = Capture::capturing;
        // Listening starts only once the device has taken the capture.
        m_session.listen();
    } else if (entered.isUnanswered() && way && way->mayBeInside()) {
        // The device may have taken the capture all the same, with the
        // throttle live: it is left as Close leaves it, and a leave it does
        // not take either is told as any other.
        showMessage(texts().rxFailsafeStartUnanswered());
        leave(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
    } else {
        m_capture = Capture::idle;
    }
    showCapture();
}

void RXFailsafePage::onMenuStatus(const MenuStatus &status)
{
    // Statuses that come while the capture is still starting, or after it has ended, are ignored,
    // so the value line keeps what it shows.
    if (m_capture == Capture::capturing && status.isFor(MenuType::RECEIVER_MENU, MenuPoint::POINT_N, 5))
        showValue(status.signed16At(3));
}

// The value is the one last shown. If the parameter does not accept it, a message says so and the
// capture is left all the same, so a bad value cannot keep the throttle live.
void RXFailsafePage::saveAndClose()
{
    // With a refused leave the value has had its turn already; what remains is to repeat the
    // leave, which Close does.
    if (capture() == Capture::leaveFailed)
        return;
    Parameter *failsafe = m_failsafe->parameter();
    // The application holds the value; the device has taken it in its menu.
    if (failsafe && !failsafe->hold(m_value))
        showMessage(texts().rxFailsafeOutOfRange());
    leave(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
    showCapture();
}

void RXFailsafePage::cancelCapture()
{
    if (capture() == Capture::leaveFailed)
        m_leave->sendAgain();
    else
        leave(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
    showCapture();
}

// Gives the MenuLeave for the capture point and makes this page its presenter, or null when there
// is no device. Callers must test the result.
MenuLeave *RXFailsafePage::takeLeave()
{
    QvDevice *dev = device();
    if (!dev)
        return nullptr;
    m_leave = MenuLeave::of(this, dev, MenuType::RECEIVER_MENU, MenuPoint::POINT_N,
                            &AppLocalizations::rxFailsafeStillLive);
    // This runs for each start and each leave, and a unique connection keeps one refusal from
    // being told several times. Qt supports that for member functions but not for lambdas, so the
    // slot has to stay a method.
    connect(m_leave, &MenuLeave::notTaken, this, &RXFailsafePage::leaveNotTaken, Qt::UniqueConnection);
    m_leave->present(this);
    return m_leave;
}

// The state is reset before anything is sent: a runStart still waiting then finds its run ended
// and stops. Without a device only the reset happens. Callers refresh the panel themselves with
// showCapture.
void RXFailsafePage::leave(MenuType type, MenuPoint point)
{
    m_session.end();
    m_capture = Capture::idle;
    if (MenuLeave *leave = takeLeave())
        leave->send(type, point);
}

void RXFailsafePage::leaveNotTaken()
{
    // Told only by the page that presents it, and not over a new capture.
    if (capture() != Capture::leaveFailed)
        return;
    // Sending the leave had closed the panel; this opens it again, now with the warning and
    // without Save.
    showCapture();
    showMessage(texts().rxFailsafeLeaveFailed());
}

// The panel is open in every state but idle. It is opened only when closed, so repeated calls
// during one capture do not open it twice. On a refused leave Save is hidden, which leaves Close
// as the way to try again.
void RXFailsafePage::showCapture()
{
    const Capture now = capture();
    const bool failed = now == Capture::leaveFailed;
    m_warning->setStatus(failed ? texts().rxFailsafeLeaveFailed() : QString(), ScanTone::failure);
    m_warning->setVisible(failed);
    m_save->setVisible(!failed);
    if (now == Capture::idle)
        m_panel->close();
    else if (!m_panel->isOpen())
        m_panel->open();
}

// Sets the number, its spoken name and the stick together, and keeps the value for saveAndClose
// and for a change of language.
void RXFailsafePage::showValue(int value)
{
    m_value = value;
    m_valueLine->setText(texts().rxFailsafeValuePrefix() + QString::number(value));
    m_valueLine->setAccessibleName(m_valueLine->text());
    m_stick->setValue(value);
}

void RXFailsafePage::showFailsafe()
{
    // Takes what the parameter shows now and not the captured value, so the row changes only when
    // the parameter does.
    const QString value = QString::number(m_failsafe->shown());
    m_failsafeValue->setText(value);
    // Read as the value it shows, with its caption.
    m_failsafeValue->setAccessibleName(texts().rxFailsafeThrottle() + QStringLiteral(": ") + value);
}

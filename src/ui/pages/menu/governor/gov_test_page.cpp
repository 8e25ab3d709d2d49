/*
 * Runs one governor test or throttle read at a time and shows its live value in an overlay.
 * start() records the activity, enters its menu point through a MenuLeave and then lets the
 * session listen; onMenuStatus() takes the matching statuses, and refresh() draws the page and
 * overlay from the members. Closing, saving, leaving and a failed start all go through end(),
 * which clears the activity, keeps a saved reading and sends the device out of the menus. A
 * generation number tells a start that was waiting whether its session still holds.
 */
#include "ui/pages/menu/governor/gov_test_page.h"

#include "settings/l10n/app_localizations.h"
#include "ui/pages/menu/menu_leave.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *boldLabel()
{
    auto *label = new QLabel;
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A caption and its value on one line.
QWidget *valueRow(QLabel *caption, QLabel *value)
{
    // The row and its labels are made without a parent; adding them to layouts gives them one, and
    // with it an owner.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addStretch();
    layout->addWidget(value);
    return row;
}

} // namespace

// --- GovTestOverlay ------------------------------------------------------------------------------

GovTestOverlay::GovTestOverlay(QWidget *page)
    : ScanPanel(page)
    , m_title(boldLabel())
    , m_hint(new QLabel)
    , m_value(boldLabel())
    , m_close(new QPushButton)
    , m_save(new QPushButton)
{
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    m_title->setFont(titleFont);
    m_hint->setWordWrap(true);

    QVBoxLayout *column = card();
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(m_title);
    column->addWidget(m_hint);
    column->addWidget(m_value);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    // The overlay does not close itself: it only passes the clicks on, and the page closes it in
    // refresh() once the activity has ended.
    connect(m_close, &QPushButton::clicked, this, &GovTestOverlay::closeClicked);
    connect(m_save, &QPushButton::clicked, this, &GovTestOverlay::saveClicked);
}

void GovTestOverlay::showActivity(const QString &title, const QString &hint, const QString &value,
                                  const QString &closeText, const QString &saveText)
{
    m_title->setText(title);
    m_hint->setText(hint);
    QPalette secondary = m_hint->palette();
    secondary.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    m_hint->setPalette(secondary);
    m_value->setText(value);
    m_close->setText(closeText);
    // The title is put in front so that a screen reader tells which activity the button belongs
    // to.
    m_close->setAccessibleName(title + QStringLiteral(": ") + closeText);
    m_save->setText(saveText);
    m_save->setAccessibleName(title + QStringLiteral(": ") + saveText);
    // An empty text hides Save, for the tests that have no reading to keep.
    m_save->setVisible(!saveText.isEmpty());
}

// --- GovTestPage ------------------------------------------------------------------------------------

QString GovTestPage::title(const AppLocalizations &texts)
{
    return texts.govTestTitle();
}

MenuPoint GovTestPage::pointOf(Activity activity)
{
    // There is no default label, so compilers can warn about an activity without a point; the
    // return after the switch serves only values outside the enum.
    switch (activity) {
    case Activity::sensorTest: return MenuPoint::POINT_GA;
    case Activity::gasMinRead: return MenuPoint::POINT_GB;
    case Activity::gasMaxRead: return MenuPoint::POINT_GC;
    case Activity::governorTest: return MenuPoint::POINT_GD;
    }
    return MenuPoint::POINT_GA;
}

GovTestPage::GovTestPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &GovTestPage::title, parent)
    , m_session(*this)
{
    // Read once: a type changed on the governor type page counts when this
    // page is built again.
    m_govType = bind(Param::governorType)->shown();
    // These are the values shown until a read is saved; end() then replaces the member concerned.
    m_gasMin = bind(Param::throttleMin)->shown();
    m_gasMax = bind(Param::throttleMax)->shown();

    addIntro(&AppLocalizations::govTestIntro)->setAlignment(Qt::AlignJustify);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons.at(i) = new QPushButton;
        // The index is the activity's number, so the order of the enum and of the texts set below
        // must agree: sensor test, minimum read, maximum read, governor test.
        const auto activity = Activity(i);
        connect(m_buttons.at(i), &QPushButton::clicked, this, [this, activity] { start(activity); });
    }
    // With type 0 only the two throttle reads can be started.
    const bool rpmTests = m_govType != 0;
    button(Activity::sensorTest)->setEnabled(rpmTests);
    button(Activity::governorTest)->setEnabled(rpmTests);

    QLabel *sensorCaption = boldLabel();
    m_sensorStatus = new QLabel;
    QVContainer *sensor = addBox();
    sensor->addWidget(valueRow(sensorCaption, m_sensorStatus));
    sensor->addWidget(button(Activity::sensorTest));

    auto *minCaption = new QLabel;
    auto *maxCaption = new QLabel;
    m_gasMinValue = new QLabel;
    m_gasMaxValue = new QLabel;
    QVContainer *throttle = addBox();
    throttle->addWidget(valueRow(minCaption, m_gasMinValue));
    throttle->addWidget(valueRow(maxCaption, m_gasMaxValue));
    auto *reads = new QWidget;
    auto *readsLayout = new QHBoxLayout(reads);
    readsLayout->setContentsMargins(0, 0, 0, 0);
    readsLayout->addWidget(button(Activity::gasMinRead));
    readsLayout->addWidget(button(Activity::gasMaxRead));
    throttle->addWidget(reads);
    throttle->addWidget(button(Activity::governorTest));

    // The overlay must exist before refresh() first runs, as that method opens or closes it
    // without a null check.
    m_overlay = new GovTestOverlay(this);
    connect(m_overlay, &GovTestOverlay::closeClicked, this, &GovTestPage::close);
    connect(m_overlay, &GovTestOverlay::saveClicked, this, &GovTestPage::saveRead);

    onRetranslate([=, this](const AppLocalizations &t) {
        sensorCaption->setText(t.govSensorStatus());
        minCaption->setText(t.govGasMinimum());
        maxCaption->setText(t.govGasMaximum());
        const std::array<QString, 4> texts = {t.govSensorTest(), t.govReadMin(), t.govReadMax(), t.govTest()};
        for (std::size_t i = 0; i < m_buttons.size(); ++i) {
            m_buttons.at(i)->setText(texts.at(i));
            m_buttons.at(i)->setAccessibleName(texts.at(i));
        }
        // The sensor status carries a translated unit, and an open overlay has to change its words
        // too.
        refresh();
    });
    setHelp(&AppLocalizations::govTestHelp, QStringLiteral("Governormenu_A"));

    // Without its device there is nothing left to test.
    connect(device, &QObject::destroyed, this, [this] { end(End::left); });
}

GovTestPage::~GovTestPage()
{
    // Covers a page deleted without onPageExit(); if that has run already, end() finds no activity
    // and returns at once.
    letGo();
}

QCoro::Task<> GovTestPage::start(Activity activity)
{
    // A second click does nothing while an activity runs or is still being entered.
    if (m_activity)
        co_return;
    // Set before the wait below, so that the check above holds during it and refresh() can open
    // the overlay at once, with the value 0.
    m_activity = activity;
    const quint64 generation = m_session.start();
    m_value = 0;
    refresh();
    // The page can be destroyed while the coroutine waits, so this pointer is tested before any
    // member is used again. m_activity alone would not do for the other case: after a close and a
    // new start it is set again, but for another run.
    const QPointer<GovTestPage> self(this);
    // Entered through the leave, so that a leave asked for meanwhile follows it.
    const QPointer<MenuLeave> way = takeLeave(activity);
    // Without a device there is no leave; entered is then false and the start ends as failed.
    const bool entered = way && co_await way->enter();
    // Ended meanwhile (closed, left, removed): that end has done the rest.
    if (!self || !m_session.holds(generation))
        co_return;
    if (entered)
        m_session.listen();
    else
        end(End::failedStart);
}

void GovTestPage::close()
{
    end(End::closed);
}

void GovTestPage::saveRead()
{
    end(End::saved);
}

void GovTestPage::onPageExit()
{
    letGo();
    MenuPage::onPageExit();
}

void GovTestPage::letGo()
{
    // The order matters: end() may take the leave and present it for this page again, so releasing
    // it first would leave the page attached to it.
    end(End::left);
    if (m_leave)
        m_leave->release(this);
}

MenuLeave *GovTestPage::takeLeave(Activity activity)
{
    QvDevice *dev = device();
    if (!dev)
        return nullptr;
    MenuLeave *leave = MenuLeave::of(this, dev, MenuType::SETUP_MENU, pointOf(activity),
                                     &AppLocalizations::govTestStillLive);
    // The leave held from before can be a different one, and the page gives that up before it
    // presents the new one.
    if (m_leave && m_leave != leave)
        m_leave->release(this);
    m_leave = leave;
    // This method runs at the start and again at the end of an activity, so without the unique
    // connection leaveNotTaken() would be called several times for one signal.
    connect(m_leave, &MenuLeave::notTaken, this, &GovTestPage::leaveNotTaken, Qt::UniqueConnection);
    m_leave->present(this);
    return m_leave;
}

void GovTestPage::leaveNotTaken()
{
    // Told once by the page on screen; from then on the message bar keeps it
    // with its action to send it again. A start not taken is no leave: its
    // activity ends with one.
    if (m_activity || !m_leave || !m_leave->presentedBy(this) || !m_leave->refused())
        return;
    showMessage(texts().govTestStillLive());
    m_leave->release(this);
}

void GovTestPage::end(End how)
{
    if (!m_activity)
        return;
    // Copied and cleared before anything is sent, so a further end() reached from here returns at
    // once and the leave is not sent twice.
    const Activity activity = *m_activity;
    m_activity.reset();
    m_session.end();
    // Only Save keeps the last reading; any other end drops it and the page goes on showing the
    // earlier value.
    if (how == End::saved && activity == Activity::gasMinRead)
        m_gasMin = m_value;
    if (how == End::saved && activity == Activity::gasMaxRead)
        m_gasMax = m_value;
    // The buttons leave the device where the controller expects it after each
    // activity; then, as after every other end, out of the menus altogether.
    // That last command is the leave, awaited and told when not taken.
    if (how == End::closed || how == End::saved) {
        // Saving a minimum read, for example, enters POINT_GA of the setup menu before the leave
        // goes out, while closing the sensor test sends the leave alone.
        if (activity == Activity::gasMinRead || activity == Activity::gasMaxRead)
            enterMenu(MenuType::SETUP_MENU, MenuPoint::POINT_GA);
        else if (activity == Activity::governorTest)
            enterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
    }
    // Without a device nothing is sent, but the refresh below still closes the overlay.
    if (MenuLeave *leave = takeLeave(activity))
        leave->send(MenuType::NO_MENU, MenuPoint::POINT_A);
    refresh();
}

void GovTestPage::onMenuStatus(const MenuStatus &status)
{
    // A status for another point is dropped, such as a late one for the minimum read after the
    // maximum read has begun.
    if (!m_activity || !status.isFor(MenuType::SETUP_MENU, pointOf(*m_activity), 6))
        return;
    // The governor test shows 0 while the device flags its reading as not valid.
    m_value = (*m_activity == Activity::governorTest && status.flags == 0) ? 0 : status.value1;
    refresh();
}

void GovTestPage::refresh()
{
    const AppLocalizations &t = texts();
    const bool sensorTest = m_activity == Activity::sensorTest;
    m_sensorStatus->setText(sensorTest ? QString::number(m_value) + t.govRpmUnit() : t.govInactive());
    m_gasMinValue->setText(QString::number(m_gasMin));
    m_gasMaxValue->setText(QString::number(m_gasMax));
    // Every end of an activity closes the overlay here, as end() clears m_activity before it calls
    // refresh().
    if (!m_activity) {
        m_overlay->close();
        return;
    }
    // The two tests show the value as rpm, the two reads as a plain value.
    const QString rpm = t.govRpmPrefix() + QString::number(m_value);
    const QString read = t.govValuePrefix() + QString::number(m_value);
    switch (*m_activity) {
    case Activity::sensorTest:
        m_overlay->showActivity(t.govSensorTest(), t.govMoveTheStick(), rpm, t.close(), QString());
        break;
    case Activity::gasMinRead:
        m_overlay->showActivity(t.govGasMinimum(), t.govMoveTheStick(), read, t.close(), t.save());
        break;
    case Activity::gasMaxRead:
        m_overlay->showActivity(t.govGasMaximum(), t.govMoveTheStick(), read, t.close(), t.save());
        break;
    case Activity::governorTest:
        m_overlay->showActivity(t.govTest(), t.govAdjustThrottle(), rpm, t.close(), QString());
        break;
    }
    // Each matching status comes through here as well, so open() is also called while the overlay
    // is already open.
    m_overlay->open();
}

/*
 * Ties a wizard page to one step of the device's setup menu and offers the building blocks its
 * subclasses put together in their constructors. Entering the page opens its step and, if a live
 * view was added, starts listening; leaving it stops the listening. Each status then passes
 * through onMenuStatus(), which either hands it to the subclass's onLiveData() or greys the view.
 * The live view and its minimum length are therefore set up before the page is entered.
 */
#include "ui/pages/setup/setup_page.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/views/qvheli.h"
#include "ui/pages/setup/rudder_check.h"
#include "ui/pages/setup/stick_readout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The reset tile at the end of a travel box's header.
constexpr int kTravelResetSize = 36;
} // namespace

// The device must not be null, since its scheduler is read here. Without a point the page opens no
// menu step and ignores every status.
SetupPage::SetupPage(QvDevice *device, QWidget *parent, std::optional<MenuPoint> point)
    : DevicePage(device, parent)
    , m_scheduler(device->scheduler)
    , m_point(point)
{
}

SetupPage::~SetupPage()
{
    // A removed page is never called back: neither its help nor its listener.
    releaseHelp();
    // This also covers a page that is destroyed without onPageExit() having run.
    stopListening();
}

void SetupPage::onPageEnter()
{
    if (!m_point)
        return;
    enterMenu(MenuType::SETUP_MENU, *m_point);
    if (m_live)
        listenToMenuStatus();
}

void SetupPage::onPageExit()
{
    // The live view keeps its last look: a page entered again shows its last
    // data (or the warning) until the next status arrives.
    if (m_live)
        stopListening();
}

bool SetupPage::noData() const
{
    return m_live && m_live->noData();
}

LiveViewBox *SetupPage::addLiveBox(QWidget *view, int minLength)
{
    // There is one slot for the live view: a second call would replace the view and the minimum
    // length, and statuses would no longer reach the first view.
    m_live = addLiveView(view);
    m_live->setFillColor(ThemeColors::white);
    m_minLength = minLength;
    return m_live;
}

LiveViewBox *SetupPage::addCheckBox(QWidget *view, int minLength, bool white)
{
    LiveViewBox *box = addLiveBox(view, minLength);
    const PartsIn inBox(this, box);
    QLabel *caption = textLabel([](const AppLocalizations &t) { return t.checkControl(); });
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    if (white) {
        // The caption stays dark on the white box.
        QPalette dark = caption->palette();
        dark.setColor(QPalette::WindowText, ThemeColors::lightBodyText);
        caption->setPalette(dark);
    } else {
        // addLiveBox() has already filled the box white, so the fill is cleared again to let the
        // theme's colours through.
        box->setFillColor(std::nullopt);
    }
    // The view is already in the column, so the caption is inserted at index 0 to stand above it.
    box->column()->insertWidget(0, caption);
    onRetranslate([view](const AppLocalizations &t) { view->setAccessibleName(t.checkControl()); });
    return box;
}

RudderCheck *SetupPage::addRudderCheck()
{
    auto *view = new QVHeliView(scheduler());
    view->setFixedSize(QVHeliView::kSize, QVHeliView::kSize);
    LiveViewBox *box = addCheckBox(view, 6);
    auto *readout = new StickReadoutRow(StickReadoutRow::Axis::horizontal, box);
    box->addWidget(readout);
    return new RudderCheck(box, view, readout, this);
}

QVContainer *SetupPage::addHeadedBox(PageText heading)
{
    QVContainer *box = addBox();
    const PartsIn inBox(this, box);
    QLabel *caption = textLabel(std::move(heading));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    box->addWidget(caption);
    return box;
}

RadioButtonBox *SetupPage::addDirectionBox(Param name, PageText heading)
{
    // The heading is copied here, not moved, because the retranslation below needs it again for
    // the toggle's accessible name.
    QVContainer *box = addHeadedBox(heading);
    const PartsIn inBox(this, box);
    RadioButtonBox *toggle = parameterToggle(bind(name), [](const AppLocalizations &t) { return t.directionInverted(); },
                                             [](const AppLocalizations &t) { return t.directionNormal(); });
    box->addWidget(toggle);
    box->column()->setAlignment(toggle, Qt::AlignHCenter);
    onRetranslate([toggle, heading](const AppLocalizations &t) { toggle->setAccessibleName(heading(t)); });
    return toggle;
}

QToolButton *SetupPage::addTravelBox(QVContainer *box, QVSlider *left, PageParameter *leftParameter, QVSlider *right,
                                     PageParameter *rightParameter, PageText heading)
{
    const PartsIn inBox(this, box);
    auto *header = new QHBoxLayout;
    // Only a PageText without a function gets the default caption; one that returns a text of its
    // own is used as it is.
    if (!heading)
        heading = [](const AppLocalizations &t) { return t.servoTravel(); };
    QLabel *caption = textLabel(std::move(heading));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto *reset = new ResetButton(box);
    reset->setFixedSize(kTravelResetSize, kTravelResetSize);
    // The icon keeps the colour it was drawn with, so it is drawn once now and again after each
    // theme change.
    const auto paintIcon = [reset] { reset->setIcon(lineIcon(QStringLiteral("restore"), reset->palette().color(QPalette::WindowText), 24)); };
    paintIcon();
    onThemeChanged(reset, paintIcon);
    onRetranslate([reset](const AppLocalizations &t) {
        reset->setToolTip(t.defaultLabel());
        reset->setAccessibleName(t.defaultLabel());
    });
    header->addWidget(caption, 1);
    header->addWidget(reset);
    box->column()->addLayout(header);
    for (QVSlider *slider : {left, right}) {
        slider->setFixedWidth(300);
        box->column()->addWidget(slider, 0, Qt::AlignHCenter);
    }
    connect(reset, &QToolButton::clicked, this, [leftParameter, rightParameter] {
        // The link sends one request at a time, so the right write leaves
        // only once the left one is answered.
        leftParameter->reset();
        rightParameter->reset();
    });
    return reset;
}

Scheduler &SetupPage::scheduler() const
{
    return *m_scheduler;
}

bool SetupPage::onDarkBackground() const
{
    // Lightness runs from 0 for black to 255 for white, so 128 splits the range in the middle.
    return palette().color(QPalette::Window).lightness() < 128;
}

void SetupPage::onPaletteChanged(std::function<void()> apply)
{
    // The call comes before the move, which would leave apply empty. The stored function lives as
    // long as the page, so whatever it captures must live that long too.
    apply();
    m_paletteFollowers.append(std::move(apply));
}

void SetupPage::changeEvent(QEvent *event)
{
    DevicePage::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // The palette has already changed when this event arrives, so a follower that asks
    // onDarkBackground() gets the new answer. A follower should not change the page's own palette,
    // as that could raise this event again.
    for (const auto &apply : std::as_const(m_paletteFollowers))
        apply();
}

void SetupPage::onMenuStatus(const MenuStatus &status)
{
    if (!m_live || !m_point)
        return;
    const bool own = status.isFor(MenuType::SETUP_MENU, *m_point, m_minLength);
    // The subclass takes in the values before the grey is lifted, so the view does not come back
    // with old data. With a minimum length of 6, a shorter status of the page's own step greys the
    // view just as one of another step does.
    if (own)
        onLiveData(status);
    m_live->setNoData(!own);
}

#include "ui/pages/setup/setup_page.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/views/qvheli.h"
#include "ui/pages/setup/rudder_check.h"
#include "ui/pages/setup/stick_readout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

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
    m_live = addLiveView(view);
    m_live->setFillColor(ThemeColors::white);
    m_minLength = minLength;
    return m_live;
}

RudderCheck *SetupPage::addRudderCheck()
{
    auto *view = new QVHeliView(scheduler());
    view->setFixedSize(QVHeliView::kSize, QVHeliView::kSize);
    LiveViewBox *box = addLiveBox(view, 6);
    QLabel *caption = textLabel([](const AppLocalizations &t) { return t.checkControl(); });
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    // The box is white in both themes; its caption stays dark on it.
    QPalette dark = caption->palette();
    dark.setColor(QPalette::WindowText, ThemeColors::lightBodyText);
    caption->setPalette(dark);
    box->column()->insertWidget(0, caption);
    auto *readout = new StickReadoutRow;
    box->addWidget(readout);
    onRetranslate([view](const AppLocalizations &t) { view->setAccessibleName(t.checkControl()); });
    return new RudderCheck(box, view, readout, this);
}

QToolButton *SetupPage::addTravelBox(QVSlider *left, PageParameter *leftParameter, QVSlider *right,
                                     PageParameter *rightParameter)
{
    QVContainer *box = addBox();
    auto *header = new QHBoxLayout;
    QLabel *caption = textLabel([](const AppLocalizations &t) { return t.servoTravel(); });
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto *reset = new QToolButton;
    reset->setFixedSize(36, 36);
    reset->setIconSize(QSize(22, 22));
    reset->setAutoRaise(true);
    const auto paintIcon = [reset] { reset->setIcon(lineIcon(QStringLiteral("restore"), reset->palette().color(QPalette::WindowText), 22)); };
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

void SetupPage::onMenuStatus(const MenuStatus &status)
{
    if (!m_live || !m_point)
        return;
    const bool own = status.isFor(MenuType::SETUP_MENU, *m_point, m_minLength);
    if (own)
        onLiveData(status);
    m_live->setNoData(!own);
}

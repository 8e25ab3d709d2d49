/*
 * Shows a section's pages one at a time and turns them by button, key or a controller held by the
 * device manager. Every turn goes through changePage(), which tells the old page it was left,
 * builds the new one and schedules its enter call. m_pendingEnter is the shared state to watch:
 * while it is non-zero, the current page has not been entered and must not hear an exit.
 * layoutPages() alone places the pages and the navigation row, both at rest and on each animation
 * step.
 */
#include "shell/widgets/section_pager.h"

#include "shell/widgets/round_button.h"
#include "settings/l10n/localization.h"
#include "ui/kit/qvwidgets.h"
#include "platform/scheduler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QVariantAnimation>

namespace {

// What the device manager holds of a pager: it can move the pager while the
// pager exists.
class PagerController final : public SectionPageController
{
public:
    explicit PagerController(SectionPager *pager) : m_pager(pager) {}
    bool hasPageView() const override { return m_pager && m_pager->isVisible(); }
    void jumpToPage(int index) override
    {
        if (m_pager)
            m_pager->jumpTo(index);
    }

private:
    // The manager owns this controller, so the guarded pointer covers a pager that is destroyed
    // first.
    QPointer<SectionPager> m_pager;
};

} // namespace

SectionPager::SectionPager(QvDevice *device, QList<DevicePageBuilder> pages, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), m_device(device), m_pages(std::move(pages)), m_scheduler(scheduler),
      m_slide(new QVariantAnimation(this)), m_navigation(new QWidget(this))
{
    setObjectName(QStringLiteral("sectionPager"));
    const AppLocalizations &texts = *AppLocalizations::of(this);
    m_back = makeRoundButton(QStringLiteral("chevron_left"), texts.previousPage(), 40, m_navigation);
    m_forward = makeRoundButton(QStringLiteral("chevron_right"), texts.nextPage(), 40, m_navigation);
    m_indicator = new QLabel(m_navigation);
    m_indicator->setObjectName(QStringLiteral("pageIndicator"));
    m_indicator->setTextFormat(Qt::PlainText);
    m_indicator->setAlignment(Qt::AlignCenter);
    m_indicator->setMinimumWidth(60);
    QFont font = m_indicator->font();
    font.setPointSize(font.pointSize() + 2);
    m_indicator->setFont(font);
    auto *row = new QHBoxLayout(m_navigation);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(48);
    row->addWidget(m_back);
    row->addWidget(m_indicator);
    row->addWidget(m_forward);
    connect(m_back, &QPushButton::clicked, this, [this] { goTo(m_currentIndex - 1); });
    connect(m_forward, &QPushButton::clicked, this, [this] { goTo(m_currentIndex + 1); });
    setFocusPolicy(Qt::StrongFocus);
    // The texts are set again on a language change, including the tooltips given to
    // makeRoundButton() above.
    if (auto *l10n = Localization::of(this))
        connect(l10n, &Localization::changed, this, &SectionPager::updateNavigation);

    m_slide->setDuration(slideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this] { layoutPages(); });
    // Reached only when a slide runs to its end. Deleting the old page clears m_leaving by itself,
    // and the last layout puts the new page at offset 0.
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        delete m_leaving;
        layoutPages();
    });

    m_navigation->setVisible(pageCount() >= 2);
    if (!m_pages.isEmpty()) {
        m_page = buildPage(0);
        // The enter call is deferred so that the page hears it after the constructor has returned,
        // not while the pager is half built.
        m_pendingEnter = m_scheduler.callLater(0, this, [this] {
            m_pendingEnter = 0;
            deliver(m_page, true);
        });
    }
    updateNavigation();
    layoutPages();
}

// The exit is delivered here because the child pages still exist; QWidget's destructor deletes
// them afterwards.
SectionPager::~SectionPager()
{
    // A page whose enter is still pending has not been entered: it hears nothing.
    if (m_pendingEnter)
        m_scheduler.cancel(m_pendingEnter);
    else
        deliver(m_page, false);
    // m_manager is null when attachTo() was never called or the manager has already gone.
    if (m_manager)
        m_manager->detachPageController(m_controller);
}

void SectionPager::attachTo(QVDeviceManager &manager)
{
    auto controller = std::make_unique<PagerController>(this);
    // The raw pointer is taken before ownership moves to the manager; it serves only to name the
    // controller when detaching.
    m_controller = controller.get();
    m_manager = &manager;
    manager.attachPageController(std::move(controller));
}

// A missing builder or a null result gives a blank page, so m_page is set after each build. The
// show() call is needed because setParent() hides a widget, and raise() because a new child is
// stacked above the navigation row.
QWidget *SectionPager::buildPage(int index)
{
    const DevicePageBuilder &builder = m_pages.at(index);
    QWidget *page = builder.build ? builder.build(m_device, this) : nullptr;
    if (!page)
        page = new QWidget(this);
    page->setParent(this);
    page->setObjectName(QStringLiteral("page_%1").arg(index));
    page->show();
    m_navigation->raise();
    return page;
}

void SectionPager::goTo(int index)
{
    changePage(index, true);
}

void SectionPager::jumpTo(int index)
{
    changePage(index, false);
}

// Out-of-range indexes are clamped: with three pages, 5 becomes 2, and nothing happens if page 2
// is already current. The empty check must come first, since clamping to an upper bound of -1 is
// undefined.
void SectionPager::changePage(int index, bool animated)
{
    if (m_pages.isEmpty())
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == m_currentIndex)
        return;
    // A page left before its enter call ran hears neither call. Turning from 0 to 1 and at once to
    // 2 gives page 0 an exit and page 2 an enter, while page 1 stays silent.
    if (m_pendingEnter) {
        m_scheduler.cancel(m_pendingEnter);
        m_pendingEnter = 0;
    } else {
        deliver(m_page, false);
    }
    // Stopping a slide midway does not emit finished, so the page still sliding out from the
    // previous turn is deleted here.
    m_slide->stop();
    delete m_leaving;
    m_slideDirection = index > m_currentIndex ? 1 : -1;
    m_currentIndex = index;
    m_leaving = m_page;
    m_page = buildPage(index);
    updateNavigation();
    if (animated) {
        m_slide->start();
    } else {
        delete m_leaving;
    }
    layoutPages();
    m_pendingEnter = m_scheduler.callLater(0, this, [this] {
        m_pendingEnter = 0;
        deliver(m_page, true);
    });
}

// The walk goes on below widgets that are not a PageLifecycle themselves, so a part nested in
// plain containers is still reached.
void SectionPager::deliver(QWidget *page, bool enter)
{
    if (!page)
        return;
    if (auto *lifecycle = dynamic_cast<PageLifecycle *>(page))
        enter ? lifecycle->onPageEnter() : lifecycle->onPageExit();
    for (QObject *child : page->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            deliver(widget, enter);
    }
}

void SectionPager::updateNavigation()
{
    const AppLocalizations &texts = *AppLocalizations::of(this);
    m_indicator->setText(texts.page_of(m_currentIndex + 1, pageCount()));
    m_indicator->setAccessibleName(m_indicator->text());
    m_back->setAccessibleName(texts.previousPage());
    m_back->setToolTip(texts.previousPage());
    m_forward->setAccessibleName(texts.nextPage());
    m_forward->setToolTip(texts.nextPage());
    // A blank of the button's size keeps the indicator in place at either end.
    auto keepSpace = [](QPushButton *button, bool shown) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
        button->setVisible(shown);
    };
    keepSpace(m_back, m_currentIndex > 0);
    keepSpace(m_forward, m_currentIndex < pageCount() - 1);
}

// With 500 of height and several pages, the page gets 430 and the strip 70. The lower bound of 0
// covers a pager shorter than the strip.
QRect SectionPager::pageArea() const
{
    return pageCount() >= 2 ? QRect(0, 0, width(), qMax(0, height() - navStripHeight)) : rect();
}

void SectionPager::layoutPages()
{
    const QRect area = pageArea();
    const bool sliding = m_slide->state() == QAbstractAnimation::Running && m_leaving;
    const double t = sliding ? m_slide->currentValue().toDouble() : 1.0;
    // At width 400 and t = 0.25 going forward, the new page is at x = 300 and the leaving one at
    // -100; going back, the signs flip to -300 and 100.
    const int offset = int((1.0 - t) * area.width()) * m_slideDirection;
    if (m_page)
        m_page->setGeometry(area.translated(offset, 0));
    if (sliding)
        m_leaving->setGeometry(area.translated(offset - area.width() * m_slideDirection, 0));
    const QSize nav = m_navigation->sizeHint();
    // The row is centred with 20 pixels below it; a row 40 tall in a pager 500 tall starts at 440,
    // inside the strip that begins at 430.
    m_navigation->setGeometry((width() - nav.width()) / 2, height() - 20 - nav.height(), nav.width(), nav.height());
    m_navigation->raise();
}

void SectionPager::keyPressEvent(QKeyEvent *event)
{
    // Keys the page itself leaves unused turn the pages.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_PageUp || (ctrl && event->key() == Qt::Key_Left))
        goTo(m_currentIndex - 1);
    else if (event->key() == Qt::Key_PageDown || (ctrl && event->key() == Qt::Key_Right))
        goTo(m_currentIndex + 1);
    else
        QWidget::keyPressEvent(event);
}

// No layout manages the pages, so each resize must place them again, also in the middle of a
// slide.
void SectionPager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

/*
 * Fills the drawer's list from the manager's state: either the pages of the open section, with a
 * back button above, or the main entries with the device's sections. rebuild discards and
 * recreates the rows whenever the manager, the language or the theme changes. Each row carries an
 * action and an index, which activateRow reads before it queues run; run closes the drawer and
 * then calls the manager. What that changes can come back through the manager's changed signal as
 * a new list.
 */
#include "shell/widgets/home_drawer.h"

#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"
#include "settings/l10n/localization.h"
#include "device/qvdevice_manager.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Each item stores its Action and a zero-based index: the page in a page list, the section in the
// main list.
constexpr int kActionRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kIconSize = 22;
// Icons and texts keep this distance from the window's edge.
constexpr int kInset = 16;
// The back button's focus frame keeps this distance.
constexpr int kBackMargin = 4;
} // namespace

HomeDrawerContent::HomeDrawerContent(QVDeviceManager &manager, SectionSource sections, std::function<void()> closeDrawer,
                                     QWidget *parent)
    : QWidget(parent), m_manager(manager), m_sections(std::move(sections)), m_closeDrawer(std::move(closeDrawer))
{
    setObjectName(QStringLiteral("homeDrawer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("drawerBack"));
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(kIconSize, kIconSize));
    // The button centres its icon: sized so that the icon sits at the tiles' inset.
    m_back->setFixedSize(kIconSize + 2 * (kInset - kBackMargin), 48);
    auto *backRow = new QHBoxLayout;
    // The button is 22 + 2 * 12 = 46 wide, so its icon starts 12 from its left edge; with this
    // margin of 4 that makes 16.
    backRow->setContentsMargins(kBackMargin, 0, 0, 0);
    backRow->addWidget(m_back);
    backRow->addStretch();
    layout->addLayout(backRow);
    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(kIconSize, kIconSize));
    m_list->setSpacing(0);
    layout->addWidget(m_list, 1);
    connect(m_back, &QToolButton::clicked, this, [this] {
        // The drawer stays open and shows the sections again.
        QMetaObject::invokeMethod(this, [this] { m_manager.backToMainMenu(); }, Qt::QueuedConnection);
    });
    auto activate = [this](QListWidgetItem *item) { activateRow(m_list->row(item)); };
    connect(m_list, &QListWidget::itemClicked, this, activate);
    connect(m_list, &QListWidget::itemActivated, this, activate);
    connect(&m_manager, &QVDeviceManager::changed, this, &HomeDrawerContent::rebuild);
    if (auto *l10n = Localization::of(this))
        connect(l10n, &Localization::changed, this, &HomeDrawerContent::rebuild);
    onThemeChanged(this, [this] { rebuild(); });
    rebuild();
}

// True only when the manager shows a section with at least two pages; one with a single page
// leaves the main list in place. The index is checked against the list just fetched, and rebuild
// relies on a true result meaning a device and a valid index.
bool HomeDrawerContent::pageListMode() const
{
    const QvDevice *device = m_manager.device();
    if (!device || m_manager.paneMode() != LinkPaneMode::section)
        return false;
    const QList<PageSection> sections = m_sections(*device);
    const int index = m_manager.sectionIndex();
    return index >= 0 && index < sections.size() && sections.at(index).pages.size() >= 2;
}

void HomeDrawerContent::addRow(const QString &icon, const QString &text, Action action, int index, bool enabled)
{
    auto *item = new QListWidgetItem(text, m_list);
    // A row whose icon name is empty or has no SVG file shows its text alone.
    if (!icon.isEmpty() && QFile::exists(assetPath(QStringLiteral("icons/%1.svg").arg(icon))))
        item->setIcon(lineIcon(icon, currentTheme(this).icon));
    item->setData(kActionRole, int(action));
    item->setData(kIndexRole, index);
    item->setData(Qt::AccessibleTextRole, text);
    item->setSizeHint(QSize(0, 48));
    // activateRow tests this flag, so a disabled row can be seen but starts nothing.
    if (!enabled)
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
}

void HomeDrawerContent::addDivider()
{
    auto *item = new QListWidgetItem(m_list);
    // Without flags the row can be neither selected nor activated.
    item->setFlags(Qt::NoItemFlags);
    item->setData(kActionRole, int(Action::None));
    item->setSizeHint(QSize(0, 32));
    auto *line = new QFrame(m_list);
    line->setFrameShape(QFrame::HLine);
    m_list->setItemWidget(item, line);
}

void HomeDrawerContent::rebuild()
{
    const AppLocalizations &texts = *AppLocalizations::of(this);
    m_list->clear();
    m_back->setIcon(lineIcon(QStringLiteral("arrow_back"), currentTheme(this).icon));
    m_back->setToolTip(texts.back());
    m_back->setAccessibleName(texts.back());
    const bool pages = pageListMode();
    m_back->setVisible(pages);
    QvDevice *device = m_manager.device();
    if (pages) {
        // pageListMode has already ruled out a null device and an index out of range. The section
        // is copied, so it does not depend on how long the list from m_sections lives.
        const PageSection section = m_sections(*device).at(m_manager.sectionIndex());
        for (int k = 0; k < section.pages.size(); ++k) {
            const DevicePageBuilder &builder = section.pages.at(k);
            // A page without a title, or with an empty one, is numbered from 1: the third, k = 2,
            // uses drawer_page(3).
            const QString title = builder.title ? builder.title(texts) : QString();
            addRow(QString(), title.isEmpty() ? texts.drawer_page(k + 1) : title, Action::Page, k);
        }
        m_list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid %1; padding: 0px %2px; }")
                                  .arg(currentTheme(this).divider.name(QColor::HexArgb))
                                  .arg(kInset));
        return;
    }
    // Without a border the item's padding would be ignored, and the icons drawn at the edge.
    m_list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 0px %1px; border: none; }").arg(kInset));
    addRow(QStringLiteral("home"), texts.deviceInfo(), Action::DeviceInfo, 0);
    // Without a device the list has just two rows, device info and settings, and no divider.
    if (device) {
        const QList<PageSection> sections = m_sections(*device);
        for (int i = 0; i < sections.size(); ++i) {
            const PageSection &section = sections.at(i);
            const QString title = section.localizedTitle ? section.localizedTitle(texts) : section.title;
            addRow(section.icon, title, Action::Section, i, section.enabled);
        }
        addDivider();
    }
    addRow(QStringLiteral("settings"), texts.settings(), Action::Settings, 0);
}

// A divider counts as a row with an empty text, so positions match those of the list.
QStringList HomeDrawerContent::rowTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_list->count(); ++i)
        texts.append(m_list->item(i)->text());
    return texts;
}

void HomeDrawerContent::activateRow(int row)
{
    QListWidgetItem *item = m_list->item(row);
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    // Read out now and captured by value, because a rebuild may delete the item before the queued
    // call runs.
    const auto action = Action(item->data(kActionRole).toInt());
    const int index = item->data(kIndexRole).toInt();
    // The list is rebuilt by what the action changes: act once the click is done.
    QMetaObject::invokeMethod(this, [this, action, index] { run(action, index); }, Qt::QueuedConnection);
}

void HomeDrawerContent::run(Action action, int index)
{
    if (action == Action::None)
        return;
    // Closed before the manager acts, whatever the action; an empty callback is allowed.
    if (m_closeDrawer)
        m_closeDrawer();
    switch (action) {
    case Action::DeviceInfo:
        m_manager.backToMainMenu();
        break;
    case Action::Section:
        m_manager.openSection(index);
        break;
    case Action::Settings:
        m_manager.openSettings();
        break;
    case Action::Page:
        // The call was queued, so the controller or its page view may be gone by now; the jump is
        // then dropped.
        if (SectionPageController *controller = m_manager.pageController(); controller && controller->hasPageView())
            controller->jumpToPage(index);
        break;
    case Action::None:
        break;
    }
}

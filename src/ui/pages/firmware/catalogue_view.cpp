/*
 * Shows the firmware entries as cards below a filter card and reports clicks as signals. The
 * caller keeps the entries and the selection and passes them to showEntries(), which rebuilds the
 * rows from scratch. The filter card is rebuilt by retranslate() instead, and its checkboxes write
 * straight into the shared filter before filterChanged goes out. The constructor calls both
 * methods, so the view starts complete, with an empty list.
 */
#include "ui/pages/firmware/catalogue_view.h"

#include "settings/l10n/app_localizations.h"
#include "ui/kit/entry_card.h"
#include "ui/kit/icons.h"
#include "ui/kit/qvwidgets.h"
#include "ui/pages/firmware/filter_card.h"
#include "ui/pages/firmware/view_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CatalogueView::CatalogueView(FirmwareFilterStrategy &filter, QWidget *parent)
    : QWidget(parent)
    , m_filter(filter)
    , m_heading(firmwareViewHeading(this))
    , m_account(new QPushButton(this))
    , m_filterSlot(new QVBoxLayout)
    , m_empty(new QLabel(this))
    , m_rows(new QWidget(this))
    , m_install(firmwareInstallButton(this))
{
    setObjectName(QStringLiteral("catalogueView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    m_account->setObjectName(QStringLiteral("accountSettings"));
    top->addWidget(m_heading, 1);
    top->addWidget(m_account);
    layout->addLayout(top);
    // Holds the place between the top row and the list, so that each new filter card lands where
    // the old one was.
    layout->addLayout(m_filterSlot);
    m_empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_empty, 1);
    m_rows->setObjectName(QStringLiteral("catalogueList"));
    // Becomes the layout of m_rows, which showEntries() fetches back and casts to QVBoxLayout.
    new QVBoxLayout(m_rows);
    layout->addWidget(m_rows, 1);
    layout->addWidget(m_install, 0, Qt::AlignRight);
    connect(m_account, &QPushButton::clicked, this, &CatalogueView::accountRequested);
    connect(m_install, &QPushButton::clicked, this, &CatalogueView::installRequested);
    setIcons();
    showEntries({}, {}, std::nullopt);
    retranslate(textsFor(this));
}

void CatalogueView::showEntries(const QList<QVFirmware> &entries, const QList<int> &shown, std::optional<int> selected)
{
    QLayout *list = m_rows->layout();
    clearLayout(list);
    // Remembered because retranslate() has to pick the right text again without seeing the
    // entries.
    m_noEntries = entries.isEmpty();
    nameEmptyList(textsFor(this));
    m_empty->setVisible(shown.isEmpty());
    m_rows->setVisible(!shown.isEmpty());
    // The numbers are positions in entries, not rows, and must lie within it. With shown as 2, 0
    // the first card is entry 2, and a click on it emits entryChosen(2); selected is compared in
    // the same numbering. Without a selection no card matches.
    for (int position : shown) {
        const QVFirmware &entry = entries.at(position);
        auto *created = new QLabel(entry.created.value_or(QString()));
        list->addWidget(entryCard(selected == position, FirmwareCatalogue::rowTitle(m_filter, entry),
                                  m_filter.decodeFeatures(entry.features.value_or(0)), created,
                                  [this, position] { Q_EMIT entryChosen(position); }));
    }
    // Takes up the spare height, so that a few cards stay together at the top.
    static_cast<QVBoxLayout *>(list)->addStretch();
}

void CatalogueView::setButtons(bool canInstall, bool canOpenAccount)
{
    m_install->setEnabled(canInstall);
    m_account->setEnabled(canOpenAccount);
}

void CatalogueView::retranslate(const AppLocalizations &t)
{
    m_heading->setText(t.fwAvailableUpdates());
    m_account->setText(t.accountSettings());
    m_account->setAccessibleName(t.accountSettings());
    nameEmptyList(t);
    nameInstallButton(m_install, t);
    // The filter card carries texts of its own. The old one goes at once
    // from view; it is deleted when the event loop comes round.
    if (m_filterCard) {
        m_filterCard->hide();
        m_filterCard->deleteLater();
    }
    // The new card reads its check marks from m_filter, so the pilot's choice survives a change of
    // language.
    m_filterCard = buildFilterUI(m_filter, t, [this] { Q_EMIT filterChanged(); });
    m_filterSlot->addWidget(m_filterCard);
}

void CatalogueView::nameEmptyList(const AppLocalizations &t)
{
    // An empty catalogue and a filter that lets nothing through get different texts.
    m_empty->setText(m_noEntries ? t.fwNoUpdates() : t.fwNoMatchingUpdates());
}

void CatalogueView::setIcons()
{
    // The icon is drawn in a colour of the current palette, so changeEvent() has to draw it again
    // when the palette changes.
    m_account->setIcon(lineIcon(QStringLiteral("settings"), palette().color(QPalette::ButtonText)));
    drawInstallIcon(m_install);
}

void CatalogueView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        setIcons();
}

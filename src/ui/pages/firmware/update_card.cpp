/*
 * Shows the progress of an installation on a card centred over a veil. showProgress() stores what
 * it is given, sets the bar, percentage and notes, and leaves the translated texts to
 * retranslate(). That method reads only the stored progress, so it can run again on a language or
 * parent change without the caller's help.
 */
#include "ui/pages/firmware/update_card.h"

#include "settings/l10n/app_localizations.h"
#include "ui/kit/qvwidgets.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

UpdateCard::UpdateCard(QWidget *parent)
    : Veil(Veil::Shade::Dark, false, parent)
    , m_card(new QFrame(this))
    , m_heading(new QLabel(m_card))
    , m_facts(new QLabel(m_card))
    , m_notes(new QLabel(m_card))
    , m_step(new QLabel(m_card))
    , m_bar(new QProgressBar(m_card))
    , m_percent(new QLabel(m_card))
{
    setObjectName(QStringLiteral("updateVeil"));
    auto *centre = new QVBoxLayout(this);
    centre->addWidget(m_card, 0, Qt::AlignCenter);
    m_card->setObjectName(QStringLiteral("updateCard"));
    m_card->setAutoFillBackground(true);
    m_card->setFrameShape(QFrame::StyledPanel);
    m_card->setMaximumWidth(420);
    m_card->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(8);
    QFont headingFont = m_heading->font();
    headingFont.setPixelSize(17);
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    m_heading->setWordWrap(true);
    m_heading->setAlignment(Qt::AlignCenter);
    m_facts->setAlignment(Qt::AlignCenter);
    m_notes->setWordWrap(true);
    QFont small = m_notes->font();
    small.setPixelSize(11);
    m_notes->setFont(small);
    m_step->setAlignment(Qt::AlignCenter);
    m_step->setWordWrap(true);
    // The bar counts in thousandths, so it moves in finer steps than the whole percents of the
    // label.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_percent->setAlignment(Qt::AlignCenter);
    for (QWidget *w : std::initializer_list<QWidget *>{m_heading, m_facts, m_notes, m_step, m_bar, m_percent})
        layout->addWidget(w);
    // Nothing has been stored yet, so this hides the facts and shows the waiting text as the step.
    retranslate();
}

void UpdateCard::showProgress(const UpdateProgress &progress)
{
    // Stored before retranslate() is called below, which takes the facts and the step from here.
    m_progress = progress;
    // A fraction outside 0 to 1 is held at the nearer end: 1.2 shows 1000 on the bar and 100 %,
    // while 0.456 shows 456 and 46 %.
    const double fraction = std::clamp(progress.fraction, 0.0, 1.0);
    m_bar->setValue(int(std::lround(fraction * 1000)));
    m_percent->setText(QString::number(std::lround(fraction * 100)) + QStringLiteral(" %"));
    m_notes->setText(progress.notes.value_or(QString()));
    m_notes->setVisible(progress.notes && !progress.notes->isEmpty());
    retranslate();
    cover(true);
}

void UpdateCard::changeEvent(QEvent *event)
{
    Veil::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        retranslate();
}

void UpdateCard::retranslate()
{
    const AppLocalizations &t = textsFor(this);
    m_heading->setText(t.fwUpdateInProgress());
    // Each fact present gets its own line; with none the label is hidden and takes no room in the
    // layout.
    QStringList facts;
    if (m_progress.targetHardware)
        facts << t.fw_target_hw(*m_progress.targetHardware);
    if (m_progress.version)
        facts << t.fw_target_fw(*m_progress.version);
    if (m_progress.dataVersion)
        facts << t.fw_target_data(*m_progress.dataVersion);
    m_facts->setText(facts.join(QLatin1Char('\n')));
    m_facts->setVisible(!facts.isEmpty());
    // A step appears as the caller worded it, so a language change rewords only the waiting text
    // until the next showProgress().
    m_step->setText(m_progress.step.isEmpty() ? t.fwPleaseWait() : m_progress.step);
    m_bar->setAccessibleName(t.fwUpdateProgress());
}

/*
 * Builds one selectable list row and empties the layouts that hold such rows. The card owns its
 * button and labels, and a click only runs the given callback.
 */
#include "ui/kit/entry_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

QFrame *entryCard(bool selected, const QString &title, const QString &detail, QWidget *right,
                  std::function<void()> choose)
{
    auto *card = new QFrame;
    card->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(card);
    auto *radio = new QRadioButton(card);
    // Which card is selected is the caller's to decide: a click toggles just this button and no
    // sibling.
    radio->setAutoExclusive(false);
    radio->setChecked(selected);
    radio->setAccessibleName(title);
    QObject::connect(radio, &QRadioButton::clicked, card, [choose = std::move(choose)] { choose(); });
    row->addWidget(radio);
    auto *texts = new QVBoxLayout;
    auto *name = new QLabel(title, card);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setWordWrap(true);
    texts->addWidget(name);
    if (!detail.isEmpty()) {
        auto *line = new QLabel(detail, card);
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);
    if (right)
        row->addWidget(right);
    return card;
}

void clearLayout(QLayout *layout)
{
    // takeAt gives null once the layout is empty. The layout lets go of a taken item, so the item
    // is deleted here.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

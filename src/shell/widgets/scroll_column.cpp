/*
 * Nests a resizable scroll area in a widget and returns the layout that callers fill.
 */
#include "shell/widgets/scroll_column.h"

#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout *makeScrollColumn(QWidget *owner, QWidget **body)
{
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(owner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *inner = new QWidget(scroll);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 16);
    // The scroll area takes ownership of inner, whose layout must already be set here.
    scroll->setWidget(inner);
    if (body)
        *body = inner;
    return column;
}

#pragma once

#include <QString>

#include <functional>

class QFrame;
class QLayout;
class QWidget;

// A list entry: a round selection button, a title with a line below it and,
// at the right, right (a date, a remove button) when given. choose runs when
// the button is clicked.
QFrame *entryCard(bool selected, const QString &title, const QString &detail, QWidget *right,
                  std::function<void()> choose);

// Empties layout; its widgets are hidden at once and deleted when the event
// loop comes round (one of them may be running the click that rebuilds it).
void clearLayout(QLayout *layout);

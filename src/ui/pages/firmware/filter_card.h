#pragma once

#include <functional>

class AppLocalizations;
class FirmwareFilterStrategy;
class QWidget;

// The feature filter card of the firmware list: the heading "Feature filter:"
// and one checkbox per feature of the strategy, in its screen order, in a row
// that wraps. A click on a checkbox or on its label stores the flag in the
// strategy and then calls onChanged. The strategy must outlive the card.
QWidget *buildFilterUI(FirmwareFilterStrategy &strategy, const AppLocalizations &texts,
                       std::function<void()> onChanged, QWidget *parent = nullptr);

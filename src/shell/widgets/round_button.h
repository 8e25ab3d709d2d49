#pragma once

#include <QPushButton>

// A raised circular icon button in the primary colour.
QPushButton *makeRoundButton(const QString &icon, const QString &accessibleName, int diameter,
                             QWidget *parent);

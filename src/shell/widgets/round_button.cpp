/*
 * Builds an icon-only push button that a style sheet draws as a filled circle, with its name given
 * as both tooltip and accessible name.
 */
#include "shell/widgets/round_button.h"

#include "settings/theme_colors.h"
#include "ui/kit/icons.h"

QPushButton *makeRoundButton(const QString &icon, const QString &accessibleName, int diameter, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setIcon(lineIcon(icon, ThemeColors::lightOnPrimary, 28));
    button->setIconSize(QSize(28, 28));
    button->setFixedSize(diameter, diameter);
    button->setToolTip(accessibleName);
    button->setAccessibleName(accessibleName);
    button->setCursor(Qt::PointingHandCursor);
    // Half the fixed size as radius makes the square a circle: a diameter of 40 gives 20px. The
    // focus border replaces the missing native focus frame.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }"
                                         "QPushButton:focus { border: 2px solid %3; }")
                              .arg(ThemeColors::primary.name())
                              .arg(diameter / 2)
                              .arg(ThemeColors::lightBlue.name()));
    return button;
}

#include "ui/pages/firmware/view_parts.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme.h"
#include "ui/kit/icons.h"

#include <QLabel>
#include <QPushButton>

QLabel *firmwareViewHeading(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(17);
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QPushButton *firmwareInstallButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("install"));
    button->setMinimumHeight(34);
    return button;
}

void nameInstallButton(QPushButton *button, const AppLocalizations &t)
{
    button->setText(t.fwInstall());
    button->setAccessibleName(t.fwInstall());
}

void drawInstallIcon(QPushButton *button)
{
    // The style sheet colours the button's text, and may not have styled it
    // again yet when the theme changes: the colour comes from the theme.
    button->setIcon(lineIcon(QStringLiteral("system_update"), currentTheme(button).onPrimary));
}

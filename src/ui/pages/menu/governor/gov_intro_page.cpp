/*
 * Lets the user choose the governor type from three pictures in a single box, between an
 * introduction and a help entry.
 */
#include "ui/pages/menu/governor/gov_intro_page.h"

#include "settings/l10n/app_localizations.h"

#include <QLabel>

QString GovIntroPage::title(const AppLocalizations &texts)
{
    return texts.govIntroTitle();
}

GovIntroPage::GovIntroPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &GovIntroPage::title, parent)
{
    addIntro(&AppLocalizations::govIntroText);
    GridPickerLayout picker;
    picker.content = QSize(400, 200);
    picker.maxTileWidth = 150;
    picker.aspect = 0.8;
    picker.pictureHeight = 90;
    picker.captionLines = 2;
    // The choice is bound to the same parameter that GovTestPage reads, where the value 0 disables
    // the two rpm tests. The title goes in as a function of the texts, so it is not tied to one
    // language.
    m_type = pictureChoice(Param::governorType, 0,
                           {{QStringLiteral("vnplus/gov/No_Gov_3D.png"), QStringLiteral("vnplus/gov/Governormenu_A_eHeli1.png"),
                             QStringLiteral("vnplus/gov/Governormenu_A_nitroHeli1.png")},
                            QSize(240, 120),
                            picker,
                            &GovIntroPage::title});
    addBox()->addWidget(m_type);
    setHelp(&AppLocalizations::govIntroHelp, QStringLiteral("Governor"));
}

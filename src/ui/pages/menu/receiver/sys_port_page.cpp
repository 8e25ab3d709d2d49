#include "ui/pages/menu/receiver/sys_port_page.h"

#include "settings/l10n/app_localizations.h"

#include <QLabel>

QString RXSysportPage::title(const AppLocalizations &texts)
{
    return texts.rxSysportTitle();
}

QList<ProtocolWordPage::Protocol> RXSysportPage::protocols()
{
    // The installation pictures of the setup wizard stand for the protocols.
    return {
        {0, QStringLiteral("vnplus/setup/hor_front.png"), &AppLocalizations::rxSysportStandard},
        {1, QStringLiteral("vnplus/setup/vert_front.png"), &AppLocalizations::rxSysportSpektrum},
        {2, QStringLiteral("vnplus/setup/hor_inv_front.png"), &AppLocalizations::rxSysportFrsky},
        {3, QStringLiteral("vnplus/setup/vert_inv_front.png"), &AppLocalizations::rxSysportHott},
        {4, QStringLiteral("vnplus/setup/hor_rear.png"), &AppLocalizations::rxSysportCrsf},
    };
}

RXSysportPage::RXSysportPage(QvDevice *device, QWidget *parent)
    : ProtocolWordPage(device, &RXSysportPage::title, parent)
{
    // The point is entered on creation as well as each time the page shows.
    enterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_L);
    enterMenuPointWhenShown(MenuType::RECEIVER_MENU, MenuPoint::POINT_L);
    addIntro(&AppLocalizations::rxSysportIntro)->setAlignment(Qt::AlignJustify);
    addProtocolBox(8, protocols(), &RXSysportPage::title, GridPickerLayout{}, QSize(250, 90), 0);
    // The point's reports mean nothing here; holding the slot keeps them
    // from an earlier page's listener. The base clears it only while this
    // page still owns it.
    listenToMenuStatus();
    setHelp(&AppLocalizations::rxSysportHelp, QStringLiteral("Radio_Setup"));
}

RXSysportPage::~RXSysportPage()
{
    releaseHelp();
}

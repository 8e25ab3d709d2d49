#pragma once

#include "device/parameters/parameter_defs.h"
#include "ui/kit/device_page.h"

#include <QList>

#include <optional>
#include <utility>

// The base of the menu pages (Parameter, Governor, Rescue and RC System
// sections): a device page with its title and introduction, its boxes of
// global parameters, its bank blocks and its help panel. A page that needs
// the device in a menu point holds it there while it is the visible page.
//
//   MyPage(QvDevice *device, QWidget *parent) : MenuPage(device, &MyPage::title, parent)
//   {
//       addIntro(&AppLocalizations::myIntro);
//       addSliderBox({Param::deadzone});
//       addBankSliders({Param::speed, Param::pitchBoost});
//       setHelp(&AppLocalizations::myHelp, QStringLiteral("Manual_page"));
//   }
class MenuPage : public DevicePage
{
    Q_OBJECT

public:
    MenuPage(QvDevice *device, PageText title, QWidget *parent);

    QString pageTitle(const AppLocalizations &texts) const override { return m_title(texts); }
    void onPageEnter() override;
    void onPageExit() override;

protected:
    // The introduction below the title.
    QLabel *addIntro(PageText text);
    // A box of one slider per global parameter.
    QVContainer *addSliderBox(const QList<Param> &parameters);
    // The bank blocks, each with one slider per bank parameter.
    void addBankSliders(const QList<Param> &parameters);
    // Enters the menu point each time the page becomes visible and leaves the
    // device's menus each time it stops being visible.
    void holdMenuPoint(MenuType type, MenuPoint point);
    // Enters the menu point each time the page becomes visible and stays
    // there when it stops being visible (the receiver pages).
    void enterMenuPointWhenShown(MenuType type, MenuPoint point);

private:
    PageText m_title;
    std::optional<std::pair<MenuType, MenuPoint>> m_menuPoint;
    bool m_leaveMenuOnExit = true;
};

#include "ui/pages/menu/menu_page.h"

#include <QLabel>
#include <QVBoxLayout>

MenuPage::MenuPage(QvDevice *device, PageText title, QWidget *parent)
    : DevicePage(device, parent)
    , m_title(std::move(title))
{
}

void MenuPage::onPageEnter()
{
    if (m_menuPoint)
        enterMenu(m_menuPoint->first, m_menuPoint->second);
}

void MenuPage::onPageExit()
{
    if (m_menuPoint && m_leaveMenuOnExit)
        enterMenu(MenuType::NO_MENU, MenuPoint::POINT_A);
}

QLabel *MenuPage::addIntro(PageText text)
{
    QLabel *intro = textLabel(std::move(text));
    column()->addWidget(intro);
    return intro;
}

QVContainer *MenuPage::addSliderBox(const QList<Param> &parameters)
{
    QVContainer *box = addBox();
    for (Param name : parameters)
        box->addWidget(editor(name));
    return box;
}

void MenuPage::addBankSliders(const QList<Param> &parameters)
{
    addBankBlocks([this, parameters](QVContainer *box, int bank) {
        for (Param name : parameters)
            box->addWidget(editor(name, bank));
    });
}

void MenuPage::holdMenuPoint(MenuType type, MenuPoint point)
{
    m_menuPoint = std::make_pair(type, point);
}

void MenuPage::enterMenuPointWhenShown(MenuType type, MenuPoint point)
{
    holdMenuPoint(type, point);
    m_leaveMenuOnExit = false;
}

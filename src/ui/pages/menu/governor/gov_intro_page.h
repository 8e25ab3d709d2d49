#pragma once

#include "ui/pages/menu/menu_page.h"

// The governor type: off, electric or nitro helicopter, chosen by picture.
class GovIntroPage : public MenuPage
{
    Q_OBJECT

public:
    GovIntroPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);

    PictureChoice *typeChoice() const { return m_type; }

private:
    PictureChoice *m_type;
};

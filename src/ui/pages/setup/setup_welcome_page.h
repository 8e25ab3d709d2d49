#pragma once

#include "ui/pages/setup/setup_page.h"

// The first page of the setup wizard: a picture, how the wizard works, and
// its help. It opens no step of the device's menu: showing it sends nothing.
class SetupWelcomePage : public SetupPage
{
    Q_OBJECT

public:
    SetupWelcomePage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }
};

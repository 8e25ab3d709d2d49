#pragma once

#include "ui/pages/menu/menu_page.h"

class QLabel;

// Tail gyro parameters: the main rotor's direction of rotation with its
// picture, and per bank the rudder consistency, pitch feedforward and cyclic
// feedforward of the tail gyro.
class ParameterTailPage : public MenuPage
{
    Q_OBJECT

public:
    ParameterTailPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);

    // The picture's asset for a rotor direction value.
    static QString rotorPicture(int direction);
    QLabel *picture() const { return m_picture; }

private:
    void showDirection(int direction);

    QLabel *m_picture = nullptr;
};

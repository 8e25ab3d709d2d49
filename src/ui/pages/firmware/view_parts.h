#pragma once

class AppLocalizations;
class QLabel;
class QPushButton;
class QWidget;

// The parts both views of the firmware page are made of.
QLabel *firmwareViewHeading(QWidget *parent);
QPushButton *firmwareInstallButton(QWidget *parent);
// The Install button's words, and its icon in the colour of its text.
void nameInstallButton(QPushButton *button, const AppLocalizations &t);
void drawInstallIcon(QPushButton *button);

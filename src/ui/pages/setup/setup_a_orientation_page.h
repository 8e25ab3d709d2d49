#pragma once

#include "ui/kit/grid_picker_dialog.h"
#include "ui/pages/setup/setup_page.h"

#include <QPointer>

class FramedPicture;
class QPushButton;

// Step A: how the controller sits in the helicopter, one of eight
// orientations (parameter 1000, its value the row of the table). The page
// shows the current one as a picture and as the caption of a button that
// opens the picture choice; a new choice is written at once.
//
// The larger models mark the controller's reference by its button, the
// small one by its LED; each has its own pictures.
class SetupAOrientationPage : public SetupPage
{
    Q_OBJECT

public:
    enum class Model { standard, small };

    SetupAOrientationPage(QvDevice *device, QWidget *parent, Model model = Model::standard);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    // The eight orientations in table order, in the current language.
    static QList<GridPickerChoice> orientations(Model model, const AppLocalizations &texts);

    int shownOrientation() const;
    FramedPicture *picture() const { return m_picture; }
    QPushButton *chooseButton() const { return m_choose; }
    // The open picker; nullptr when none is open.
    GridPickerDialog *picker() const { return m_picker; }

    void openPicker();

private:
    void showOrientation();

    Model m_model;
    PageParameter *m_orientation;
    FramedPicture *m_picture;
    QPushButton *m_choose;
    QPointer<GridPickerDialog> m_picker;
};

// The small model's step A: its own pictures, "LED" for the reference mark.
class SetupAOrientationSmallPage : public SetupAOrientationPage
{
    Q_OBJECT

public:
    SetupAOrientationSmallPage(QvDevice *device, QWidget *parent)
        : SetupAOrientationPage(device, parent, Model::small)
    {
    }
};

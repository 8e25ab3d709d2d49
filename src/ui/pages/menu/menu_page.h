#pragma once

#include "device/parameters/parameter_defs.h"
#include "ui/kit/device_page.h"
#include "ui/kit/grid_picker_dialog.h"

#include <QList>
#include <QPointer>
#include <QStringList>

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
class FramedPicture;
class QPushButton;

// A parameter chosen by its picture: the picture of the shown value above a
// button with the value's text; the button opens a picker of every option's
// picture and writes the pick when it differs from the shown value. A value
// without an option (the device's range may be wider than the options) is
// shown as its number without a picture; the picker then highlights no tile.
class PictureChoice : public QWidget
{
    Q_OBJECT

public:
    struct Look {
        QStringList assets;      // per option, in option order (below assets/)
        QSize pictureBox;        // the picture's white box
        GridPickerLayout picker; // the picker's tiles
        PageText title;          // the picker's title and the button's name
    };

    PictureChoice(PageParameter *parameter, const ParameterDef &def, Look look, QWidget *parent = nullptr);

    // The picker, opened over the page; it goes when it closes.
    GridPickerDialog *openPicker();
    QPushButton *button() const { return m_button; }
    FramedPicture *picture() const { return m_picture; }
    // The open picker, while it is open.
    GridPickerDialog *picker() const { return m_picker; }

    void retranslate(const AppLocalizations &texts, const QString &namePrefix = {});

private:
    void show(int value);
    // The option index of a value; none without an option.
    std::optional<int> optionOf(int value) const;

    PageParameter *m_parameter;
    const ParameterDef &m_def;
    Look m_look;
    FramedPicture *m_picture;
    QPushButton *m_button;
    QPointer<GridPickerDialog> m_picker;
    QString m_namePrefix;
    // The page's text set, given with every language change.
    const AppLocalizations *m_texts = nullptr;
};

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
    // The bank blocks, each with several boxes of sliders, one below the other.
    void addBankSliderBoxes(const QList<QList<Param>> &boxes);
    // Enters the menu point each time the page becomes visible and leaves the
    // device's menus each time it stops being visible.
    void holdMenuPoint(MenuType type, MenuPoint point);
    // A parameter chosen by its picture (of bank 0 to 2 for a bank parameter);
    // in a bank block its button's name starts with the bank's title.
    PictureChoice *pictureChoice(Param name, int bank, PictureChoice::Look look);
    // Enters the menu point each time the page becomes visible and stays
    // there when it stops being visible (the receiver pages).
    void enterMenuPointWhenShown(MenuType type, MenuPoint point);
    // A button whose text, which a screen reader reads as its name, follows
    // the language.
    QPushButton *textButton(PageText text);
    // The line icon of a filled button (a scan's Start, Save) in the colour
    // the theme gives such a button's text, drawn again when the theme
    // changes.
    void setFilledIcon(QPushButton *button, const QString &icon);

private:
    // A scan the page runs fills and empties its listener slot.
    friend class ScanSession;

    PageText m_title;
    std::optional<std::pair<MenuType, MenuPoint>> m_menuPoint;
    bool m_leaveMenuOnExit = true;
};

#pragma once

#include "ui/kit/grid_picker_dialog.h"
#include "ui/pages/menu/menu_page.h"

#include <QList>
#include <QPointer>

class FramedPicture;
class QPushButton;

// A page that chooses one byte of the SYS port and telemetry word (5000):
// the SYS port page the high byte, the telemetry input page the low byte.
// A box shows the chosen protocol's picture and a button with its label;
// the button opens a picker of picture tiles. A new choice is shown at once
// and writes the whole word with the other byte as the device last
// confirmed it; a refused write returns the box to the device's protocol
// and tells the user. In demo mode the word changes in the application only,
// as the sliders' values do. The box follows the word whoever changes it (the
// other page, a reload after a receiver scan).
class ProtocolWordPage : public MenuPage
{
    Q_OBJECT

public:
    struct Protocol {
        int value;  // the byte
        QString asset;
        PageText label;
    };

    // The byte on screen, and the protocol shown for it (the first one when
    // no protocol has that value).
    int shownByte() const { return m_byte; }
    int shownProtocol() const;
    QPushButton *protocolButton() const { return m_button; }
    // The open picker, if any.
    GridPickerDialog *openPicker() const { return m_picker; }

    void openGridPicker();
    // What OK in the picker does with a protocol value.
    void chooseProtocol(int value);

protected:
    ProtocolWordPage(QvDevice *device, PageText title, QWidget *parent);

    // The box; shift 8 for the high byte, 0 for the low one. pictureFrame
    // and pictureBox shape the picture's white area.
    QVContainer *addProtocolBox(int shift, QList<Protocol> protocols, PageText pickerTitle, GridPickerLayout layout,
                                QSize pictureBox, double frameWidth);

private:
    QCoro::Task<> writeByte(int value);
    int deviceByte() const;
    void showByte(int byte);

    int m_shift = 0;
    int m_byte = 0;
    QList<Protocol> m_protocols;
    PageText m_pickerTitle;
    GridPickerLayout m_layout;
    FramedPicture *m_picture = nullptr;
    QPushButton *m_button = nullptr;
    QPointer<GridPickerDialog> m_picker;
};

#pragma once

#include <QHash>
#include <QIcon>
#include <QWidget>

class QTimeLine;
class QToolButton;

// The two link buttons, BLE first. An active link shows its filled icon in
// its colour at the blink opacity it is handed; an inactive one is drawn at
// full opacity whatever it is handed.
class ConnectionRow : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectionRow(QWidget *parent = nullptr);

    void setLinks(bool bleActive, bool serialActive, double bleOpacity, double serialOpacity);

    QToolButton *bleButton() const { return m_ble.button; }
    QToolButton *serialButton() const { return m_serial.button; }
    // The opacity each icon is fading to (or shows).
    double shownBleOpacity() const { return m_ble.target; }
    double shownSerialOpacity() const { return m_serial.target; }
    // The opacity each icon is drawn at right now.
    double drawnBleOpacity() const { return m_ble.drawn; }
    double drawnSerialOpacity() const { return m_serial.drawn; }

    static constexpr int fadeMs = 280;
    static constexpr int fadeSteps = 2;

Q_SIGNALS:
    void bleClicked();
    void serialClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    // One link button and its fade. The faded icons are drawn once per
    // opacity and kept: the blink runs for as long as a link is up, and
    // drawing a whole button through an opacity effect every step cost more
    // than everything else the idle application does.
    struct LinkIcon {
        QToolButton *button = nullptr;
        QIcon full;
        QHash<int, QIcon> faded; // by opacity in hundredths
        QTimeLine *fade = nullptr;
        double from = 1.0;
        double target = 1.0;
        double drawn = 1.0;
    };

    void restyle();
    void setUpLink(LinkIcon &link, const char *objectName);
    void fadeTo(LinkIcon &link, double opacity);
    void draw(LinkIcon &link, double opacity, bool force = false);

    LinkIcon m_ble;
    LinkIcon m_serial;
    bool m_bleActive = false;
    bool m_serialActive = false;
};

// The card in the primary colour that holds a ConnectionRow; *row receives it.
QWidget *makeConnectionCard(QWidget *parent, ConnectionRow **row);

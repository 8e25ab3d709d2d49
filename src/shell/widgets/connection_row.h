#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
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

    QToolButton *bleButton() const { return m_ble; }
    QToolButton *serialButton() const { return m_serial; }
    // The opacity each icon is fading to (or shows).
    double shownBleOpacity() const { return m_bleTarget; }
    double shownSerialOpacity() const { return m_serialTarget; }

    static constexpr int fadeMs = 280;
    static constexpr int fadeSteps = 3;

Q_SIGNALS:
    void bleClicked();
    void serialClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    void fadeTo(QGraphicsOpacityEffect *effect, double &target, double opacity);

    QToolButton *m_ble;
    QToolButton *m_serial;
    QGraphicsOpacityEffect *m_bleEffect;
    QGraphicsOpacityEffect *m_serialEffect;
    bool m_bleActive = false;
    bool m_serialActive = false;
    double m_bleTarget = 1.0;
    double m_serialTarget = 1.0;
};

// The card in the primary colour that holds a ConnectionRow; *row receives it.
QWidget *makeConnectionCard(QWidget *parent, ConnectionRow **row);

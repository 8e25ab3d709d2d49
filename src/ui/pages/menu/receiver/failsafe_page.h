#pragma once

#include "ui/pages/menu/menu_page.h"

class QPushButton;
class ScanPanel;

// The throttle stick of the capture: a vertical track with a knob at the
// captured value (0 on the centre line, 1900 and more at the top, -1900 and
// less at the bottom).
class ThrottleStickView : public QWidget
{
    Q_OBJECT

public:
    explicit ThrottleStickView(QWidget *parent = nullptr);
    void setValue(int value);
    // The knob's top edge, from the track's top.
    double knobTop() const;
    QSize sizeHint() const override { return {41, 180}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_value = 0;
};

// Failsafe position: captures the throttle failsafe value while the device
// shows the live throttle in its receiver menu. The captured value becomes
// the one the application holds for the failsafe parameter (the device keeps
// its own in that menu); nothing is written. The throttle output is live
// during the capture, so every way out of it that is not Save or Close
// (leaving the page, its removal) takes the device out of its menus.
class RXFailsafePage : public MenuPage
{
    Q_OBJECT

public:
    enum class Capture { idle, starting, capturing };

    RXFailsafePage(QvDevice *device, QWidget *parent);
    ~RXFailsafePage() override;
    static QString title(const AppLocalizations &texts);

    void onPageExit() override;

    Capture capture() const { return m_capture; }
    int capturedValue() const { return m_value; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *saveButton() const { return m_save; }
    ScanPanel *panel() const { return m_panel; }
    QLabel *failsafeValue() const { return m_failsafeValue; }
    QLabel *valueLine() const { return m_valueLine; }
    ThrottleStickView *stick() const { return m_stick; }

    void startCapture();
    void saveAndClose();
    void cancelCapture();

protected:
    void onMenuStatus(const MenuStatus &status) override;

private:
    QCoro::Task<> runStart();
    // Ends a capture: the panel closes and the device goes to point.
    void endCapture(MenuType type, MenuPoint point);
    void showValue(int value);
    void showFailsafe();
    void abandon();

    Capture m_capture = Capture::idle;
    int m_value = 0;
    // Tells an awaited start that a later action has taken over.
    int m_run = 0;
    PageParameter *m_failsafe;
    QLabel *m_failsafeValue;
    QPushButton *m_start;
    ScanPanel *m_panel;
    QLabel *m_valueLine;
    ThrottleStickView *m_stick;
    QPushButton *m_close;
    QPushButton *m_save;
};

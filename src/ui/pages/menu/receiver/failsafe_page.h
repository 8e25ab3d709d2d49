#pragma once

#include "ui/pages/menu/menu_page.h"
#include "ui/pages/menu/scan_session.h"

#include <QPointer>

class MenuLeave;
class QPushButton;
class ScanPanel;
class ScanStatusLine;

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
//
// The command that leaves the capture is a MenuLeave, which outlives the
// page and through which the capture is entered too, so that a leave pressed
// while an earlier one or the enter is on its way is the last the device
// takes: while the page is the visible page and the device does not take
// it, the pilot is told and the panel comes back with a warning and Close,
// which sends the same command again; once the page is left or gone, the
// window's message bar offers to send it again.
class RXFailsafePage : public MenuPage
{
    Q_OBJECT

public:
    // leaveFailed: the device did not take the leave; it may still drive
    // the throttle from the stick.
    enum class Capture { idle, starting, capturing, leaveFailed };

    RXFailsafePage(QvDevice *device, QWidget *parent);
    ~RXFailsafePage() override;
    static QString title(const AppLocalizations &texts);

    void onPageExit() override;

    Capture capture() const;
    int capturedValue() const { return m_value; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *saveButton() const { return m_save; }
    ScanPanel *panel() const { return m_panel; }
    QLabel *failsafeValue() const { return m_failsafeValue; }
    QLabel *valueLine() const { return m_valueLine; }
    ScanStatusLine *warning() const { return m_warning; }
    ThrottleStickView *stick() const { return m_stick; }

    void startCapture();
    void saveAndClose();
    void cancelCapture();

protected:
    void onMenuStatus(const MenuStatus &status) override;

private:
    QCoro::Task<> runStart();
    // The device's leave, presented by this page from now on.
    MenuLeave *takeLeave();
    // Ends a capture and sends the device to the point; a refusal brings the
    // panel back with the warning while this page presents the leave.
    void leave(MenuType type, MenuPoint point);
    void leaveNotTaken();
    // Left or removed: a capture still open ends, and a refusal is no longer
    // this page's to tell.
    void letGo();
    void showValue(int value);
    void showFailsafe();
    void showCapture();

    // idle, starting or capturing; a refusal of the leave is the leave's.
    Capture m_capture = Capture::idle;
    int m_value = 0;
    ScanSession m_session;
    QPointer<MenuLeave> m_leave;
    PageParameter *m_failsafe;
    QLabel *m_failsafeValue;
    QPushButton *m_start;
    ScanPanel *m_panel;
    QLabel *m_valueLine;
    ThrottleStickView *m_stick;
    ScanStatusLine *m_warning;
    QPushButton *m_close;
    QPushButton *m_save;
};

#pragma once

#include "ui/pages/menu/menu_page.h"
#include "ui/pages/menu/scan_panel.h"
#include "ui/pages/menu/scan_session.h"

#include <QPointer>

#include <array>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class GovTestOverlay;
class MenuLeave;

// The governor's inputs checked with live data: the RPM sensor (sensor
// test), the throttle channel's lowest and highest position (throttle reads)
// and the governor itself (governor test). Each activity puts the device into
// its governor point of the setup menu, shows a card over the page and fills
// it from the menu status the keep-alive delivers. The reads change only the
// values this page shows; the device keeps what it reads in its own menu.
//
// However an activity ends (its buttons, a failed start, the page left or
// removed, the device gone) the device is taken out of its menus and the
// listener slot is emptied where this page holds it: the throttle is never
// left live behind a page that no longer shows it. Each activity's point is
// entered and left through its MenuLeave, which outlives the page: a leave
// the device does not take is told by the page while it is shown, and
// otherwise stands in the message bar until the device takes it.
class GovTestPage : public MenuPage
{
    Q_OBJECT

public:
    enum class Activity { sensorTest, gasMinRead, gasMaxRead, governorTest };

    GovTestPage(QvDevice *device, QWidget *parent);
    ~GovTestPage() override;
    static QString title(const AppLocalizations &texts);

    void onPageExit() override;

    // The menu point of an activity.
    static MenuPoint pointOf(Activity activity);

    // The steps behind the buttons.
    QCoro::Task<> start(Activity activity);
    // "Close" of the card.
    void close();
    // "Save" of a throttle read: the page's minimum or maximum takes the read value.
    void saveRead();

    std::optional<Activity> activity() const { return m_activity; }
    // The overlay is up and the device's reports are taken.
    bool listening() const { return m_activity.has_value(); }
    int value() const { return m_value; }
    int gasMin() const { return m_gasMin; }
    int gasMax() const { return m_gasMax; }
    int governorType() const { return m_govType; }

    QPushButton *button(Activity activity) const { return m_buttons.at(std::size_t(activity)); }
    QLabel *sensorStatus() const { return m_sensorStatus; }
    GovTestOverlay *overlay() const { return m_overlay; }

protected:
    void onMenuStatus(const MenuStatus &status) override;

private:
    enum class End { closed, saved, failedStart, left };
    void end(End how);
    void refresh();
    // The leave of activity's point, presented by this page from now on.
    MenuLeave *takeLeave(Activity activity);
    void leaveNotTaken();
    // Left or removed: a refusal is no longer this page's to tell.
    void letGo();

    std::optional<Activity> m_activity;
    // A start whose command returns after its activity ended finds it over.
    ScanSession m_session;
    // The leave of the activity last started.
    QPointer<MenuLeave> m_leave;
    int m_value = 0;
    int m_gasMin = 0;
    int m_gasMax = 0;
    int m_govType = 0;
    std::array<QPushButton *, 4> m_buttons{};
    QLabel *m_sensorStatus = nullptr;
    QLabel *m_gasMinValue = nullptr;
    QLabel *m_gasMaxValue = nullptr;
    GovTestOverlay *m_overlay;
};

// The card of a running activity on the scan panel's cover, which takes
// every tap on the page: a title, a hint, the live value and its buttons.
class GovTestOverlay : public ScanPanel
{
    Q_OBJECT

public:
    explicit GovTestOverlay(QWidget *page);

    void showActivity(const QString &title, const QString &hint, const QString &value, const QString &closeText,
                      const QString &saveText);
    QLabel *valueLine() const { return m_value; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *saveButton() const { return m_save; }

signals:
    void closeClicked();
    void saveClicked();

private:
    QLabel *m_title;
    QLabel *m_hint;
    QLabel *m_value;
    QPushButton *m_close;
    QPushButton *m_save;
};

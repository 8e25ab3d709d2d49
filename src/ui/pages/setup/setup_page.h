#pragma once

#include "ui/kit/device_page.h"

class RudderCheck;
class Scheduler;

// What every step of the setup wizard shares: entering the page opens the
// page's own step of the device's setup menu, so that the servos and the
// tail react while the pilot sets them; live pages (those with a live view)
// listen to the device's menu status while they are visible and grey their
// view under the warning badge until their own step reports data.
//
// A live page calls addLiveView() once, gets every status of its own step
// through onLiveData() and every other status turns the view grey again.
class SetupPage : public DevicePage
{
    Q_OBJECT

public:
    // point: the device's setup step of this page; none for a page that
    // sends nothing on entry (the welcome page).
    SetupPage(QvDevice *device, QWidget *parent, std::optional<MenuPoint> point);
    ~SetupPage() override;

    void onPageEnter() override;
    void onPageExit() override;

    // Whether the live view waits for data (always false on a page without one).
    bool noData() const;

protected:
    // The "Check control" box of the tail steps as the page's live view.
    RudderCheck *addRudderCheck();

    // A live view in its box; from now on the page listens while visible.
    // minLength: the shortest status of this step that carries the values.
    LiveViewBox *addLiveBox(QWidget *view, int minLength);
    // A status of this page's own step, long enough for its values.
    virtual void onLiveData(const MenuStatus &) {}

    // Fills box (from addBox(), the sliders made in it under PartsIn) as the
    // "Servo travel" box (or one of another caption): its caption with a
    // reset button, over the two throw sliders (each 300 wide). The reset writes both defaults, left
    // first, each whatever became of the other.
    QToolButton *addTravelBox(QVContainer *box, QVSlider *left, PageParameter *leftParameter, QVSlider *right,
                              PageParameter *rightParameter, PageText caption = {});

    // The "Check control" box around a live view (grey under the warning
    // while no data comes), white in both themes or in the theme's colours;
    // the page adds its readouts below.
    LiveViewBox *addCheckBox(QWidget *view, int minLength, bool white = true);
    // A box that starts with a bold heading.
    QVContainer *addHeadedBox(PageText heading);
    // A box headed heading with the parameter's direction toggle (inverted,
    // normal) centred in it.
    RadioButtonBox *addDirectionBox(Param name, PageText heading);

    // The clock of the live views and delays.
    Scheduler &scheduler() const;

    // Whether the page stands on a dark background (the dark theme).
    bool onDarkBackground() const;
    // Runs now and whenever the page's palette changes (a theme change).
    void onPaletteChanged(std::function<void()> apply);
    void changeEvent(QEvent *event) override;

private:
    void onMenuStatus(const MenuStatus &status) final;

    Scheduler *m_scheduler;
    std::optional<MenuPoint> m_point;
    LiveViewBox *m_live = nullptr;
    int m_minLength = 0;
    QList<std::function<void()>> m_paletteFollowers;
};

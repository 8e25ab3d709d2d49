#pragma once

#include "device/qvdevice.h"
#include "device/qvdevice_manager.h"
#include "ui/pages/page_registry.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVariantAnimation;
class Scheduler;

// The pages of one device section, one at a time. Only the page on screen
// exists (and its neighbour while they slide); the pages hear onPageEnter
// once they are the visible page and onPageExit as soon as they stop being
// it or the pager goes away.
class SectionPager : public QWidget
{
    Q_OBJECT
public:
    SectionPager(QvDevice *device, QList<DevicePageBuilder> pages, Scheduler &scheduler,
                 QWidget *parent = nullptr);
    ~SectionPager() override;

    int currentIndex() const { return m_currentIndex; }
    int pageCount() const { return int(m_pages.size()); }
    QWidget *currentPage() const { return m_page; }

    // Slides to page index (clamped) over slideMs.
    void goTo(int index);
    // Shows page index (clamped) at once.
    void jumpTo(int index);

    // Hands manager a controller that moves this pager, taken back when the
    // pager goes away.
    void attachTo(QVDeviceManager &manager);

    static constexpr int slideMs = 300;
    static constexpr int navStripHeight = 70;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void changePage(int index, bool animated);
    QWidget *buildPage(int index);
    void updateNavigation();
    void layoutPages();
    QRect pageArea() const;
    // Calls onPageEnter/onPageExit on page and every part below it, parents first.
    static void deliver(QWidget *page, bool enter);

    QPointer<QvDevice> m_device;
    QList<DevicePageBuilder> m_pages;
    Scheduler &m_scheduler;
    int m_currentIndex = 0;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_leaving;
    int m_slideDirection = 0;
    QVariantAnimation *m_slide;
    QWidget *m_navigation;
    QPushButton *m_back;
    QPushButton *m_forward;
    QLabel *m_indicator;
    Scheduler::TimerId m_pendingEnter = 0;
    QPointer<QVDeviceManager> m_manager;
    SectionPageController *m_controller = nullptr;
};

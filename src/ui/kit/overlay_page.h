#pragma once

#include "ui/kit/device_page.h"

// A device page opened over the whole window rather than in the section
// pager (an editor a page opens): a back arrow before its title, and Esc,
// close it, and the page below stays where it is and hears closed(). It
// also closes when its device goes, without a word to the page below.
class OverlayPage : public DevicePage
{
    Q_OBJECT

public:
    OverlayPage(QvDevice *device, QWidget *parent);

    // Covers host and follows its size until it closes.
    void openOver(QWidget *host);
    void close();

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Hides and deletes the page; false when it is closing already.
    bool dismiss();

    bool m_closing = false;
};

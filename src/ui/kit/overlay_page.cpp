#include "ui/kit/overlay_page.h"

#include <QEvent>
#include <QKeyEvent>

OverlayPage::OverlayPage(QvDevice *device, QWidget *parent)
    : DevicePage(device, parent)
{
    setBackAction([this] { close(); });
}

void OverlayPage::openOver(QWidget *host)
{
    setParent(host);
    setGeometry(host->rect());
    host->installEventFilter(this);
    raise();
    show();
    setFocus();
}

void OverlayPage::keyPressEvent(QKeyEvent *event)
{
    // Esc is the platform's back action.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DevicePage::keyPressEvent(event);
}

void OverlayPage::close()
{
    if (m_closing)
        return;
    m_closing = true;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    hide();
    deleteLater();
    emit closed();
}

bool OverlayPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return DevicePage::eventFilter(watched, event);
}

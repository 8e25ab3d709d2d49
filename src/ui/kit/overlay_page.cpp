#include "ui/kit/overlay_page.h"

#include <QEvent>
#include <QKeyEvent>

OverlayPage::OverlayPage(QvDevice *device, QWidget *parent)
    : DevicePage(device, parent)
{
    setBackAction([this] { close(); });
    // Over the whole window it would outlast the pages below it: with its
    // device gone (lost, disconnected) it closes, rather than stay over the
    // disconnected view with controls bound to nothing.
    // The page below, going too, hears nothing: it has no device to
    // refresh from.
    if (device)
        connect(device, &QObject::destroyed, this, [this] { dismiss(); });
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
    if (dismiss())
        emit closed();
}

bool OverlayPage::dismiss()
{
    if (m_closing)
        return false;
    m_closing = true;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    hide();
    deleteLater();
    return true;
}

bool OverlayPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return DevicePage::eventFilter(watched, event);
}

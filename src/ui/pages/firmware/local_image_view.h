#pragma once

#include "platform/platform_services.h"
#include "ui/pages/firmware/local_images.h"

#include <QPointer>
#include <QWidget>

class AppLocalizations;
class FirmwareContext;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The firmware page's local side: the heading with the folder button, the
// drop area with one card per image file (its border marks files dragged
// over the window) and the Install button. Files come from the folder read
// at the start, the picker and drops on the window while the view is shown;
// the install itself is the page's (installRequested).
class LocalImageView : public QWidget, public FileDropListener
{
    Q_OBJECT

public:
    explicit LocalImageView(QWidget *parent = nullptr);
    ~LocalImageView() override;

    const LocalImageList &files() const { return m_files; }
    void scanFolder(const QString &folder);
    bool dragging() const { return m_dragging; }
    void pick();
    void select(int index);
    void remove(int index);
    // While the page is busy the list and the buttons stay as they are.
    void setLocked(bool locked);
    // The page's texts follow the application's language; the view's with them.
    void retranslate(const AppLocalizations &t);

    QToolButton *pickButton() const { return m_pick; }
    QPushButton *installButton() const { return m_install; }

    // FileDropListener
    void fileDragHover(bool over) override;
    void filesDropped(const QStringList &paths) override;

signals:
    void installRequested();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setIcons();
    void showBorder();
    void rebuildRows();
    void stopListening();

    LocalImageList m_files;
    bool m_dragging = false;
    bool m_locked = false;
    // The context whose window drops this view takes, while it is shown.
    QPointer<FirmwareContext> m_listening;

    QLabel *m_heading;
    QToolButton *m_pick;
    QFrame *m_dropArea;
    QWidget *m_hint;
    QLabel *m_hintIcon;
    QLabel *m_hintText;
    QWidget *m_rows;
    QPushButton *m_install;
};

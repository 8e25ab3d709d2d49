#pragma once

#include <QMainWindow>

#include <functional>

// The main window: it keeps its size and position between runs (in the
// user's configuration folder, apart from the application's preferences)
// and opens on a screen that shows it.
class HostWindow : public QMainWindow
{
    Q_OBJECT

public:
    HostWindow();

    // The size and position of the last run, or the content's own when
    // there is none; on a screen that shows it.
    void restoreFrame();

protected:
    void closeEvent(QCloseEvent *event) override;
};

// Runs the desktop host: the application object, the main window, and libApp
// loaded beside the executable. afterShow (optional) runs once the window is
// on screen; measuring tools use it.
int runHost(int argc, char **argv, const std::function<void(QMainWindow &)> &afterShow = {});

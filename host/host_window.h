#pragma once

#include <functional>

class QMainWindow;

// Runs the desktop host: the application object, the main window, and libApp
// loaded beside the executable. afterShow (optional) runs once the window is
// on screen; measuring tools use it.
int runHost(int argc, char **argv, const std::function<void(QMainWindow &)> &afterShow = {});

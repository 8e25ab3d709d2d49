#pragma once

// The one symbol the host resolves in libApp. The host has created the
// application object and the main window; the library builds its root
// objects and returns the widget the host shows as the window's content.
// Everything the library creates is owned by `window`.
#define TARVIK_APP_ENTRY_SYMBOL "tarvik_app_start"

class QWidget;
using TarvikAppStartFn = QWidget *(*)(QWidget *window, const char *appVersion);

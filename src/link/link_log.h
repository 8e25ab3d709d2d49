#pragma once

#include "link/adapter_input.h"

#include <QLoggingCategory>

// Output of the link: timeouts and failures at info level (shown by default),
// the traffic at debug level (QT_LOGGING_RULES="tarvik.link.debug=true").
// Adapter text goes through AdapterInput::masked before it is printed.
Q_DECLARE_LOGGING_CATEGORY(lcLink)

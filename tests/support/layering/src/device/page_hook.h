#pragma once
// A hook below the ui that reaches up into it.
#include "platform/clock.h"
#include "ui/kit/panel.h"

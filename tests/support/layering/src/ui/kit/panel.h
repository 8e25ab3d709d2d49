#pragma once
#include <QWidget>
#include "device/page_hook.h"
#include "ui/pages/setup/wizard.h"

#pragma once
#include "ui/kit/panel.h"
#include "shell/home.h"

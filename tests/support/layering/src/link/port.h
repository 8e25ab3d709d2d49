#pragma once
#include "../platform/clock.h"
#include <QString>
#include <QtSvg/QSvgRenderer>

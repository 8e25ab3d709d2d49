#pragma once
#include <QObject>
#include <QLabel>

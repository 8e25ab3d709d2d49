#pragma once
#include "ui/pages/setup/wizard.h"
#include <QDialog>

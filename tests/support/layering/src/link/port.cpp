#include "link/port.h"
#include <QtWidgets/QDialog>

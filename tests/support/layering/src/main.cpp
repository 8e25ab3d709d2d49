#include "shell/home.h"

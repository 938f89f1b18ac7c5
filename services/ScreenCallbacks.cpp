#include "services/ScreenCallbacks.h"

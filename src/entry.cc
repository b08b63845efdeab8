// The routine the UI engine calls when it has loaded this library.
#include "main.h"

UI_ENGINE_APP_ENTRY(crayonia::start)

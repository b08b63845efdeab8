// The routines the UI engine calls when it has loaded this library.
#include "main.h"

UI_ENGINE_APP_PREPARE(crayonia::prepare)
UI_ENGINE_APP_ENTRY(crayonia::start)

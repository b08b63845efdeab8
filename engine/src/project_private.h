#pragma once

#include "ui_engine/ui_engine.h"

// Returns once a loading of the app library that ui_engine_project_preload_app started has
// finished; at once when there is none.
void ui_engine_project_wait_for_preload(UiEngineProject* project);

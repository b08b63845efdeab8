#pragma once

#include "ui_engine/host.h"

namespace crayonia {

// What the UI engine may run ahead, on the thread that loads the app: what start() would
// otherwise set up first.
void prepare();

// What the UI engine runs: binds the app to `host`, then runs main().
void start(ui_engine::Host* host);

// Prepares the services the first screen needs and hands the application root to the UI
// engine. Returns as soon as the root is handed over.
void main();

}  // namespace crayonia

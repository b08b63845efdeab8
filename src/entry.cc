// The routine the UI engine calls when it has loaded this library.
#include "binding/engine_binding.h"
#include "main.h"
#include "ui_engine/host.h"

namespace {

void start(ui_engine::Host* host) {
  platform::EngineBinding::attach(host);
  crayonia::main();
}

}  // namespace

UI_ENGINE_APP_ENTRY(start)

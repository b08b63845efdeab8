// An app library for tests of the engine and the runner. It shows its entry arguments on a
// button, records where it was prepared and the lifecycle states it hears, and, with PROBE_OUT
// set, writes what it received and how it found GTK's settings to that file and closes its
// window.
#include "ui_engine/host.h"

#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/button.h>
#include <gtkmm/main.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Probe {
  std::vector<std::string> events;
  std::unique_ptr<Gtk::Button> root;
};

Probe& probe() {
  static Probe instance;
  return instance;
}

// Run by the engine on the thread that loads the library ahead, if it does.
void prepare() {
  probe().events.push_back(g_main_context_is_owner(nullptr) ? "prepare:main-thread"
                                                            : "prepare:other-thread");
}

// GTK's prefer-dark setting, and the default its class gives new settings.
nlohmann::json toolkitDarkness() {
  gboolean setting = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &setting, nullptr);
  auto* klass = static_cast<GObjectClass*>(g_type_class_peek(GTK_TYPE_SETTINGS));
  GParamSpec* property = g_object_class_find_property(klass, "gtk-application-prefer-dark-theme");
  return {{"preferDark", setting != FALSE},
          {"classDefault", G_PARAM_SPEC_BOOLEAN(property)->default_value != FALSE}};
}

void start(ui_engine::Host* host) {
  Gtk::Main::init_gtkmm_internals();
  std::string shown;
  for (const std::string& word : host->entryArguments()) shown += (shown.empty() ? "" : "|") + word;
  const nlohmann::json received = {{"arguments", host->entryArguments()},
                                   {"data", host->dataPath("assets")},
                                   {"toolkit", toolkitDarkness()}};

  probe().events.push_back(std::string("start:") + ui_engine::toString(host->lifecycleState()));
  host->signalLifecycle().connect([](ui_engine::LifecycleState state) {
    probe().events.push_back(ui_engine::toString(state));
    if (state == ui_engine::LifecycleState::Detached) probe().root.reset();
  });
  probe().root = std::make_unique<Gtk::Button>(shown.empty() ? "(none)" : shown);
  probe().root->set_name("probe-root");
  host->setRoot(GTK_WIDGET(probe().root->gobj()));

  if (const char* out = g_getenv("PROBE_OUT")) {
    std::ofstream(out) << received.dump();
    if (GtkWindow* window = host->window()) gtk_window_close(window);
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const std::vector<std::string>* probe_events() {
  return &probe().events;
}

UI_ENGINE_APP_PREPARE(prepare)
UI_ENGINE_APP_ENTRY(start)

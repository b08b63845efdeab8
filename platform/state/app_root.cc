#include "state/app_root.h"

#include "state/toolkit_language.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/window.h>

#include <stdexcept>

namespace state {

AppRoot* AppRoot::current_ = nullptr;

AppRoot::AppRoot(AppRootSettings settings)
    : title_(std::move(settings.title)),
      showShortcuts_(std::move(settings.showShortcuts)),
      clock_(settings.clock ? std::move(settings.clock) : std::make_unique<MainLoopClock>()),
      snackBars_(*clock_),
      locator_(Locator::Hooks{[this] { return navigator_.currentRoute(); },
                              [this](const std::shared_ptr<Controller>& created) {
                                afterNextFrame([weak = std::weak_ptr<Controller>(created)] {
                                  if (auto controller = weak.lock();
                                      controller && !controller->isClosed()) {
                                    controller->onReady();
                                  }
                                });
                              }}),
      navigator_([this](RouteId route) { locator_.removeRoute(route); }),
      snackBarView_(snackBars_) {
  if (current_) throw std::logic_error("Only one application root may exist at a time");
  current_ = this;
  set_name("app-root");
  if (!settings.lightTheme.empty() || !settings.darkTheme.empty()) {
    themes_ = std::make_unique<ThemeSwitcher>(std::move(settings.lightTheme),
                                              std::move(settings.darkTheme));
  }
  signal_hierarchy_changed().connect([this](Gtk::Widget*) { bindToplevel(); });

  add(navigator_);
  navigator_.show();
  // The snack bar shows itself with its first bar: shown empty, it was laid out as the window
  // first came up.
  add_overlay(snackBarView_);
  add_overlay(loading_);
  loading_.signalChanged().connect(
      [this] { set_overlay_pass_through(loading_, loading_.letsInputPass()); });

  translations_.setTables(std::move(settings.translations));
  translations_.setFallback(std::move(settings.fallbackLocale));
  translations_.signalChanged().connect([this] { useToolkitLanguage(translations_.language()); });
  translations_.setLocale(std::move(settings.locale));
  navigator_.setRoutes(std::move(settings.routes));
  if (!settings.initialRoute.empty()) navigator_.toNamed(settings.initialRoute);
}

AppRoot::~AppRoot() {
  if (frameHandler_) g_signal_handler_disconnect(frameClock_, frameHandler_);
  if (frameClock_) g_object_unref(frameClock_);
  mapWait_.disconnect();
  windowKeys_.disconnect();
  current_ = nullptr;
}

AppRoot& AppRoot::current() {
  if (!current_) throw std::logic_error("The application root does not exist");
  return *current_;
}

bool AppRoot::back() {
  if (loading_.isShowing() && !loading_.letsInputPass()) return false;
  if (snackBars_.closeCurrent()) return true;
  return navigator_.back();
}

// Keys reach the window even when no widget has the focus; the window's own handling (the
// focused widget, accelerators) goes first.
void AppRoot::bindToplevel() {
  windowKeys_.disconnect();
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (!window) return;
  windowKeys_ =
      window->signal_key_press_event().connect(sigc::mem_fun(*this, &AppRoot::onWindowKey), true);
}

bool AppRoot::onWindowKey(GdkEventKey* event) {
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  const bool escape = event->keyval == GDK_KEY_Escape && modifiers == 0;
  const bool altLeft = event->keyval == GDK_KEY_Left && modifiers == GDK_MOD1_MASK;
  // Ctrl+Q and Ctrl+W close the window the way its close button does, so screens may ask
  // first.
  const guint key = gdk_keyval_to_lower(event->keyval);
  if ((key == GDK_KEY_q || key == GDK_KEY_w) && modifiers == GDK_CONTROL_MASK) {
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) window->close();
    return true;
  }
  // "?" needs Shift on most keyboards, and on some not.
  const bool help =
      (event->keyval == GDK_KEY_F1 && modifiers == 0) ||
      (event->keyval == GDK_KEY_question && (modifiers & ~GDK_SHIFT_MASK) == GDK_CONTROL_MASK);
  if (help && showShortcuts_) {
    showShortcuts_();
    return true;
  }
  if ((escape || altLeft) && back()) return true;
  return keyToScreen(event);
}

// The top screen's bar may lie in the window's header bar, and the focus with it (a click on a
// button there leaves it so), or nowhere at all: the screen's keys are still the screen's.
bool AppRoot::keyToScreen(GdkEventKey* event) {
  if (navigator_.topIsDialog() || (loading_.isShowing() && !loading_.letsInputPass())) {
    return false;
  }
  Gtk::Widget* screen = navigator_.topScreen();
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (!screen || !window) return false;
  // Keys typed inside the screen have been to it already.
  Gtk::Widget* focus = window->get_focus();
  if (focus && (focus == screen || focus->is_ancestor(*screen))) return false;
  return screen->event(reinterpret_cast<GdkEvent*>(event));
}

bool AppRoot::on_button_press_event(GdkEventButton* event) {
  // The "back" side button of a mouse.
  if (event->button == 8 && back()) return true;
  return Gtk::Overlay::on_button_press_event(event);
}

void AppRoot::afterNextFrame(std::function<void()> action) {
  frameActions_.push_back(std::move(action));
  armFrame();
}

void AppRoot::armFrame() {
  if (frameHandler_) return;
  if (!get_mapped()) {
    if (!mapWait_.connected()) {
      mapWait_ = signal_map().connect([this] {
        mapWait_.disconnect();
        armFrame();
      });
    }
    return;
  }
  frameClock_ = GDK_FRAME_CLOCK(g_object_ref(gtk_widget_get_frame_clock(GTK_WIDGET(gobj()))));
  frameHandler_ =
      g_signal_connect(frameClock_, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                         static_cast<AppRoot*>(self)->runFrameActions();
                       }),
                       this);
  queue_draw();
}

void AppRoot::runFrameActions() {
  g_signal_handler_disconnect(frameClock_, frameHandler_);
  frameHandler_ = 0;
  g_clear_object(&frameClock_);
  std::vector<std::function<void()>> actions = std::move(frameActions_);
  frameActions_.clear();
  for (auto& action : actions) action();
}

}  // namespace state

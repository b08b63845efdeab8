/*
 * Keeps a stack of routes, each a page of the GTK stack or a dialog layered over it, and reports
 * the id of a route that leaves through removed_. A route goes on the stack before its binding or
 * builder runs, so currentRoute() already names it; then its widget is shown and given the focus.
 * Removal takes the route off the stack at once but parks it in retired_, because its widgets may
 * still be running a handler or sliding out. An idle call or the end of the slide then frees them.
 */
#include "state/navigator.h"

#include "log/developer_log.h"
#include "state/widget_style.h"

#include <glibmm/main.h>

#include <memory>
#include <utility>

namespace state {
namespace {

std::string pageName(RouteId id) {
  return "route-" + std::to_string(id);
}

const Glib::Quark& initialFocusKey() {
  static const Glib::Quark key("navigator-initial-focus");
  return key;
}

const Glib::Quark& backGuardKey() {
  static const Glib::Quark key("navigator-back-guard");
  return key;
}

using BackGuard = std::function<bool()>;

}  // namespace

// A page has only `content`, a built dialog has `barrier` and `content`, and a window dialog has
// `barrier` with either `window` or `borrowed`.
struct Navigator::Route {
  RouteId id = 0;
  std::string path;
  RouteArguments arguments;
  bool dialog = false;
  std::unique_ptr<Gtk::EventBox> barrier;  // dialogs only; holds `content`
  std::unique_ptr<Gtk::Widget> content;    // declared after: it goes before its barrier
  std::unique_ptr<Gtk::Window> window;     // a dialog with a window of its own
  Gtk::Window* borrowed = nullptr;         // or with a window someone else keeps
  sigc::connection windowHidden;

  Gtk::Window* dialogWindow() const { return window ? window.get() : borrowed; }
  // A kept window outlives its route: it must not call back into a navigator that is gone.
  ~Route() {
    windowHidden.disconnect();
    if (borrowed) borrowed->hide();
  }
};

Navigator::Navigator(std::function<void(RouteId)> removed) : removed_(std::move(removed)) {
  set_name("navigator");
  pages_.set_transition_duration(200);
  pages_.set_hexpand(true);
  pages_.set_vexpand(true);
  pages_.property_transition_running().signal_changed().connect([this] {
    if (!pages_.get_transition_running()) {
      // Deferred to idle so that pages are not destroyed inside the stack's own property
      // notification.
      Glib::signal_idle().connect_once(sigc::mem_fun(*this, &Navigator::dropRetired));
    }
  });
  add(pages_);
  pages_.show();
}

Navigator::~Navigator() {
  // Top first, as if every route were closed in turn; all before the page stack goes.
  while (!routes_.empty()) {
    // Off the stack before removed_ runs, so currentRoute() names the route beneath, or 0 after
    // the last.
    retired_.push_back(std::move(routes_.back()));
    routes_.pop_back();
    if (removed_) removed_(retired_.back()->id);
  }
  releaseRetired();
}

void Navigator::setRoutes(std::vector<RouteEntry> routes) {
  entries_ = std::move(routes);
}

const RouteEntry* Navigator::entryFor(const std::string& path) {
  for (const RouteEntry& entry : entries_) {
    if (entry.path == path) return &entry;
  }
  return nullptr;
}

Navigator::Route& Navigator::open(std::string path, RouteArguments arguments, bool dialog) {
  auto route = std::make_unique<Route>();
  // Counting up keeps ids distinct, so a handler holding the id of a closed route cannot reach a
  // newer one.
  route->id = ++nextId_;
  route->path = std::move(path);
  route->arguments = std::move(arguments);
  route->dialog = dialog;
  // The vector holds pointers, so the returned reference stays good when routes_ grows, for as
  // long as the route itself lives.
  routes_.push_back(std::move(route));
  return *routes_.back();
}

// Expects `route` to be the last one. When the builder throws, the route is taken off again, with
// its removed_ call, before the exception reaches the caller.
void Navigator::build(Route& route, const ScreenBuilder& builder) {
  try {
    route.content = builder();
  } catch (...) {
    remove(routes_.size() - 1);
    throw;
  }
}

bool Navigator::toNamed(const std::string& path, RouteArguments arguments) {
  const RouteEntry* entry = entryFor(path);
  if (!entry) {
    devlog::error(*this, "No route is named " + path);
    return false;
  }
  Route& route = open(path, std::move(arguments), false);
  // Runs after open(), so the new route is current, and before the builder, which may look up what
  // the binding registers.
  if (entry->binding) entry->binding->dependencies();
  build(route, entry->builder);
  showPage(route, Gtk::STACK_TRANSITION_TYPE_SLIDE_LEFT);
  changed_.emit();
  return true;
}

void Navigator::push(const ScreenBuilder& builder, std::string name) {
  Route& route = open(std::move(name), nullptr, false);
  build(route, builder);
  showPage(route, Gtk::STACK_TRANSITION_TYPE_SLIDE_LEFT);
  changed_.emit();
}

void Navigator::replace(const ScreenBuilder& builder, std::string name) {
  // On an empty stack this wraps to the largest value, and the comparison below then removes
  // nothing. With three routes it is 2, the new route takes index 3, and 2 is removed.
  const std::size_t replaced = routes_.size() - 1;
  Route& route = open(std::move(name), nullptr, false);
  build(route, builder);
  showPage(route, Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  // The new page is visible by now, so remove() finds the old one out of sight and starts no slide
  // of its own.
  if (replaced < routes_.size() - 1) remove(replaced);
  changed_.emit();
}

bool Navigator::pop() {
  // The last route stays: popping needs another one beneath it.
  if (routes_.size() < 2) return false;
  remove(routes_.size() - 1);
  changed_.emit();
  return true;
}

bool Navigator::back() {
  if (!routes_.empty() && !routes_.back()->dialog) {
    Gtk::Widget* top = currentWidget();
    // A guard takes over completely: its answer is returned as it is, and nothing is popped here
    // even when it says false. Dialogs skip the guard and go straight to pop().
    if (auto* guard = top ? static_cast<BackGuard*>(top->get_data(backGuardKey())) : nullptr) {
      return (*guard)();
    }
  }
  return pop();
}

bool Navigator::offAndToNamed(const std::string& path, RouteArguments arguments) {
  // Checked before anything is removed, so an unknown path leaves the stack as it was.
  if (!entryFor(path)) {
    devlog::error(*this, "No route is named " + path);
    return false;
  }
  // Unlike replace(), the old route leaves first, so removed_ has run for it before the new
  // route's binding does.
  if (!routes_.empty()) remove(routes_.size() - 1);
  return toNamed(path, std::move(arguments));
}

void Navigator::showDialog(const ScreenBuilder& builder, DialogOptions options) {
  Route& route = open({}, nullptr, true);
  build(route, builder);
  showDialogWidget(route, options);
  changed_.emit();
}

void Navigator::showWindowDialog(std::unique_ptr<Gtk::Window> window, DialogOptions options) {
  Route& route = open({}, nullptr, true);
  route.window = std::move(window);
  presentWindowDialog(route, options);
}

void Navigator::showWindowDialog(Gtk::Window& window, DialogOptions options) {
  Route& route = open({}, nullptr, true);
  route.borrowed = &window;
  presentWindowDialog(route, options);
}

void Navigator::presentWindowDialog(Route& route, const DialogOptions& options) {
  // Only the dim layer is in this window; a tap on it closes the dialog like a tap outside.
  showDialogWidget(route, options);

  Gtk::Window& dialog = *route.dialogWindow();
  if (auto* top = dynamic_cast<Gtk::Window*>(get_toplevel())) dialog.set_transient_for(*top);
  const RouteId id = route.id;
  // Covers a window that is hidden by itself, for example by its own close button. The handler
  // holds the id rather than the route, and removeById does nothing when that id is gone.
  route.windowHidden = dialog.signal_hide().connect([this, id] { removeById(id); });
  dialog.present();
  changed_.emit();
}

void Navigator::removeById(RouteId id) {
  for (std::size_t i = 0; i < routes_.size(); ++i) {
    if (routes_[i]->id == id) {
      remove(i);
      changed_.emit();
      return;
    }
  }
}

void Navigator::showPage(Route& route, Gtk::StackTransitionType transition) {
  Gtk::Widget& page = *route.content;
  const std::string name = pageName(route.id);
  pages_.add(page, name);
  // A GTK stack switches only to a child that is itself visible, so this precedes
  // set_visible_child.
  page.show();
  pages_.set_visible_child(name, transition);
  focusTop();
}

void Navigator::showDialogWidget(Route& route, const DialogOptions& options) {
  route.barrier = std::make_unique<Gtk::EventBox>();
  Gtk::EventBox& barrier = *route.barrier;
  barrier.set_name("dialog-barrier");
  barrier.set_visible_window(true);
  barrier.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  Gdk::RGBA dim;
  dim.set_rgba(0, 0, 0, options.dimOpacity);
  setWidgetCss(barrier, "* { background-color: " + cssColor(dim) + "; }");
  // Null for a window dialog, whose barrier is only the dim layer.
  if (Gtk::Widget* content = route.content.get()) {
    content->set_halign(Gtk::ALIGN_CENTER);
    content->set_valign(Gtk::ALIGN_CENTER);
    if (auto accessible = content->get_accessible()) accessible->set_role(Atk::ROLE_DIALOG);
    barrier.add(*content);
    content->show();
  }

  if (options.dismissOnTapOutside) {
    const RouteId id = route.id;
    // The second click of a double click that opened the dialog lands on the barrier; it is
    // not a tap outside.
    auto opened = std::make_shared<const gint64>(g_get_monotonic_time());
    auto ignoring = std::make_shared<bool>(false);
    barrier.signal_button_press_event().connect(
        [opened, ignoring](GdkEventButton*) {
          int doubleClick = 0;
          // The setting is in milliseconds and the monotonic clock in microseconds: with 400, a
          // press 250000 after opening is under 400000 and ignored.
          g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClick, nullptr);
          *ignoring = g_get_monotonic_time() - *opened < gint64(doubleClick) * 1000;
          return *ignoring;
        },
        false);
    barrier.signal_button_release_event().connect(
        [this, id, &barrier, ignoring](GdkEventButton* event) {
          // The press set the flag and its release clears it, so both halves of an ignored click
          // are swallowed and the next click counts.
          if (std::exchange(*ignoring, false)) return true;
          // Coordinates are relative to the event's own window, so only events of the barrier's
          // window can be compared with the content's allocation.
          if (event->window != barrier.get_window()->gobj()) return false;
          bool outside = true;
          if (const Gtk::Widget* content = barrier.get_child()) {
            const Gtk::Allocation inside = content->get_allocation();
            // The right and bottom edges are exclusive: content at x 100 with width 200 covers 100
            // up to but not including 300.
            outside = event->x < inside.get_x() || event->y < inside.get_y() ||
                      event->x >= inside.get_x() + inside.get_width() ||
                      event->y >= inside.get_y() + inside.get_height();
          }
          // Pops only while this dialog is on top, so a tap cannot close a route opened over it.
          if (outside && currentRoute() == id) pop();
          return outside;
        },
        false);
  }
  add_overlay(barrier);
  barrier.show();
  focusTop();
}

// Every way of closing a single route comes through here. Callers emit changed_ themselves, which
// lets replace() and offAndToNamed() report one change for two steps.
void Navigator::remove(std::size_t index) {
  std::unique_ptr<Route> route = std::move(routes_[index]);
  routes_.erase(routes_.begin() + static_cast<std::ptrdiff_t>(index));
  if (route->dialog) {
    route->windowHidden.disconnect();
    if (Gtk::Window* window = route->dialogWindow()) window->hide();
    if (route->barrier) route->barrier->hide();
  } else if (route->content && pages_.get_visible_child() == route->content.get()) {
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
      // Looks past dialogs, and past a route whose builder is still running and so has no content
      // yet.
      if (!(*it)->dialog && (*it)->content) {
        pages_.set_visible_child(pageName((*it)->id), Gtk::STACK_TRANSITION_TYPE_SLIDE_RIGHT);
        break;
      }
    }
  }
  // The widgets go later: a route is often closed from a handler of its own widgets, and a
  // page that slides out stays until the slide ends.
  retired_.push_back(std::move(route));
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &Navigator::dropRetired));
  if (removed_) removed_(retired_.back()->id);
  focusTop();
}

void Navigator::dropRetired() {
  if (pages_.get_transition_running()) return;  // the end of the slide drops them
  releaseRetired();
}

// A dialog's window and content go before the layer that holds them.
void Navigator::releaseRetired() {
  for (auto& route : retired_) {
    route->window.reset();
    route->content.reset();
    route->barrier.reset();
  }
  retired_.clear();
}

// Only a bare pointer is stored, so `target` must live until focusTop() has used it.
void Navigator::setInitialFocus(Gtk::Widget& screen, Gtk::Widget& target) {
  screen.set_data(initialFocusKey(), &target);
}

void Navigator::setBackGuard(Gtk::Widget& screen, std::function<bool()> guard) {
  // The screen owns the guard: it is deleted with the screen or when another guard takes its
  // place.
  screen.set_data(backGuardKey(), new BackGuard(std::move(guard)),
                  [](void* data) { delete static_cast<BackGuard*>(data); });
}

void Navigator::focusTop() {
  Gtk::Widget* top = currentWidget();
  // Before the screen is realized the focus request is left in place for a later call.
  if (!top || !top->get_realized()) return;
  if (auto* target = static_cast<Gtk::Widget*>(top->get_data(initialFocusKey()))) {
    // Spent at the first use, even if the target turns out to be hidden; later calls follow the
    // general rule below.
    top->remove_data(initialFocusKey());
    // A target not shown yet cannot take keys; the screen's first control does meanwhile.
    if (target->is_visible()) {
      target->grab_focus();
      return;
    }
  }
  // A screen that put the focus somewhere of its own keeps it there.
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
    Gtk::Widget* focus = window->get_focus();
    if (focus && (focus == top || focus->is_ancestor(*top))) return;
  }
  // Falls back to the screen itself when nothing inside it accepts the focus.
  if (!top->child_focus(Gtk::DIR_TAB_FORWARD) && top->get_can_focus()) top->grab_focus();
}

bool Navigator::on_focus(Gtk::DirectionType direction) {
  // While a dialog is open, keyboard focus moves only within it.
  if (topIsDialog()) {
    Gtk::Widget* content = routes_.back()->content.get();
    // A window dialog has no content here, so the answer is false and the focus does not move to
    // the screens beneath.
    return content && content->child_focus(direction);
  }
  return Gtk::Overlay::on_focus(direction);
}

const RouteArguments& Navigator::arguments() const {
  // Gives callers something to refer to when the stack is empty.
  static const RouteArguments none;
  return routes_.empty() ? none : routes_.back()->arguments;
}

RouteId Navigator::currentRoute() const {
  return routes_.empty() ? 0 : routes_.back()->id;
}

std::string Navigator::currentPath() const {
  return routes_.empty() ? std::string() : routes_.back()->path;
}

bool Navigator::topIsDialog() const {
  return !routes_.empty() && routes_.back()->dialog;
}

// Null on an empty stack, for a window dialog and while the top route's builder runs; callers must
// check.
Gtk::Widget* Navigator::currentWidget() const {
  return routes_.empty() ? nullptr : routes_.back()->content.get();
}

Gtk::Widget* Navigator::topScreen() const {
  for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
    if (!(*it)->dialog) return (*it)->content.get();
  }
  return nullptr;
}

}  // namespace state

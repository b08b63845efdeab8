// The navigation stack: screens (pages) and modal dialogs, shown in one widget.
#pragma once

#include "state/locator.h"
#include "state/route.h"

#include <gtkmm/eventbox.h>
#include <gtkmm/overlay.h>
#include <gtkmm/stack.h>
#include <gtkmm/window.h>
#include <sigc++/signal.h>

#include <memory>
#include <string>
#include <vector>

namespace state {

struct DialogOptions {
  bool dismissOnTapOutside = true;
  double dimOpacity = 0.54;  // black over the screens beneath
};

class Navigator : public Gtk::Overlay {
 public:
  // `removed` runs for every route that leaves the stack, after it left.
  explicit Navigator(std::function<void(RouteId)> removed);
  ~Navigator() override;

  void setRoutes(std::vector<RouteEntry> routes);

  // Opens the route of `path` on top: its binding registers, then its screen is built.
  // An unknown path is logged and opens nothing.
  bool toNamed(const std::string& path, RouteArguments arguments = nullptr);
  // Opens a screen built now, on top of the current route.
  void push(const ScreenBuilder& builder, std::string name = {});
  // Opens a screen built now in place of the current route, which leaves the stack.
  void replace(const ScreenBuilder& builder, std::string name = {});
  // Closes the top route (a dialog or a screen) when a route lies beneath it.
  bool pop();
  // The user asks to go back: the top screen's back guard decides when it has one, else the
  // top route closes as by pop().
  bool back();
  // Closes the top route, whatever lies beneath, and opens `path`.
  bool offAndToNamed(const std::string& path, RouteArguments arguments = nullptr);
  // Opens a modal dialog route showing `builder`'s widget centred over a dim layer.
  void showDialog(const ScreenBuilder& builder, DialogOptions options = {});
  // Opens a dialog route for a window of its own (a toolkit dialog): the screens are dimmed
  // while it is open; closing the window closes the route and the other way round.
  void showWindowDialog(std::unique_ptr<Gtk::Window> window, DialogOptions options = {});
  // The same for a window that someone else keeps (it is hidden, not destroyed, on closing).
  void showWindowDialog(Gtk::Window& window, DialogOptions options = {});

  // The arguments of the current route (null when it has none).
  const RouteArguments& arguments() const;
  RouteId currentRoute() const;
  std::string currentPath() const;
  std::size_t depth() const { return routes_.size(); }
  bool topIsDialog() const;
  // The widget of the current route (a dialog's content for a dialog).
  Gtk::Widget* currentWidget() const;
  // The widget of the topmost screen, beneath any dialogs.
  Gtk::Widget* topScreen() const;

  // `target` (inside `screen`) takes the keyboard focus when `screen` is first shown, instead of
  // the first widget that can take it (which takes it when `target` is hidden then).
  static void setInitialFocus(Gtk::Widget& screen, Gtk::Widget& target);
  // `guard` runs instead of closing `screen` when the user asks to go back while it is the top
  // route, whether or not a route lies beneath it; it returns whether it took the request.
  static void setBackGuard(Gtk::Widget& screen, std::function<bool()> guard);

  // Emitted after every change of the stack.
  sigc::signal<void()>& signalChanged() { return changed_; }

 protected:
  bool on_focus(Gtk::DirectionType direction) override;

 private:
  struct Route;

  const RouteEntry* entryFor(const std::string& path);
  Route& open(std::string path, RouteArguments arguments, bool dialog);
  void build(Route& route, const ScreenBuilder& builder);
  void showPage(Route& route, Gtk::StackTransitionType transition);
  void showDialogWidget(Route& route, const DialogOptions& options);
  void presentWindowDialog(Route& route, const DialogOptions& options);
  void remove(std::size_t index);
  void removeById(RouteId id);
  void focusTop();
  void dropRetired();
  void releaseRetired();

  std::function<void(RouteId)> removed_;
  std::vector<RouteEntry> entries_;
  std::vector<std::unique_ptr<Route>> routes_;
  std::vector<std::unique_ptr<Route>> retired_;  // closed, their widgets not yet gone
  Gtk::Stack pages_;
  RouteId nextId_ = 0;
  sigc::signal<void()> changed_;
};

}  // namespace state

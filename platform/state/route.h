// Entries of the route table: a path, the screen it shows and the binding that registers
// the screen's controllers.
#pragma once

#include <gtkmm/widget.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace state {

// Navigation arguments: a JSON object ({"book_id": 7, "book_title": "Cats"}) or null.
using RouteArguments = nlohmann::json;

// Builds a screen. It runs while the screen's route is the current one, so the
// controllers it looks up belong to that route.
using ScreenBuilder = std::function<std::unique_ptr<Gtk::Widget>()>;

class Binding {
 public:
  virtual ~Binding() = default;
  // Registers the route's controllers lazily in the locator.
  virtual void dependencies() = 0;
};

struct RouteEntry {
  std::string path;
  ScreenBuilder builder;
  std::shared_ptr<Binding> binding;  // may be null
};

}  // namespace state

// The app's tie to the UI engine that runs it: the host given to the entry routine, the
// root widget handed back, and messages to native plug-ins as tasks.
#pragma once

#include "async/task.h"
#include "ui_engine/host.h"

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

// A plug-in answered with an error, or did not answer at all.
class ChannelError : public std::runtime_error {
 public:
  ChannelError(std::string code, const std::string& text)
      : std::runtime_error(text), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

class EngineBinding {
 public:
  // Sets up the C++ wrappers of the toolkit, which the engine does not use. Needs no display
  // and may run on another thread while the main thread sets up the toolkit; done once.
  static void prepare();
  // Called once by the app's entry routine, before it makes any widget; prepares first if
  // that has not been done.
  static void attach(ui_engine::Host* host);
  // The host; throws std::logic_error before attach.
  static ui_engine::Host& host();
  static bool attached();
  // The window the app is shown in, or nullptr while it has none.
  static Gtk::Window* window();

  // Hands the application root to the engine, which shows it. The binding keeps it until
  // the engine detaches the app.
  static void runApp(std::unique_ptr<Gtk::Widget> root);

  // Sends a message on a plug-in's channel; resumes with the reply's value (an empty
  // variant when there is none) or throws ChannelError.
  static async::Task<Glib::VariantBase> send(std::string channel, std::string method,
                                             Glib::VariantBase arguments);
};

}  // namespace platform

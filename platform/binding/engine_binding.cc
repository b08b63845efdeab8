/*
 * Keeps the process-wide link between the app and its engine in one static record, which attach
 * fills and the other calls read. A message goes out through a small awaiter that holds the
 * arguments, suspends the coroutine and is filled in by the engine's reply callback. The host
 * pointer is borrowed, while the root widget is owned here until the engine reports Detached.
 */
#include "binding/engine_binding.h"

#include <gtkmm/main.h>

#include <coroutine>

namespace platform {
namespace {

// The one binding of the process: the engine runs one app.
struct Binding {
  ui_engine::Host* host = nullptr;
  std::unique_ptr<Gtk::Widget> root;
  sigc::connection detach;
};

Binding& binding() {
  static Binding instance;
  return instance;
}

class ReplyAwaiter {
 public:
  ReplyAwaiter(std::string channel, std::string method, Glib::VariantBase arguments)
      : channel_(std::move(channel)),
        method_(std::move(method)),
        arguments_(std::move(arguments)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> coroutine) {
    // The engine always replies, from the main loop and never inside send().
    EngineBinding::host().send(channel_, method_, arguments_ ? arguments_.gobj() : nullptr,
                               [this, coroutine](ui_engine::Reply reply) {
                                 // Stored before resuming, because await_resume reads it at once
                                 // and the awaiter may be gone when resume returns.
                                 reply_ = std::move(reply);
                                 coroutine.resume();
                               });
  }
  Glib::VariantBase await_resume() {
    if (!reply_.ok()) throw ChannelError(reply_.errorCode, reply_.errorText);
    // The true argument makes the wrapper take its own reference, so the value outlives reply_.
    return reply_.value ? Glib::VariantBase(reply_.value.get(), true) : Glib::VariantBase();
  }

 private:
  std::string channel_;
  std::string method_;
  Glib::VariantBase arguments_;
  ui_engine::Reply reply_;
};

}  // namespace

void EngineBinding::prepare() {
  Gtk::Main::init_gtkmm_internals();
}

void EngineBinding::attach(ui_engine::Host* host) {
  prepare();
  Binding& self = binding();
  self.host = host;
  // Dropping the earlier connection keeps a repeated attach from leaving two handlers; on the
  // first call it is empty and this does nothing.
  self.detach.disconnect();
  self.detach = host->signalLifecycle().connect([](ui_engine::LifecycleState state) {
    if (state == ui_engine::LifecycleState::Detached) binding().root.reset();
  });
}

ui_engine::Host& EngineBinding::host() {
  if (!binding().host) throw std::logic_error("The app is not attached to the UI engine");
  return *binding().host;
}

bool EngineBinding::attached() {
  return binding().host != nullptr;
}

Gtk::Window* EngineBinding::window() {
  GtkWindow* window = host().window();
  return window ? Glib::wrap(window) : nullptr;
}

void EngineBinding::runApp(std::unique_ptr<Gtk::Widget> root) {
  Binding& self = binding();
  // Ownership is taken before the engine sees the widget, since setRoot gets only the raw pointer.
  self.root = std::move(root);
  host().setRoot(self.root->gobj());
}

async::Task<Glib::VariantBase> EngineBinding::send(std::string channel, std::string method,
                                                   Glib::VariantBase arguments) {
  co_return co_await ReplyAwaiter(std::move(channel), std::move(method), std::move(arguments));
}

}  // namespace platform

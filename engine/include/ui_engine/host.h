// What the UI engine offers to the app library it runs.
//
// The engine calls the library's exported entry routine once, with the host of the view
// that runs it. The app keeps the host for its lifetime (the view outlives the app's use
// of it until the lifecycle state Detached is reported).
//
// The host speaks the toolkit's C types: the engine, and so the runner, load no C++
// wrapper library, which an app may bring with it and set up itself.
#pragma once

#include "ui_engine/ui_engine.h"

#include <sigc++/signal.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui_engine {

// Where the application stands with the user, derived from the window's state.
enum class LifecycleState {
  Resumed,   // shown and focused
  Inactive,  // shown, not focused
  Hidden,    // not shown (minimised, withdrawn)
  Paused,    // hidden and not running its screens
  Detached,  // the view is gone
};

__attribute__((visibility("default"))) const char* toString(LifecycleState state);

struct Reply {
  std::shared_ptr<GVariant> value;  // set on success when the handler sent a value
  std::string errorCode;            // empty on success
  std::string errorText;
  bool ok() const { return errorCode.empty(); }
};

class Host {
 public:
  virtual ~Host() = default;

  // Shows `root` as the view's only content. The app keeps ownership of the widget.
  virtual void setRoot(GtkWidget* root) = 0;
  // The toplevel window of the view, or nullptr while it has none.
  virtual GtkWindow* window() = 0;
  virtual const std::vector<std::string>& entryArguments() const = 0;
  // The user's locale as "language_COUNTRY" ("vi_VN"), read once when the view starts.
  virtual const std::string& platformLocale() const = 0;
  // The absolute path of a file shipped with the app, e.g. "assets/images/logo.png".
  virtual std::string dataPath(std::string_view relative) const = 0;

  virtual LifecycleState lifecycleState() const = 0;
  virtual sigc::signal<void(LifecycleState)>& signalLifecycle() = 0;

  // Sends a message to the native handler of `channel`; `onReply` runs on the main loop.
  // `arguments` may be nullptr; the engine takes a reference of its own (sinks a floating one).
  virtual void send(const std::string& channel, const std::string& method, GVariant* arguments,
                    std::function<void(Reply)> onReply) = 0;
};

// The app library exports this routine under the name `ui_engine_app_entry`.
using AppEntry = void (*)(Host* host);
inline constexpr const char* kAppEntrySymbol = "ui_engine_app_entry";

// An app library may also export `ui_engine_app_prepare`, which the engine calls once on the
// thread that loads the library ahead of the entry (ui_engine_project_preload_app), while the
// main thread still sets up the toolkit. It may set up what needs no display, no widget and no
// main loop; it must not throw. The entry must not count on it having run.
using AppPrepare = void (*)();
inline constexpr const char* kAppPrepareSymbol = "ui_engine_app_prepare";

// The channel of requests the engine answers itself.
inline constexpr const char* kSystemChannel = "ui_engine/system";

// A view that runs `entry` from this process instead of loading the project's app library:
// for programs that embed their app, and for tests.
__attribute__((visibility("default"))) UiEngineView* createViewForEntry(UiEngineProject* project,
                                                                        AppEntry entry);

}  // namespace ui_engine

// Defines the exported entry routine of an app library: UI_ENGINE_APP_ENTRY(start) calls
// `void start(ui_engine::Host*)`; UI_ENGINE_APP_PREPARE(prepare) calls `void prepare()`.
#define UI_ENGINE_APP_ENTRY(function)                                         \
  extern "C" __attribute__((visibility("default"))) void ui_engine_app_entry( \
      ui_engine::Host* host) {                                                \
    function(host);                                                           \
  }

#define UI_ENGINE_APP_PREPARE(function)                                                     \
  extern "C" __attribute__((visibility("default"))) void ui_engine_app_prepare() noexcept { \
    function();                                                                             \
  }

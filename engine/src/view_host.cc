/*
 * Connects an app to the view that shows it. The app gives its root widget to setRoot, sends
 * messages through the view's messenger and follows the lifecycle by signal, while the view drives
 * moveTo and uses setContent for its failure label and for emptying itself. Arguments, data
 * directory and locale are taken once, in the constructor.
 */
#include "view_host.h"

#include "lifecycle.h"
#include "platform_locale.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace ui_engine {

ViewHost::ViewHost(GtkWidget* view, UiEngineMessenger* messenger, gchar** entryArguments,
                   const gchar* dataDirectory)
    : view_(view),
      messenger_(messenger),
      dataDirectory_(dataDirectory ? dataDirectory : ""),
      platformLocale_(ui_engine::platformLocale([](const char* name) { return g_getenv(name); })) {
  for (gchar** word = entryArguments; word && *word; ++word) entryArguments_.emplace_back(*word);
}

void ViewHost::setContent(GtkWidget* content) {
  GtkWidget* old = gtk_bin_get_child(GTK_BIN(view_));
  if (old == content) return;
  // Removing drops just the container's reference: a root the app holds lives on, while a label
  // from showFailure goes away.
  if (old) gtk_container_remove(GTK_CONTAINER(view_), old);
  if (!content) return;
  gtk_container_add(GTK_CONTAINER(view_), content);
  gtk_widget_show(content);
  // If the view itself has the focus, it is passed on to the new content, which was not there to
  // take it before.
  if (gtk_widget_is_focus(view_)) gtk_widget_child_focus(content, GTK_DIR_TAB_FORWARD);
}

void ViewHost::setRoot(GtkWidget* root) {
  setContent(root);
  traceFirstFrame();
}

GtkWindow* ViewHost::window() {
  GtkWidget* top = gtk_widget_get_toplevel(view_);
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

std::string ViewHost::dataPath(std::string_view relative) const {
  return dataDirectory_ + "/" + std::string(relative);
}

void ViewHost::moveTo(LifecycleState target) {
  for (LifecycleState step : lifecyclePath(state_, target)) {
    // Stored before the signal, so a listener that asks lifecycleState sees the step it is being
    // told of.
    state_ = step;
    lifecycle_.emit(step);
  }
}

void ViewHost::send(const std::string& channel, const std::string& method, GVariant* arguments,
                    std::function<void(Reply)> onReply) {
  using Callback = std::function<void(Reply)>;
  // The C callback carries a single pointer, so the function moves to the heap; the destroy
  // callback passed last frees it.
  auto* callback = new Callback(std::move(onReply));
  ui_engine_messenger_send(
      messenger_, channel.c_str(), method.c_str(), arguments,
      [](GVariant* result, const gchar* code, const gchar* text, gpointer data) {
        Reply reply;
        // An error code wins over a result; with neither, the reply stays as constructed.
        if (code) {
          reply.errorCode = code;
          reply.errorText = text ? text : "";
        } else if (result) {
          reply.value = std::shared_ptr<GVariant>(g_variant_ref(result), g_variant_unref);
        }
        (*static_cast<Callback*>(data))(std::move(reply));
      },
      callback, [](gpointer data) { delete static_cast<Callback*>(data); });
}

// With UI_ENGINE_TRACE_FD set, writes "first-frame" to that descriptor once the view has
// drawn the app's root, so start-up can be timed from outside the process.
void ViewHost::traceFirstFrame() {
  const char* fdText = std::getenv("UI_ENGINE_TRACE_FD");
  if (traceHandler_ || !fdText) return;
  traceFd_ = std::atoi(fdText);
  traceHandler_ = g_signal_connect_after(
      view_, "draw", G_CALLBACK(+[](GtkWidget* view, cairo_t*, gpointer data) -> gboolean {
        auto* self = static_cast<ViewHost*>(data);
        constexpr char kLine[] = "first-frame\n";
        // sizeof counts the closing NUL, so 13 - 1 writes the 12 bytes of the line.
        if (write(self->traceFd_, kLine, sizeof kLine - 1) < 0) {
          g_warning("The first-frame trace could not be written");
        }
        // The id stays non-zero after this, so a later setRoot does not trace again.
        g_signal_handler_disconnect(view, self->traceHandler_);
        return FALSE;
      }),
      this);
}

}  // namespace ui_engine

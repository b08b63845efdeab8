// The engine's side of ui_engine::Host for one view.
#pragma once

#include "ui_engine/host.h"
#include "ui_engine/ui_engine.h"

namespace ui_engine {

class ViewHost final : public Host {
 public:
  ViewHost(GtkWidget* view, UiEngineMessenger* messenger, gchar** entryArguments,
           const gchar* dataDirectory);

  void setRoot(GtkWidget* root) override;
  GtkWindow* window() override;
  const std::vector<std::string>& entryArguments() const override { return entryArguments_; }
  const std::string& platformLocale() const override { return platformLocale_; }
  std::string dataPath(std::string_view relative) const override;
  LifecycleState lifecycleState() const override { return state_; }
  sigc::signal<void(LifecycleState)>& signalLifecycle() override { return lifecycle_; }
  void send(const std::string& channel, const std::string& method, GVariant* arguments,
            std::function<void(Reply)> onReply) override;

  // Replaces the view's content (nullptr empties it) without destroying the old one.
  void setContent(GtkWidget* content);
  // Reports every state on the way to `target`.
  void moveTo(LifecycleState target);

 private:
  void traceFirstFrame();

  GtkWidget* view_;               // owns this host
  UiEngineMessenger* messenger_;  // owned by the view
  std::vector<std::string> entryArguments_;
  std::string dataDirectory_;
  std::string platformLocale_;
  LifecycleState state_ = LifecycleState::Paused;
  sigc::signal<void(LifecycleState)> lifecycle_;
  gulong traceHandler_ = 0;
  int traceFd_ = -1;
};

}  // namespace ui_engine

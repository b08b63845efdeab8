// The paint screen's part in saving, leaving it and closing the window: it asks, and its
// session does what the answer says.
#include "paint_widget.h"

#include "app/modules/widgets/leave_prompt.h"
#include "async/spawn.h"
#include "state/app_root.h"
#include "state/translated.h"

#include <gtkmm/application.h>

#include <algorithm>

namespace crayonia {

PaintWidget::~PaintWidget() {
  session_->setView({});
  saved_.disconnect();
  windowClose_.disconnect();
  releaseLogout();
}

async::Task<PaintSession::SaveOutcome> PaintWidget::saveImageToDraft() {
  return session_->save();
}

// Without a drawing area (its background never came) the session pictures the drawing itself.
std::optional<PaintSession::View> PaintWidget::savedView() {
  widgets::DrawingSnapshot drawing = canvas_.snapshot();
  if (drawing.width <= 1 || drawing.height <= 1) return std::nullopt;
  return PaintSession::View{std::move(drawing), std::max(1, get_scale_factor())};
}

bool PaintWidget::leave() {
  if (session_->unsaved()) {
    showLeavePrompt(false);
  } else {
    session_->leave(false);
  }
  return true;
}

// The prompt's answers reach the drawing through its session: the screen may be gone by then.
void PaintWidget::showLeavePrompt(bool closing) {
  state::AppRoot::current().navigator().showDialog([session = session_, closing] {
    auto prompt = std::make_unique<LeavePrompt>();
    // Closes the prompt, or first a snack bar on screen.
    prompt->onCancel = [] { state::AppRoot::current().back(); };
    prompt->onDiscard = [session, closing] {
      state::AppRoot::current().navigator().pop();
      session->leave(closing);
    };
    prompt->onSave = [session, closing] {
      state::AppRoot::current().navigator().pop();
      async::spawn(session->saveAndLeave(closing));
    };
    return prompt;
  });
}

void PaintWidget::watchWindow() {
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (window == watchedWindow_) return;
  windowClose_.disconnect();
  releaseLogout();
  watchedWindow_ = window;
  if (!window) return;
  windowClose_ =
      window->signal_delete_event().connect([this](GdkEventAny*) { return onWindowClose(); });
  holdLogoutWhileUnsaved();
}

// Returns true to keep the window open. The same rule as going back: only what is unsaved asks.
bool PaintWidget::onWindowClose() {
  if (session_->closing() || !session_->unsaved()) return false;
  auto& navigator = state::AppRoot::current().navigator();
  if (!navigator.topIsDialog() || !dynamic_cast<LeavePrompt*>(navigator.currentWidget())) {
    showLeavePrompt(true);
  }
  if (watchedWindow_) watchedWindow_->present();
  return true;
}

void PaintWidget::holdLogoutWhileUnsaved() {
  if (!session_->unsaved()) return releaseLogout();
  auto application =
      watchedWindow_ ? watchedWindow_->get_application() : Glib::RefPtr<Gtk::Application>();
  if (application && !logoutHold_) {
    logoutHold_ = application->inhibit(*watchedWindow_, Gtk::APPLICATION_INHIBIT_LOGOUT,
                                       state::tr("unsavedDrawing"));
  }
}

void PaintWidget::releaseLogout() {
  if (!logoutHold_) return;
  if (auto application = watchedWindow_->get_application()) application->uninhibit(logoutHold_);
  logoutHold_ = 0;
}

}  // namespace crayonia

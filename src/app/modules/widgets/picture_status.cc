/*
 * Builds the spinner and the failure box once, in one vertical box, and afterwards only switches
 * which of them is visible. show() keeps at most one of the two on screen and hides the whole
 * widget for Ready.
 */
#include "picture_status.h"

#include "state/translated.h"

namespace crayonia {

PictureStatus::PictureStatus(std::function<void()> onRetry) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("picture-status");
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  spinner_.set_name("picture-loading");
  spinner_.set_size_request(48, 48);
  state::translateName(spinner_, "loading", false);
  failure_.set_name("picture-error");
  line_.set_line_wrap(true);
  line_.set_justify(Gtk::JUSTIFY_CENTER);
  line_.set_max_width_chars(40);
  state::translate(line_, "pictureError");
  retry_.set_name("picture-retry");
  retry_.set_halign(Gtk::ALIGN_CENTER);
  state::onLocaleChange(*this, [this] { state::setLabel(retry_, state::tr("retryLoad")); });
  retry_.signal_clicked().connect(std::move(onRetry));
  failure_.pack_start(line_, Gtk::PACK_SHRINK);
  failure_.pack_start(retry_, Gtk::PACK_SHRINK);
  pack_start(spinner_, Gtk::PACK_SHRINK);
  pack_start(failure_, Gtk::PACK_SHRINK);
  // show() toggles only the failure box itself, so the line and the button inside it must be
  // visible beforehand.
  failure_.show_all();
  // A show_all() from a parent skips this widget, so it cannot bring up spinner and failure box
  // together.
  set_no_show_all(true);
}

void PictureStatus::show(State state) {
  state_ = state;
  spinner_.property_active() = state == State::Loading;
  spinner_.set_visible(state == State::Loading);
  failure_.set_visible(state == State::Failed);
  // An overlay shown empty would still hold a window over the drawing.
  set_visible(state != State::Ready);
}

}  // namespace crayonia

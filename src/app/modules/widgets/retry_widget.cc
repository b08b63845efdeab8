/*
 * Stacks a wrapped, centred line of text over a button in one vertical box, with `onRetry`
 * connected straight to the button's click.
 */
#include "retry_widget.h"

#include "state/translated.h"

namespace crayonia {

RetryWidget::RetryWidget(std::function<void()> onRetry) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
  set_name("catalogue-retry");
  line_.set_name("catalogue-unreachable");
  line_.set_line_wrap(true);
  line_.set_justify(Gtk::JUSTIFY_CENTER);
  line_.set_max_width_chars(40);
  state::translate(line_, "catalogueUnreachable");
  pack_start(line_, Gtk::PACK_SHRINK);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  icon_.set_from_icon_name("view-refresh-symbolic", Gtk::ICON_SIZE_BUTTON);
  content_.pack_start(icon_, Gtk::PACK_SHRINK);
  content_.pack_start(label_, Gtk::PACK_SHRINK);
  // The button's child is a box with an icon and a label, so the text goes to `label_` and not to
  // the button itself.
  button_.add(content_);
  button_.set_name("catalogue-retry-button");
  button_.set_halign(Gtk::ALIGN_CENTER);
  button_.signal_clicked().connect(std::move(onRetry));
  state::translate(label_, "retryLoad");
  state::translateName(button_, "retryLoadDescription");
  pack_start(button_, Gtk::PACK_SHRINK);
  show_all();
}

}  // namespace crayonia

#include "search_field.h"

#include <gtkmm/stylecontext.h>

namespace widgets {

SearchField::SearchField(const Glib::RefPtr<Gtk::EntryBuffer>& buffer) : Gtk::Entry(buffer) {
  set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  // The icon shows what the field is for; it does nothing when pressed.
  set_icon_activatable(false, Gtk::ENTRY_ICON_PRIMARY);
  signal_changed().connect([this] { queue_draw(); });
}

void SearchField::setHint(const std::string& hint) {
  hint_ = hint;
  queue_draw();
}

bool SearchField::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const bool drawn = Gtk::Entry::on_draw(cr);
  if (hint_.empty() || get_text_length() > 0) return drawn;
  const Gdk::Rectangle area = get_text_area();
  auto layout = create_pango_layout(hint_);
  int width = 0;
  int height = 0;
  layout->get_pixel_size(width, height);
  // Where the text starts, in the text's colour made faint, as the toolkit draws its hint.
  const Gdk::RGBA colour = get_style_context()->get_color(get_style_context()->get_state());
  cr->save();
  cr->rectangle(area.get_x(), area.get_y(), area.get_width(), area.get_height());
  cr->clip();
  cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(),
                      colour.get_alpha() * 0.5);
  const double x =
      get_direction() == Gtk::TEXT_DIR_RTL ? area.get_x() + area.get_width() - width : area.get_x();
  cr->move_to(x, area.get_y() + (area.get_height() - height) / 2.0);
  layout->show_in_cairo_context(cr);
  cr->restore();
  return drawn;
}

}  // namespace widgets

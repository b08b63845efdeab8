/*
 * Lays out the colour dialog as a title, a scrollable picker and a close button. The picker's
 * changes and the button's clicks are passed on to onColour and onClose, so the dialog neither
 * keeps the colour nor closes itself. One locale callback sets the title, the button, the picker's
 * labels and the accessible name together.
 */
#include "colour_dialog.h"

#include "state/translated.h"

#include <gtkmm/stylecontext.h>

namespace crayonia {

ColourDialog::ColourDialog(const Gdk::RGBA& colour)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16), picker_(colour) {
  set_name("colour-dialog");
  get_style_context()->add_class("dialog-card");
  // Clear of the window's edges when the window is low.
  set_margin_top(16);
  set_margin_bottom(16);
  title_.set_name("colour-dialog-title");
  title_.get_style_context()->add_class("dialog-title");
  title_.set_xalign(0);
  close_.set_name("colour-dialog-close");
  close_.get_style_context()->add_class("suggested-action");
  close_.set_halign(Gtk::ALIGN_END);
  // The handlers are looked up when the signal fires, so they can be assigned after construction,
  // and an unset one is skipped.
  picker_.signalColourChanged().connect([this](const Gdk::RGBA& picked) {
    if (onColour) onColour(picked);
  });
  close_.signal_clicked().connect([this] {
    if (onClose) onClose();
  });
  // Propagating the natural size lets the dialog open as large as the picker wants. When height is
  // short, the picker scrolls vertically within at least 120 pixels.
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_propagate_natural_width(true);
  scroller_.set_propagate_natural_height(true);
  scroller_.set_min_content_height(120);
  scroller_.add(picker_);
  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(close_, Gtk::PACK_SHRINK);
  state::onLocaleChange(*this, [this] {
    state::setText(title_, state::tr("pickColor"));
    state::setLabel(close_, state::tr("close"));
    widgets::ColourPickerTexts texts;
    texts.plane = state::tr("colourPlane");
    texts.opacity = state::tr("opacity");
    // The rows are red-green-blue, hue-saturation-value and hue-saturation-lightness; a label's
    // position ties it to its channel, so the order matters.
    texts.values = {{{state::tr("red"), state::tr("green"), state::tr("blue")},
                     {state::tr("hue"), state::tr("saturation"), state::tr("value")},
                     {state::tr("hue"), state::tr("saturation"), state::tr("lightness")}}};
    texts.presets = {state::tr("red"),   state::tr("yellow"), state::tr("teal"),
                     state::tr("green"), state::tr("blue"),   state::tr("brown")};
    picker_.setTexts(texts);
    if (auto accessible = get_accessible()) accessible->set_name(state::tr("pickColor"));
  });
  show_all();
}

}  // namespace crayonia

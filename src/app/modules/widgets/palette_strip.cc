/*
 * Builds the palette and the row of recent colours as toggle buttons and keeps one colour marked
 * as in use. A click and a call from the owner both set the selected colour and then mark every
 * swatch from it, but only a click reports the colour through the callback. The buttons belong to
 * the strip's own lists, while the grids lay them out in rows and move the keyboard focus among
 * them.
 */
#include "palette_strip.h"

#include "palette_colours.h"

#include "app/helper/colour_name_helper.h"
#include "state/translated.h"
#include "state/widget_style.h"
#include "theme/colour.h"

#include <algorithm>

namespace crayonia {
namespace {

const PaletteColour* paletteColour(std::uint32_t argb) {
  auto found = std::find_if(kPalette.begin(), kPalette.end(),
                            [argb](const PaletteColour& colour) { return colour.argb == argb; });
  return found == kPalette.end() ? nullptr : &*found;
}

std::string css(std::uint32_t argb) {
  return theme::toCss(colourOf(argb));
}

}  // namespace

PaletteStrip::SwatchGrid::SwatchGrid(int columns)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6), columns_(columns) {
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_START);
}

// Opens a new row whenever the count so far is a multiple of the columns: with 3 columns, the
// fourth swatch starts the second row.
void PaletteStrip::SwatchGrid::addSwatch(Gtk::ToggleButton& swatch) {
  if (swatches_.size() % std::size_t(columns_) == 0) {
    rows_.push_back(std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6));
    pack_start(*rows_.back(), Gtk::PACK_SHRINK);
    rows_.back()->show();
  }
  rows_.back()->pack_start(swatch, Gtk::PACK_SHRINK);
  swatches_.push_back(&swatch);
}

// Drops the rows and the pointers to the swatches; the buttons themselves belong to the caller.
void PaletteStrip::SwatchGrid::clear() {
  for (auto& row : rows_) remove(*row);
  rows_.clear();
  swatches_.clear();
}

// Makes the grid a single Tab stop: focus enters at the swatch in use, or the first one, arrows
// move within, and Tab leaves. Returning false lets GTK carry the focus on to the next widget.
bool PaletteStrip::SwatchGrid::on_focus(Gtk::DirectionType direction) {
  if (swatches_.empty()) return false;
  auto focused = std::find_if(swatches_.begin(), swatches_.end(),
                              [](Gtk::ToggleButton* swatch) { return swatch->has_focus(); });
  const bool tab = direction == Gtk::DIR_TAB_FORWARD || direction == Gtk::DIR_TAB_BACKWARD;
  if (focused == swatches_.end()) {
    auto inUse = std::find_if(swatches_.begin(), swatches_.end(),
                              [](Gtk::ToggleButton* swatch) { return swatch->get_active(); });
    (inUse == swatches_.end() ? swatches_.front() : *inUse)->grab_focus();
    return true;
  }
  if (tab) return false;  // on to the next control
  // Moves count along the whole list: with 3 columns, Up from index 4 goes to 1 and Down to 7,
  // while Left from index 3 goes to 2, the end of the row above.
  const int index = int(focused - swatches_.begin());
  const int count = int(swatches_.size());
  int next = index;
  switch (direction) {
    case Gtk::DIR_LEFT:
      next = index - 1;
      break;
    case Gtk::DIR_RIGHT:
      next = index + 1;
      break;
    case Gtk::DIR_UP:
      next = index - columns_;
      break;
    case Gtk::DIR_DOWN:
      next = index + columns_;
      break;
    default:
      break;
  }
  // An arrow at the edge keeps the focus where it is.
  if (next >= 0 && next < count) swatches_[std::size_t(next)]->grab_focus();
  return true;
}

PaletteStrip::PaletteStrip(int columns)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), grid_(columns), recentRow_(columns) {
  set_name("palette");
  get_style_context()->add_class("palette");
  set_margin_start(8);
  set_margin_end(8);
  set_margin_top(8);
  set_margin_bottom(8);
  state::translateName(grid_, "palette", false);
  state::translateName(recentRow_, "recentColours", false);
  for (const PaletteColour& colour : kPalette) {
    palette_.push_back(makeSwatch(colour.argb));
    grid_.addSwatch(palette_.back()->button);
  }
  state::translate(recentLabel_, "recentColours");
  recentLabel_.set_xalign(0);
  recentLabel_.get_style_context()->add_class("dim-label");
  pack_start(grid_, Gtk::PACK_SHRINK);
  pack_start(recentLabel_, Gtk::PACK_SHRINK);
  pack_start(recentRow_, Gtk::PACK_SHRINK);
  show_all();
  // There are no recent colours yet, so the heading stays hidden until setRecent brings some.
  recentLabel_.hide();
}

std::unique_ptr<PaletteStrip::Swatch> PaletteStrip::makeSwatch(std::uint32_t argb) {
  // Held on the heap so that the button keeps its address, which the handlers below capture, when
  // the list of swatches grows.
  auto swatch = std::make_unique<Swatch>(Swatch{argb, {}});
  Gtk::ToggleButton& button = swatch->button;
  button.set_name("swatch");
  button.set_size_request(kSwatchSize, kSwatchSize);
  button.set_halign(Gtk::ALIGN_CENTER);
  button.set_valign(Gtk::ALIGN_CENTER);
  button.get_style_context()->add_class("swatch");
  // A dark ring inside a light one shows on every colour, light or dark.
  state::setWidgetCss(button, "* { background-image: none; background-color: " + css(argb) +
                                  "; border: 1px solid rgba(0,0,0,0.25); border-radius: 8px; "
                                  "min-width: 40px; min-height: 40px; padding: 0; }"
                                  " *:checked { box-shadow: inset 0 0 0 3px #ffffff, "
                                  "0 0 0 3px #202124; }");
  if (const PaletteColour* known = paletteColour(argb)) {
    state::translateName(button, known->nameKey);
  } else {
    // A colour from the picker: its everyday name, as the colour button says it.
    state::onLocaleChange(
        button, [&button, argb] { state::nameWidget(button, ColourNameHelper::spoken(argb)); });
  }
  button.signal_toggled().connect([this, &button, argb] {
    // Setting a button's state in mark() emits this signal too; without the guard, marking would
    // count as picking.
    if (marking_) return;
    // A click on the colour in use keeps it in use.
    if (!button.get_active() && selected_ == argb) {
      // The click has already released the button, so marking presses it again, and the pick is
      // not reported twice.
      mark();
      return;
    }
    selected_ = argb;
    mark();
    if (onPick) onPick(argb);
  });
  return swatch;
}

void PaletteStrip::setSelected(std::uint32_t argb) {
  selected_ = argb;
  mark();
}

void PaletteStrip::setRecent(const std::vector<std::uint32_t>& recent) {
  // The grid lets go of its rows and pointers before the buttons they refer to are destroyed.
  recentRow_.clear();
  recent_.clear();
  for (std::uint32_t argb : recent) {
    recent_.push_back(makeSwatch(argb));
    recentRow_.addSwatch(recent_.back()->button);
  }
  recentRow_.show_all();
  recentLabel_.set_visible(!recent_.empty());
  // The new swatches start unpressed, so the selection has to be applied to them.
  mark();
}

// Presses every swatch of the selected colour, so one that is in both the palette and the recent
// row shows in both. A colour found in neither leaves all of them released.
void PaletteStrip::mark() {
  marking_ = true;
  for (auto* swatches : {&palette_, &recent_}) {
    for (auto& swatch : *swatches) swatch->button.set_active(swatch->argb == selected_);
  }
  marking_ = false;
}

}  // namespace crayonia

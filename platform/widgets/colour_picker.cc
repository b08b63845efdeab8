/*
 * Lets the user pick a colour with an opacity through a red-green plane, two sliders, value fields
 * and preset buttons, all showing the one colour held in `colour_`. Edits from these widgets go
 * through change(), which stores the new colour, refreshes the widgets with showColour() and then
 * emits the signal. setColour() is the way in for the owner: it stores and refreshes but emits
 * nothing. While showColour() moves the sliders, `updating_` keeps their handlers from taking that
 * for an edit. The bars, swatch and preset dots are painted from `colour_` at draw time, so a new
 * colour has to queue their redraw.
 */
#include "colour_picker.h"

#include <cairomm/pattern.h>
#include <gdkmm/general.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace widgets {
namespace {

// The sliders' bars are painted here, so the theme's trough is hidden and only its thumb
// stays; preset buttons are tight round frames around their dots.
constexpr char kStyle[] = R"(
scale.colour-slider trough { background: none; border-color: transparent; box-shadow: none;
                             min-height: 14px; }
scale.colour-slider highlight { background: none; border-color: transparent; }
button.colour-preset { padding: 3px; min-width: 0; min-height: 0; border-radius: 9999px; }
button.colour-preset:focus { outline-color: @theme_selected_bg_color; outline-style: solid;
                             outline-width: 2px; outline-offset: 0; -gtk-outline-radius: 9999px; }
)";

// Matches the trough's min-height in the style above. Half of it rounds the bars' ends and insets
// their gradient.
constexpr double kBarHeight = 14;
constexpr int kSwatchSize = 56;
constexpr int kDotSize = 30;
constexpr double kCheckSize = 6;

// Unpacks 0xRRGGBB into fractions: 0xFF8000 gives red 1, green 128 / 255 = 0.502 and blue 0. The
// index is not checked against the table.
Rgb presetRgb(std::size_t index) {
  const std::uint32_t hex = kColourPresets[index];
  return Rgb{.red = ((hex >> 16) & 0xFF) / 255.0,
             .green = ((hex >> 8) & 0xFF) / 255.0,
             .blue = (hex & 0xFF) / 255.0};
}

// Rounds to the nearest whole step, halves away from zero: 0.5 of 255 is 127.5 and gives 128.
int whole(double fraction, int scale) {
  return static_cast<int>(std::lround(fraction * scale));
}

void roundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double width,
                      double height, double radius) {
  // Starts a fresh sub-path, or cairo would join the first arc to whatever point was current. The
  // arcs run clockwise from the top right corner and cairo adds the straight sides between them;
  // the radius must not exceed half the shorter side.
  cr->begin_new_sub_path();
  cr->arc(x + width - radius, y + radius, radius, -M_PI / 2, 0);
  cr->arc(x + width - radius, y + height - radius, radius, 0, M_PI / 2);
  cr->arc(x + radius, y + height - radius, radius, M_PI / 2, M_PI);
  cr->arc(x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

// Light and grey squares that show through a translucent colour, inside the current path,
// which they use up.
void fillChecks(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double width,
                double height) {
  // Restoring lifts the clip but does not bring the path back, since cairo keeps the path outside
  // the saved state. Callers that still need the outline must build it again.
  cr->save();
  cr->clip();
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  cr->set_source_rgb(0.8, 0.8, 0.8);
  for (int row = 0; row * kCheckSize < height; ++row) {
    // Odd rows start one square in: row 0 has squares at 0, 12 and 24, row 1 at 6 and 18. Squares
    // that overrun the far edges are cut by the clip.
    for (int column = row % 2; column * kCheckSize < width; column += 2) {
      cr->rectangle(x + column * kCheckSize, y + row * kCheckSize, kCheckSize, kCheckSize);
    }
  }
  cr->fill();
  cr->restore();
}

// A hairline just inside the current path, which it uses up, so a pale colour still has an
// edge.
void strokeEdge(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  // The stroke is centred on the path, so clipping to the path hides its outer half and leaves 1
  // of the 2 units of width. The path must survive the clip to be stroked.
  cr->clip_preserve();
  cr->set_line_width(2);
  cr->set_source_rgba(0, 0, 0, 0.15);
  cr->stroke();
  cr->restore();
}

}  // namespace

ColourPicker::ColourPicker(const Gdk::RGBA& colour)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16),
      blue_(Gtk::Adjustment::create(0, 0, 255, 1, 16, 0)),
      opacity_(Gtk::Adjustment::create(100, 0, 100, 1, 10, 0)) {
  get_style_context()->add_class("colour-picker");
  style_->load_from_data(kStyle);
  set_halign(Gtk::ALIGN_CENTER);

  plane_.set_halign(Gtk::ALIGN_CENTER);
  plane_.set_valign(Gtk::ALIGN_START);
  // The plane yields red and green only; blue and opacity are read from `colour_` at the time of
  // the pick.
  plane_.signalPicked().connect([this](double red, double green) {
    change(Rgb{.red = red, .green = green, .blue = colour_.get_blue()}, colour_.get_alpha());
  });
  pack_start(plane_, Gtk::PACK_SHRINK);

  buildSliders();
  pack_start(sliders_, Gtk::PACK_SHRINK);

  values_.signalEdited().connect([this](const Rgb& rgb) { change(rgb, colour_.get_alpha()); });
  swatch_.set_size_request(kSwatchSize, kSwatchSize);
  swatch_.set_valign(Gtk::ALIGN_CENTER);
  swatch_.signal_draw().connect(sigc::mem_fun(*this, &ColourPicker::drawSwatch));
  valuesRow_.pack_start(values_, Gtk::PACK_EXPAND_WIDGET);
  valuesRow_.pack_start(swatch_, Gtk::PACK_SHRINK);
  pack_start(valuesRow_, Gtk::PACK_SHRINK);

  buildPresets();
  pack_start(presets_, Gtk::PACK_SHRINK);

  setTexts(ColourPickerTexts{});
  setColour(colour);
  show_all();
}

void ColourPicker::buildSliders() {
  sliders_.set_column_spacing(12);
  sliders_.set_row_spacing(4);
  int row = 0;
  for (auto [caption, slider, value, name, opacity] :
       {std::tuple{&blueCaption_, &blue_, &blueValue_, "blue-slider", false},
        std::tuple{&opacityCaption_, &opacity_, &opacityValue_, "opacity-slider", true}}) {
    slider->set_name(name);
    slider->get_style_context()->add_class("colour-slider");
    // A provider added to a style context styles that widget alone, not its children, so it is
    // added to the sliders one by one.
    slider->get_style_context()->add_provider(style_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    slider->set_draw_value(false);
    slider->set_has_origin(false);
    // Dragging then moves in whole steps of 1 / 255 or 1 %.
    slider->set_round_digits(0);
    slider->set_hexpand(true);
    // The `false` runs this handler before the slider's own drawing; connected after it, the bar
    // would cover the thumb.
    slider->signal_draw().connect(
        [this, slider, opacity](const Cairo::RefPtr<Cairo::Context>& cr) {
          return drawTrough(cr, *slider, opacity);
        },
        false);
    caption->set_xalign(0);
    caption->set_mnemonic_widget(*slider);
    value->set_xalign(1);
    // Room for "100%", so the sliders keep their length as the digits change.
    value->set_width_chars(4);
    value->get_style_context()->add_class("dim-label");
    sliders_.attach(*caption, 0, row);
    sliders_.attach(*slider, 1, row);
    sliders_.attach(*value, 2, row);
    ++row;
  }
  blue_.signal_value_changed().connect([this] {
    // Without this, showing a blue of 0.5 would set the slider to 128 and come back as an edit to
    // 128 / 255, altering the colour and emitting the signal.
    if (updating_) return;
    Rgb next = rgb();
    next.blue = blue_.get_value() / 255;
    change(next, colour_.get_alpha());
  });
  opacity_.signal_value_changed().connect([this] {
    if (!updating_) change(rgb(), opacity_.get_value() / 100);
  });
}

// Button, dot and table entry share one index, which the handlers capture by value because they
// outlive the loop. A preset replaces red, green and blue but keeps the opacity: clicked at 40 %,
// the colour stays at 40 %.
void ColourPicker::buildPresets() {
  presets_.set_homogeneous(true);
  for (std::size_t i = 0; i < presetButtons_.size(); ++i) {
    Gtk::Button& button = presetButtons_[i];
    button.set_name("preset-" + std::to_string(i));
    button.set_relief(Gtk::RELIEF_NONE);
    button.set_halign(Gtk::ALIGN_CENTER);
    button.get_style_context()->add_class("colour-preset");
    button.get_style_context()->add_provider(style_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    presetDots_[i].set_size_request(kDotSize, kDotSize);
    presetDots_[i].signal_draw().connect(
        [this, i](const Cairo::RefPtr<Cairo::Context>& cr) { return drawPreset(cr, i); });
    button.add(presetDots_[i]);
    button.signal_clicked().connect([this, i] { change(presetRgb(i), colour_.get_alpha()); });
    presets_.pack_start(button, Gtk::PACK_EXPAND_WIDGET);
  }
}

void ColourPicker::setTexts(const ColourPickerTexts& texts) {
  // The first set of value names serves twice: entries 0 and 1 name the plane's axes, entry 2 the
  // blue slider.
  const auto& rgbNames = texts.values[0];
  plane_.setNames(texts.plane, rgbNames[0], rgbNames[1]);
  values_.setNames(texts.models, texts.values);
  blueCaption_.set_text(rgbNames[2]);
  opacityCaption_.set_text(texts.opacity);
  for (auto [slider, name] : {std::pair{&blue_, &rgbNames[2]}, {&opacity_, &texts.opacity}}) {
    if (auto accessible = slider->get_accessible()) accessible->set_name(*name);
  }
  for (std::size_t i = 0; i < presetButtons_.size(); ++i) {
    presetButtons_[i].set_tooltip_text(texts.presets[i]);
    if (auto accessible = presetButtons_[i].get_accessible()) {
      accessible->set_name(texts.presets[i]);
      accessible->set_description("");  // not the tooltip, which is the name again
    }
  }
}

Rgb ColourPicker::rgb() const {
  return Rgb{.red = colour_.get_red(), .green = colour_.get_green(), .blue = colour_.get_blue()};
}

void ColourPicker::setColour(const Gdk::RGBA& colour) {
  // Gdk::RGBA can hold components outside 0 to 1, so they are clamped here: a red of 1.2 becomes
  // 1.
  colour_.set_rgba(std::clamp(colour.get_red(), 0.0, 1.0), std::clamp(colour.get_green(), 0.0, 1.0),
                   std::clamp(colour.get_blue(), 0.0, 1.0),
                   std::clamp(colour.get_alpha(), 0.0, 1.0));
  showColour();
}

// Components are stored unclamped, so callers must pass 0 to 1. An equal colour stops here, with
// no redraw and no signal.
void ColourPicker::change(const Rgb& rgb, double alpha) {
  Gdk::RGBA next;
  next.set_rgba(rgb.red, rgb.green, rgb.blue, alpha);
  if (next == colour_) return;
  colour_ = next;
  // Must follow the store, as it reads `colour_`, and precede the signal, so that handlers find
  // the picker already showing the new colour.
  showColour();
  colourChanged_.emit(colour_);
}

void ColourPicker::showColour() {
  updating_ = true;
  plane_.setColour(rgb());
  // Only the slider's position is rounded; `colour_` keeps its exact fraction.
  blue_.set_value(whole(colour_.get_blue(), 255));
  opacity_.set_value(whole(colour_.get_alpha(), 100));
  updating_ = false;
  blueValue_.set_text(std::to_string(whole(colour_.get_blue(), 255)));
  opacityValue_.set_text(std::to_string(whole(colour_.get_alpha(), 100)) + "%");
  values_.setColour(rgb());
  // Both bars need this even when their own value stands still: the blue bar's gradient depends on
  // red and green, the opacity bar's on all three.
  blue_.queue_draw();
  opacity_.queue_draw();
  swatch_.queue_draw();
  for (Gtk::DrawingArea& dot : presetDots_) dot.queue_draw();
}

bool ColourPicker::drawTrough(const Cairo::RefPtr<Cairo::Context>& cr, const Gtk::Scale& slider,
                              bool opacity) const {
  const Gdk::Rectangle range = slider.get_range_rect();
  const double x = range.get_x();
  // Centres the bar on the slider's range: a range 20 high puts it 3 below the range's top.
  const double y = range.get_y() + (range.get_height() - kBarHeight) / 2;
  const double width = range.get_width();
  // The ends of the gradient sit under the thumb's centre at the two ends of its travel.
  auto gradient =
      Cairo::LinearGradient::create(x + kBarHeight / 2, 0, x + width - kBarHeight / 2, 0);
  const Rgb rgb = this->rgb();
  if (opacity) {
    gradient->add_color_stop_rgba(0, rgb.red, rgb.green, rgb.blue, 0);
    gradient->add_color_stop_rgba(1, rgb.red, rgb.green, rgb.blue, 1);
  } else {
    // Runs from no blue to full blue at the current red and green, so the bar previews what the
    // slider would give.
    gradient->add_color_stop_rgb(0, rgb.red, rgb.green, 0);
    gradient->add_color_stop_rgb(1, rgb.red, rgb.green, 1);
  }
  cr->save();
  roundedRectangle(cr, x, y, width, kBarHeight, kBarHeight / 2);
  if (opacity) {
    fillChecks(cr, x, y, width, kBarHeight);
    // The checks used up the outline, which the gradient and the edge still need.
    roundedRectangle(cr, x, y, width, kBarHeight, kBarHeight / 2);
  }
  cr->set_source(gradient);
  cr->fill_preserve();
  strokeEdge(cr);
  cr->restore();
  return false;  // the theme draws the thumb over the bar
}

bool ColourPicker::drawSwatch(const Cairo::RefPtr<Cairo::Context>& cr) const {
  const double size = std::min(swatch_.get_allocated_width(), swatch_.get_allocated_height());
  roundedRectangle(cr, 0, 0, size, size, 8);
  fillChecks(cr, 0, 0, size, size);
  roundedRectangle(cr, 0, 0, size, size, 8);
  // Carries the opacity too, so the checks show through a translucent colour.
  Gdk::Cairo::set_source_rgba(cr, colour_);
  cr->fill_preserve();
  strokeEdge(cr);
  return true;
}

bool ColourPicker::drawPreset(const Cairo::RefPtr<Cairo::Context>& cr, std::size_t index) const {
  const Gtk::DrawingArea& dot = presetDots_[index];
  const double size = std::min(dot.get_allocated_width(), dot.get_allocated_height());
  const Rgb preset = presetRgb(index);
  cr->arc(size / 2, size / 2, size / 2, 0, 2 * M_PI);
  cr->set_source_rgb(preset.red, preset.green, preset.blue);
  cr->fill_preserve();
  strokeEdge(cr);
  // Compares the values as shown rather than the exact fractions. Opacity plays no part, so a
  // translucent colour can still tick its preset.
  if (shownValues(ColourModel::Rgb, rgb()) != shownValues(ColourModel::Rgb, preset)) return true;
  // A tick on the preset that is the current colour, dark on the light yellow.
  const double shade = toHsl(preset).lightness > 0.6 ? 0.15 : 1;
  cr->set_source_rgb(shade, shade, shade);
  cr->set_line_width(2.5);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  // Fractions of the dot's size, so the tick scales with it: at 30 it runs from (9, 15.6) down to
  // (13.2, 19.8) and up to (21, 11.4).
  cr->move_to(size * 0.3, size * 0.52);
  cr->line_to(size * 0.44, size * 0.66);
  cr->line_to(size * 0.7, size * 0.38);
  cr->stroke();
  return true;
}

}  // namespace widgets

/*
 * Shows a colour as three whole numbers in the chosen model and turns edits back into a colour.
 * The exact colour stays in rgb_, while the fields hold rounded copies, so text counts as an edit
 * only if it differs from what was shown. Typing and stepping both reach apply, which swaps one
 * value, converts back, refreshes the fields and emits if the colour changed; setColour refreshes
 * without emitting. The last hue is remembered apart from the colour, because a grey cannot carry
 * one.
 */
#include "colour_picker_values.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>

namespace widgets {
namespace {

// Three digits need little room; the theme's padding would push the row wider than the
// picking square.
constexpr char kStyle[] = "entry.colour-value { padding-left: 4px; padding-right: 4px; }";

// The position here is the index into modes_, the widget names and the arrays given to setNames,
// so all of them must keep this order.
constexpr ColourModel kModels[] = {ColourModel::Rgb, ColourModel::Hsv, ColourModel::Hsl};
constexpr const char* kModeWidgetNames[] = {"colour-mode-rgb", "colour-mode-hsv",
                                            "colour-mode-hsl"};

// A model absent from kModels would give 3, one past the end of the arrays indexed with it.
std::size_t indexOf(ColourModel model) {
  return static_cast<std::size_t>(std::find(std::begin(kModels), std::end(kModels), model) -
                                  std::begin(kModels));
}

bool onlyDigits(const Glib::ustring& text) {
  return std::all_of(text.begin(), text.end(), [](gunichar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ColourValues::ColourValues() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  get_style_context()->add_class("colour-values");
  style_->load_from_data(kStyle);
  switch_.get_style_context()->add_class("linked");
  switch_.set_homogeneous(true);
  for (std::size_t i = 0; i < modes_.size(); ++i) {
    Gtk::RadioButton& mode = modes_[i];
    // Joining one group makes GTK keep exactly one model active.
    if (i > 0) mode.join_group(modes_[0]);
    mode.set_mode(false);  // a button of the switch, not a round indicator
    mode.set_name(kModeWidgetNames[i]);
    // Switching emits this for the button going off as well as the one going on, hence the test
    // for active. The updating_ test ignores the change showValues makes itself.
    mode.signal_toggled().connect([this, i] {
      if (!updating_ && modes_[i].get_active()) showModel(kModels[i]);
    });
    switch_.pack_start(mode, Gtk::PACK_EXPAND_WIDGET);
  }

  fields_.set_homogeneous(true);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Gtk::Entry& entry = entries_[i];
    entry.set_name("colour-value-" + std::to_string(i));
    entry.get_style_context()->add_class("colour-value");
    // A provider added to a style context applies to that widget alone, so each entry needs it.
    entry.get_style_context()->add_provider(style_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    entry.set_width_chars(3);
    entry.set_max_width_chars(3);
    entry.set_max_length(3);
    entry.set_alignment(1);
    entry.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
    // The false connects ahead of the entry's own handler, the only point at which unwanted text
    // can still be stopped.
    entry.signal_insert_text().connect(
        [this, i](const Glib::ustring& text, int* position) { keepDigits(i, text, position); },
        false);
    // Also ahead of the default handler, so Up and Down change the number before the entry can act
    // on them.
    entry.signal_key_press_event().connect(
        [this, i](GdkEventKey* event) { return stepField(i, event); }, false);
    entry.signal_activate().connect([this, i] { applyText(i); });
    applyOnLeave_[i] = entry.signal_focus_out_event().connect([this, i](GdkEventFocus*) {
      applyText(i);
      return false;
    });
    captions_[i].set_mnemonic_widget(entry);
    captions_[i].set_margin_end(2);
    captions_[i].get_style_context()->add_class("dim-label");
    units_[i].set_width_chars(1);
    units_[i].set_xalign(0);
    units_[i].get_style_context()->add_class("dim-label");
    groups_[i].set_spacing(2);
    groups_[i].pack_start(captions_[i], Gtk::PACK_SHRINK);
    groups_[i].pack_start(entry, Gtk::PACK_EXPAND_WIDGET);
    groups_[i].pack_start(units_[i], Gtk::PACK_SHRINK);
    fields_.pack_start(groups_[i], Gtk::PACK_EXPAND_WIDGET);
  }
  pack_start(switch_, Gtk::PACK_SHRINK);
  pack_start(fields_, Gtk::PACK_SHRINK);
  // Fills the fields for the default black; captions and labels stay empty until setNames is
  // called.
  showValues();
  show_all();
}

ColourValues::~ColourValues() {
  // Members are destroyed in reverse order, so edited_ goes before entries_. A focus-out during
  // that teardown would otherwise run applyText on members already gone.
  for (sigc::connection& connection : applyOnLeave_) connection.disconnect();
}

void ColourValues::setColour(const Rgb& rgb) {
  rgb_ = rgb;
  showValues();
}

void ColourValues::setNames(const std::array<std::string, 3>& models,
                            const std::array<std::array<std::string, 3>, 3>& values) {
  modelNames_ = models;
  valueNames_ = values;
  for (std::size_t i = 0; i < modes_.size(); ++i) modes_[i].set_label(models[i]);
  showLabels();
}

void ColourValues::showModel(ColourModel model) {
  // Set first, since both calls below read it.
  model_ = model;
  showLabels();
  showValues();
}

void ColourValues::showLabels() {
  const std::size_t model = indexOf(model_);
  const std::string& letters = modelNames_[model];
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // A label shorter than three letters leaves the remaining captions empty.
    captions_[i].set_text(i < letters.size() ? letters.substr(i, 1) : "");
    if (auto accessible = entries_[i].get_accessible()) {
      accessible->set_name(valueNames_[model][i]);
    }
  }
  const bool rgb = model_ == ColourModel::Rgb;
  units_[0].set_text(rgb ? "" : "°");
  units_[1].set_text(rgb ? "" : "%");
  units_[2].set_text(rgb ? "" : "%");
}

void ColourValues::showValues() {
  std::array<int, 3> shown = shownValues(model_, rgb_);
  if (model_ != ColourModel::Rgb) {
    // Tested on the rounded saturation, so a colour at 0.4 percent counts as grey too. With hue
    // 200 and saturation lowered to 0, the hue field goes on showing 200 rather than 0.
    if (shown[1] == 0) {
      shown[0] = static_cast<int>(std::lround(hue_)) % 360;
    } else {
      hue_ = valuesIn(model_, rgb_)[0];
    }
  }
  shown_ = shown;
  updating_ = true;
  // This can emit toggled, which would re-enter showModel if updating_ were not set.
  modes_[indexOf(model_)].set_active(true);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string text = std::to_string(shown[i]);
    // Rewriting identical text would needlessly disturb the cursor and selection.
    if (entries_[i].get_text() != text) entries_[i].set_text(text);
  }
  updating_ = false;
}

void ColourValues::apply(std::size_t index, double value) {
  std::array<double, 3> values = valuesIn(model_, rgb_);
  if (model_ != ColourModel::Rgb) {
    // Raising a grey's saturation to 50 with a remembered hue of 200 converts {200, 50, ...};
    // without this line the hue would be 0 and the result red. It must come before the edited
    // value is written, so that a newly typed hue wins.
    if (shown_[1] == 0) values[0] = hue_;
    // Remembered here because a hue given to a grey is lost in the conversion to RGB.
    if (index == 0) hue_ = std::clamp(value, 0.0, 360.0);
  }
  values[index] = value;
  const Rgb next = fromValuesIn(model_, values);
  const bool changed = next != rgb_;
  rgb_ = next;
  // Runs even if the colour is the same: 999 typed over a red of 255 clamps to 255, and the field
  // must go back to that. It also comes before the signal, so listeners find the fields up to
  // date.
  showValues();
  if (changed) edited_.emit(rgb_);
}

void ColourValues::applyText(std::size_t index) {
  const std::string text = entries_[index].get_text();
  if (text.empty()) {
    showValues();
  } else if (text != std::to_string(shown_[index])) {
    // Only digits get in, at most three, so the text is a small whole number.
    apply(index, std::stoi(text));
  }
}

bool ColourValues::stepField(std::size_t index, GdkEventKey* event) {
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if (modifiers != 0 && modifiers != GDK_SHIFT_MASK) return false;
  int step = modifiers == GDK_SHIFT_MASK ? 10 : 1;
  if (event->keyval == GDK_KEY_Down || event->keyval == GDK_KEY_KP_Down) {
    step = -step;
  } else if (event->keyval != GDK_KEY_Up && event->keyval != GDK_KEY_KP_Up) {
    return false;
  }
  const std::string text = entries_[index].get_text();
  // Steps from the text in the field, even if not yet applied: 12 typed and then Up gives 13. An
  // empty field steps from the last shown number.
  int value = (text.empty() ? shown_[index] : std::stoi(text)) + step;
  // Hue goes round the circle.
  if (model_ != ColourModel::Rgb && index == 0) value = (value + 360) % 360;
  apply(index, value);
  return true;
}

void ColourValues::keepDigits(std::size_t index, const Glib::ustring& text, int* position) {
  // Pure digits fall through to the entry's own handler. Mixed text such as "1a2" is stopped, and
  // "12" is inserted in its place; that insertion calls this method again and passes here, so it
  // goes no deeper.
  if (onlyDigits(text)) return;
  Gtk::Entry& entry = entries_[index];
  g_signal_stop_emission_by_name(entry.gobj(), "insert-text");
  Glib::ustring digits;
  for (gunichar c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // Takes the position by reference, so the cursor ends up after the inserted digits.
  if (!digits.empty()) entry.insert_text(digits, static_cast<int>(digits.bytes()), *position);
}

}  // namespace widgets

/*
 * Produces the light and the dark look of the application, each a colour scheme together with the
 * GTK style sheet written in its colours. Both come from one sheet whose "@name" placeholders
 * fill() replaces, partly with the scheme's colours and partly with a few chosen here. The path is
 * the same for either theme: seeds, deriveScheme(), css(), and a static that keeps the result. A
 * change to the sheet therefore reaches both themes, while a change to the seeds reaches one.
 */
#include "app_theme.h"

#include <glib.h>

#include <algorithm>
#include <string_view>

namespace crayonia {
namespace {

using theme::hex;

// The style sheet with "@name" placeholders for the scheme's colours.
constexpr const char* kStyleSheet = R"css(
#app-root, #navigator > stack > * {
  background-color: @background;
  color: @onBackground;
}
.title-bar {
  background-color: @appBar;
  color: @onAppBar;
  min-height: 56px;
}
.title-bar-title {
  font-size: 20px;
  font-weight: 500;
}
/* A screen's bar inside the window's header bar takes the header bar's look and height. */
.title-bar.in-window-header {
  background: none;
  color: inherit;
  min-height: 0;
}
.in-window-header .title-bar-title {
  font-size: inherit;
  font-weight: bold;
}
.in-window-header button.icon-button {
  color: inherit;
  min-width: 34px;
  min-height: 34px;
}
.title-bar button.icon-button {
  color: @onAppBar;
  min-width: 40px;
  min-height: 40px;
  border-radius: 20px;
}
.tab-strip {
  background-color: @surfaceVariant;
  border-radius: 12px;
  padding: 4px;
}
.tab-strip .tab {
  background: none;
  border: none;
  box-shadow: none;
  border-radius: 12px;
  color: @onSurfaceVariant;
  font-weight: 600;
}
.tab-strip .tab:hover {
  background-color: alpha(@onSurfaceVariant, 0.08);
}
.tab-strip .tab:checked {
  background-color: @primaryContainer;
  color: @onPrimaryContainer;
}
menu menuitem {
  min-height: 48px;
  padding: 0 16px;
}
.settings-group {
  background-color: @surfaceVariant;
  color: @onSurfaceVariant;
  border-radius: 12px;
}
.settings-group row {
  border-radius: 12px;
}
.settings-item-title {
  font-weight: 600;
}
.settings-item-subtitle {
  font-size: 13px;
}
.language-list {
  background-color: @surface;
  color: @onSurface;
}
.language-entry {
  border-bottom: 1px solid @outline;
}
.check-mark {
  color: @tick;
}
.dialog-card {
  background-color: @surface;
  color: @onSurface;
  border-radius: 16px;
  padding: 24px;
  box-shadow: 0 8px 24px rgba(0,0,0,0.3);
}
.dialog-title {
  font-size: 22px;
  font-weight: bold;
}
button.prompt-button {
  background-image: none;
  border: none;
  border-radius: 20px;
  padding: 8px 20px;
  color: #FFFFFF;
  font-weight: bold;
}
button.leave-cancel {
  background-color: #616161;
}
button.leave-discard {
  background-color: #C62828;
}
button.leave-save {
  background-color: #2E7D32;
}
/* The delete dialog is a white card in either theme. */
.delete-dialog {
  background-color: #FFFFFF;
  color: rgba(0,0,0,0.87);
}
button.delete-no {
  background-color: #2E7D32;
}
button.delete-yes {
  background-color: #C62828;
}
.pull-indicator {
  background-color: #FFFFFF;
  color: rgba(0,0,0,0.87);
  border-radius: 20px;
  padding: 8px;
  box-shadow: 0 2px 6px rgba(0,0,0,0.3);
}
button.picture-tile, button.book-tile {
  background-color: #FFFFFF;
  background-image: none;
  color: rgba(0,0,0,0.87);
  border-radius: 12px;
  margin: 4px;
  padding: 0;
  border: 1px solid rgba(0,0,0,0.08);
  box-shadow: none;
}
button.picture-tile:hover, button.book-tile:hover {
  box-shadow: 0 3px 8px rgba(0,0,0,0.28);
}
.book-name {
  font-weight: 600;
}
/* A picture with a draft: a small mark at its tile's top, the same in either theme. */
.in-progress-mark {
  background-color: #0369A1;
  color: #FFFFFF;
  border-radius: 8px;
  padding: 2px 8px;
  margin: 8px;
  font-size: 12px;
  font-weight: 600;
}
.search-bar {
  background-color: #FFFFFF;
  color: #000000;
}
entry.search-field {
  background: none;
  border: none;
  box-shadow: none;
  color: #000000;
  caret-color: #000000;
  font-size: 17px;
}
/* The paint screen follows the theme around the drawing, which stays white paper. */
.paint-body {
  background-color: @paintGround;
}
.drawing-area {
  background-color: #FFFFFF;
}
/* It lies over the drawing's lower edge. */
.stroke-panel {
  background-color: rgba(255,255,255,0.6);
  color: rgba(0,0,0,0.87);
  border-radius: 12px 12px 0 0;
}
.tool-row {
  background-color: @surface;
  color: @onSurface;
}
.palette-side {
  background-color: @surface;
  color: @onSurface;
}
/* The brush and the eraser show their state by their icons, not by a pressed look. */
.tool-row button:checked {
  background: none;
  box-shadow: none;
  border-color: transparent;
}
/* The keyboard's place: GTK draws outlines only once the keyboard has been used, so a click
   shows none. In an ordinary button, just within its border. */
button:focus {
  outline: 2px solid @focusRing;
  outline-offset: -3px;
  -gtk-outline-radius: 5px;
}
/* Around a tile, in its margin, where it meets both the white card and the screen. */
button.picture-tile:focus, button.book-tile:focus {
  outline-color: @tileFocusRing;
  outline-width: 3px;
  outline-offset: 0;
  -gtk-outline-radius: 12px;
}
/* Buttons on a fill of their own: their text colour is the one that stands out on it. The
   ring follows their corners. */
.title-bar button:focus, .tab-strip .tab:focus, button.prompt-button:focus,
button.suggested-action:focus, button.destructive-action:focus, #snack-bar-action:focus {
  outline-color: currentColor;
}
.title-bar button:focus, button.prompt-button:focus {
  -gtk-outline-radius: 20px;
}
/* A swatch's own colour would hide a ring within it: the ring goes around it, on the
   palette's ground, the theme's beside the drawing and in the narrow window's popover. */
button.swatch:focus {
  outline-offset: 1px;
  -gtk-outline-radius: 10px;
}
.tab-strip .tab:focus {
  -gtk-outline-radius: 12px;
}
/* The drawing's own white ground, under the strokes; the keyboard's place on it. */
#drawing-canvas {
  background-color: #FFFFFF;
  outline: 2px solid #0369A1;
  outline-offset: -2px;
}
/* Our own spinning picture, drawn ahead: the theme's is an SVG, and reading one brings an SVG
   reader of several megabytes into the app. */
spinner {
  -gtk-icon-source: -gtk-icontheme("crayonia-spinner-symbolic");
}
/* The hidden indicator of a radio or check button drawn as a plain button (the tabs) would
   still read the theme's SVG picture of its mark. */
button > radio, button > check {
  -gtk-icon-source: none;
}
)css";

// Copies the sheet and replaces each placeholder that the table knows. A new "@name" in the sheet
// needs a row in the table; without one it stays in the text, where GTK would read it as a named
// colour of its own.
std::string fill(std::string_view css, const theme::ColourScheme& scheme) {
  // The order of the rows does not matter, as whole words are compared. Most rows pass on a colour
  // of the scheme; the last four are settled here. With scheme.dark false, for example,
  // "@focusRing" and "@tileFocusRing" are both #0369A1 and "@paintGround" is #EEEEEE; with it true
  // the two rings differ and the ground is the scheme's background.
  const std::pair<const char*, theme::Colour> colours[] = {
      {"@background", scheme.background},
      {"@onBackground", scheme.onBackground},
      {"@surfaceVariant", scheme.surfaceVariant},
      {"@onSurfaceVariant", scheme.onSurfaceVariant},
      {"@surface", scheme.surface},
      {"@onSurface", scheme.onSurface},
      {"@appBar", scheme.appBar},
      {"@onAppBar", scheme.onAppBar},
      {"@primaryContainer", scheme.primaryContainer},
      {"@onPrimaryContainer", scheme.onPrimaryContainer},
      {"@outline", scheme.outline},
      // Neither theme's accent reaches 3:1 against both the white tiles and the dark screen, so
      // the rings have colours of their own: 3:1 against the toolkit's buttons inside them,
      // and against the white tiles and the screen either side of a tile's.
      {"@focusRing", scheme.dark ? hex("#62A0EA") : hex("#0369A1")},
      {"@tileFocusRing", scheme.dark ? hex("#2A7BDE") : hex("#0369A1")},
      // Light grey around the white drawing; the dark screen's own colour in the dark theme.
      {"@paintGround", scheme.dark ? scheme.background : hex("#EEEEEE")},
      // A green tick that stands out on either surface.
      {"@tick", theme::shiftForContrast(hex("#43A047"), scheme.surface, 3.0)},
  };
  // One pass over the sheet: a placeholder is "@" and a whole word, so "@surface" leaves
  // "@surfaceVariant" alone.
  std::string filled;
  // Only a first guess at the length: a colour's text may be longer or shorter than its
  // placeholder, and the string grows when it has to.
  filled.reserve(css.size());
  // The GLib test is for ASCII whatever the locale. Any other character ends a name, such as the
  // comma in "alpha(@onSurfaceVariant, 0.08)" or a semicolon; a hyphen does too, so a
  // placeholder's name cannot contain one.
  const auto isWordChar = [](char c) { return g_ascii_isalnum(c) || c == '_'; };
  // Each turn copies the plain text up to the next "@", then the word or its colour. In "color:
  // @onAppBar;" the mark is at 7 and the word ends at 16, where the next turn starts with the
  // semicolon. `end` is at least one past the mark, so every turn moves forward, and text put in
  // for a placeholder is not searched again.
  for (std::size_t at = 0; at < css.size();) {
    const std::size_t mark = css.find('@', at);
    // When no "@" is left, the count is npos and append() takes everything to the end of the
    // sheet, so the loop can stop right after. Leaving before this line would lose the text behind
    // the last placeholder.
    filled.append(css, at, mark == std::string::npos ? std::string::npos : mark - at);
    if (mark == std::string::npos) break;
    std::size_t end = mark + 1;
    while (end < css.size() && isWordChar(css[end])) ++end;
    // A view into the sheet, not a copy; it includes the "@", as the names in the table do. An "@"
    // with no name after it gives the word "@", which matches no row.
    const std::string_view word(css.data() + mark, end - mark);
    // Because `word` is a string_view, this compares characters and length, not the addresses of
    // the two texts.
    const auto* known = std::find_if(std::begin(colours), std::end(colours),
                                     [&](const auto& entry) { return word == entry.first; });
    if (known != std::end(colours)) {
      filled += theme::toCss(known->second);
    } else {
      // Unknown words go through as they stand, so a CSS rule such as "@keyframes" could be added
      // to the sheet without being damaged.
      filled += word;
    }
    at = end;
  }
  return filled;
}

}  // namespace

// The colours are given by position, so their order has to follow the fields of
// theme::SeedColours. The seventh is left without a value here, whereas darkSeeds() sets all
// eight.
theme::SeedColours AppTheme::lightSeeds() {
  return {hex("#FAFAFA"), hex("#689F38"), hex("#A3E635"), hex("#DCEDC8"),
          hex("#0284C7"), hex("#D3EFEF"), std::nullopt,   hex("#B00020")};
}

// The fourth and the seventh seed have the same value but are separate entries: changing one
// leaves the other as it is.
theme::SeedColours AppTheme::darkSeeds() {
  return {hex("#0064D2"), hex("#0D47A1"), hex("#81D4FA"), hex("#004B73"),
          hex("#E1F5FE"), hex("#1A567D"), hex("#004B73"), hex("#CF6679")};
}

// The result depends on `scheme` alone, so any scheme can be given, not just the two below. Each
// call goes through the whole sheet again, which is why the themes keep their text.
std::string AppTheme::css(const theme::ColourScheme& scheme) {
  return fill(kStyleSheet, scheme);
}

// The lambda runs at the first call only. The reference stays good until the process ends, and
// callers that need their own text copy it, as main() does with the css.
const AppThemeData& AppTheme::lightTheme1() {
  static const AppThemeData data = [] {
    // The flag belongs with the seeds, false here and true for the dark ones. fill() chooses the
    // rings and the paint ground by scheme.dark, so seeds and flag have to be changed together.
    theme::ColourScheme scheme = theme::deriveScheme(lightSeeds(), false);
    // The text is made from the very scheme stored beside it, so code that draws with the scheme's
    // colours agrees with what the style sheet shows.
    return AppThemeData{scheme, css(scheme)};
  }();
  return data;
}

// Kept apart from the light theme and built by its own first call. main() asks for both while
// starting, so both sheets are filled then, whichever theme is shown.
const AppThemeData& AppTheme::darkTheme1() {
  static const AppThemeData data = [] {
    theme::ColourScheme scheme = theme::deriveScheme(darkSeeds(), true);
    return AppThemeData{scheme, css(scheme)};
  }();
  return data;
}

}  // namespace crayonia

// A full set of interface colours grown from a few seed colours, for a light or a dark look.
#pragma once

#include "theme/colour.h"

#include <optional>

namespace theme {

// The colours a theme is made from; the scheme keeps each of them as given.
struct SeedColours {
  Colour primary;
  Colour primaryContainer;
  Colour secondary;
  Colour secondaryContainer;
  Colour tertiary;
  Colour tertiaryContainer;
  // Without one, the bar carries the primary colour.
  std::optional<Colour> appBar;
  Colour error;
};

// Every "on" colour is for text and icons drawn on the colour it is named after, and reaches
// a contrast of 4.5:1 against it.
struct ColourScheme {
  bool dark = false;

  Colour primary;
  Colour onPrimary;
  Colour primaryContainer;
  Colour onPrimaryContainer;
  Colour secondary;
  Colour onSecondary;
  Colour secondaryContainer;
  Colour onSecondaryContainer;
  Colour tertiary;
  Colour onTertiary;
  Colour tertiaryContainer;
  Colour onTertiaryContainer;
  Colour error;
  Colour onError;

  // The window behind everything.
  Colour background;
  Colour onBackground;
  // Panels and sheets on the background.
  Colour surface;
  Colour onSurface;
  // Cards and strips set apart from the surface.
  Colour surfaceVariant;
  Colour onSurfaceVariant;
  // Dividers and borders: 3:1 against surface and background.
  Colour outline;

  Colour appBar;
  Colour onAppBar;

  // The fill that marks the selected tab on the app bar (3:1 against the bar), and its text.
  Colour highlight;
  Colour onHighlight;

  friend bool operator==(const ColourScheme&, const ColourScheme&) = default;
};

ColourScheme deriveScheme(const SeedColours& seeds, bool dark);

}  // namespace theme

#pragma once

#include "theme/colour_scheme.h"

#include <string>

namespace crayonia {

struct AppThemeData {
  theme::ColourScheme scheme;
  std::string css;  // for the whole window
};

class AppTheme {
 public:
  static const AppThemeData& lightTheme1();
  static const AppThemeData& darkTheme1();

  static theme::SeedColours lightSeeds();
  static theme::SeedColours darkSeeds();
  // The style sheet of every screen in the colours of `scheme`.
  static std::string css(const theme::ColourScheme& scheme);
};

}  // namespace crayonia

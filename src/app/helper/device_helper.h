#pragma once

#include "state/locale.h"

namespace crayonia {

class DeviceHelper {
 public:
  // The stored language if there is one ("vi" or "en"), else the platform's locale.
  static state::Locale getCurrentLocale();
  // The platform's locale as the UI engine reports it.
  static state::Locale platformLocale();
  // Whether the window is phone-sized: its shorter side under 600 logical pixels.
  static bool isMobile();
};

}  // namespace crayonia

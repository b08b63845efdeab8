#pragma once

#include "state/snack_bar_queue.h"

#include <gdkmm/rgba.h>

#include <optional>
#include <string>

namespace crayonia {

// The one way the app reports a result or a failure to the user. Messages are already
// translated.
class AppSnackBarUtil {
 public:
  static constexpr const char* kErrorIcon = "crayonia-cancel-filled-symbolic";
  static constexpr const char* kSuccessIcon = "crayonia-check-symbolic";
  static constexpr const char* kInfoIcon = "crayonia-info-outline-symbolic";

  // Deep enough shades that white text on them stays readable.
  static Gdk::RGBA redAccent() { return Gdk::RGBA("#D50000"); }
  static Gdk::RGBA green() { return Gdk::RGBA("#2E7D32"); }
  static Gdk::RGBA blueAccent() { return Gdk::RGBA("#2962FF"); }

  // `action`: a button on the bar, for a next step the user may take.
  static void customSnackBar(const std::string& message, const std::string& iconName,
                             const Gdk::RGBA& background,
                             std::optional<state::SnackBarAction> action = std::nullopt);
  static void errorSnackBar(const std::string& message);
  static void successSnackBar(const std::string& message,
                              std::optional<state::SnackBarAction> action = std::nullopt);
};

}  // namespace crayonia

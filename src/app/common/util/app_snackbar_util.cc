/*
 * Packs a message, an icon, a shade and perhaps a button into one entry for the snack bar queue of
 * the current AppRoot. The error and success versions only choose icon and colour; an error bar
 * gets no button.
 */
#include "app_snackbar_util.h"

#include "state/app_root.h"

namespace crayonia {

void AppSnackBarUtil::customSnackBar(const std::string& message, const std::string& iconName,
                                     const Gdk::RGBA& background,
                                     std::optional<state::SnackBarAction> action) {
  state::AppRoot::current().snackBars().show({message, iconName, background, std::move(action)});
}

void AppSnackBarUtil::errorSnackBar(const std::string& message) {
  customSnackBar(message, kErrorIcon, redAccent());
}

void AppSnackBarUtil::successSnackBar(const std::string& message,
                                      std::optional<state::SnackBarAction> action) {
  customSnackBar(message, kSuccessIcon, green(), std::move(action));
}

}  // namespace crayonia

#include "app_snackbar_util.h"

#include "state/app_root.h"

namespace crayonia {

void AppSnackBarUtil::customSnackBar(const std::string& message, const std::string& iconName,
                                     const Gdk::RGBA& background) {
  state::AppRoot::current().snackBars().show({message, iconName, background});
}

void AppSnackBarUtil::errorSnackBar(const std::string& message) {
  customSnackBar(message, kErrorIcon, redAccent());
}

void AppSnackBarUtil::successSnackBar(const std::string& message) {
  customSnackBar(message, kSuccessIcon, green());
}

}  // namespace crayonia

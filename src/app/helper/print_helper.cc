/*
 * Runs a print job over the window that holds a widget, and turns standard exceptions into a log
 * entry and a snack bar.
 */
#include "print_helper.h"

#include "app/common/util/app_snackbar_util.h"
#include "log/developer_log.h"
#include "state/app_root.h"
#include "state/translated.h"

#include <gtkmm/window.h>

namespace crayonia {

async::Task<void> PrintHelper::print(Gtk::Widget& from, printing::PrintJob job, std::string tag) {
  auto* window = dynamic_cast<Gtk::Window*>(from.get_toplevel());
  try {
    // Thrown inside the try, so a missing window is reported like a failed print.
    if (!window) throw std::runtime_error("Printing failed: the screen is not in a window");
    co_await printing::printPicture(*window, std::move(job));
  } catch (const std::exception& failure) {
    devlog::error("PrintHelper", tag + " - error: " + failure.what());
    if (state::AppRoot::exists()) AppSnackBarUtil::errorSnackBar(state::tr("printFail"));
  }
}

}  // namespace crayonia

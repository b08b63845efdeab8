#pragma once

#include "async/task.h"
#include "printing/picture_print.h"

#include <gtkmm/widget.h>

#include <string>

namespace crayonia {

// Printing from a screen: the print dialog over the screen's window, and a snack bar when
// printing fails.
class PrintHelper {
 public:
  // `from`: a widget in the window the print dialog belongs to. `tag` names the operation in
  // the log.
  static async::Task<void> print(Gtk::Widget& from, printing::PrintJob job, std::string tag);
};

}  // namespace crayonia

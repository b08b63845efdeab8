// Printing one picture on one page, through the toolkit's print dialog: fitted to the page
// with its shape kept, centred within the margins, on a page turned to the picture's shape.
#pragma once

#include "async/task.h"

#include <cairomm/surface.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/pagesetup.h>
#include <gtkmm/printsettings.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

namespace printing {

// The printer and page chosen in a window's last print, offered again by its next one.
struct PrintSession {
  Glib::RefPtr<Gtk::PrintSettings> settings;
  Glib::RefPtr<Gtk::PageSetup> pageSetup;

  // The session of `window`, made at first use; the window keeps it.
  static std::shared_ptr<PrintSession> of(Gtk::Window& window);
};

struct PrintJob {
  // The picture; its device scale is the number of its pixels per logical pixel.
  Cairo::RefPtr<Cairo::ImageSurface> picture;
  std::string jobName;
  // Set: the page goes straight into this PDF file, with no dialog.
  std::string exportTo;
};

enum class PrintOutcome { Printed, Cancelled };

// The least margin around the picture on the page, in points.
inline constexpr double kMinimumMargin = 36;

// A picture as a job's surface.
Cairo::RefPtr<Cairo::ImageSurface> surfaceOf(const Glib::RefPtr<Gdk::Pixbuf>& picture);

// Opens the print dialog over `parent` (or exports, see PrintJob) and completes when the page
// has gone to the printer or the user has cancelled. The dialog's choices are kept in the
// window's session. Throws std::runtime_error when printing fails.
async::Task<PrintOutcome> printPicture(Gtk::Window& parent, PrintJob job);

// Where a picture of `width` x `height` lies on a printable area of `areaWidth` x
// `areaHeight`: as large as fits, its shape kept, centred.
struct Placement {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};
Placement placeOnPage(double width, double height, double areaWidth, double areaHeight);

}  // namespace printing

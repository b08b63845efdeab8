/*
 * Prints one surface on one page and gives the outcome to the awaiting coroutine. printPicture
 * prepares an operation from the window's PrintSession and awaits a PrintRun, which starts it and
 * resumes the coroutine at its end. In between, the operation asks for the page, and drawPage puts
 * the picture where placeOnPage says. Sizes are in logical pixels, so a higher device scale adds
 * detail without changing the shape. The session is updated only after an applied run, so
 * cancelling keeps the earlier choices.
 */
#include "printing/picture_print.h"

#include "async/main_loop.h"

#include <gdk/gdk.h>
#include <gtkmm/printoperation.h>

#include <algorithm>
#include <coroutine>
#include <stdexcept>

namespace printing {
namespace {

const Glib::Quark& sessionKey() {
  static const Glib::Quark key("printing-session");
  return key;
}

// A surface 800 pixels wide with a device scale of 2 is 400 wide here.
double logicalWidth(const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
  double x = 1;
  double y = 1;
  cairo_surface_get_device_scale(picture->cobj(), &x, &y);
  return picture->get_width() / x;
}

double logicalHeight(const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
  double x = 1;
  double y = 1;
  cairo_surface_get_device_scale(picture->cobj(), &x, &y);
  return picture->get_height() / y;
}

// The session's paper, turned to the picture, with room around it: the same on every side,
// so the picture is in the middle of the page, and no less than the paper needs.
Glib::RefPtr<Gtk::PageSetup> pageSetupFor(const PrintSession& session, bool landscape) {
  // A copy, because the session's object is shared: turning it directly would change the
  // remembered page even when the user cancels.
  auto setup = session.pageSetup ? session.pageSetup->copy() : Gtk::PageSetup::create();
  setup->set_orientation(landscape ? Gtk::PAGE_ORIENTATION_LANDSCAPE
                                   : Gtk::PAGE_ORIENTATION_PORTRAIT);
  // Margins of 18, 18, 18 and 50 points all become 50; four margins of 10 all become 36.
  const double margin = std::max({kMinimumMargin, setup->get_top_margin(Gtk::UNIT_POINTS),
                                  setup->get_bottom_margin(Gtk::UNIT_POINTS),
                                  setup->get_left_margin(Gtk::UNIT_POINTS),
                                  setup->get_right_margin(Gtk::UNIT_POINTS)});
  setup->set_top_margin(margin, Gtk::UNIT_POINTS);
  setup->set_bottom_margin(margin, Gtk::UNIT_POINTS);
  setup->set_left_margin(margin, Gtk::UNIT_POINTS);
  setup->set_right_margin(margin, Gtk::UNIT_POINTS);
  return setup;
}

// The orientation is set here as well as in the page setup, since settings kept from an earlier
// print may hold the other one.
Glib::RefPtr<Gtk::PrintSettings> settingsFor(const PrintSession& session, bool landscape) {
  auto settings = session.settings ? session.settings->copy() : Gtk::PrintSettings::create();
  settings->set_orientation(landscape ? Gtk::PAGE_ORIENTATION_LANDSCAPE
                                      : Gtk::PAGE_ORIENTATION_PORTRAIT);
  return settings;
}

void drawPage(const Glib::RefPtr<Gtk::PrintContext>& context,
              const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
  const double width = logicalWidth(picture);
  const double height = logicalHeight(picture);
  const Placement place = placeOnPage(width, height, context->get_width(), context->get_height());
  auto cr = context->get_cairo_context();
  // Moved before scaling, because the placement is in page units; after the scale the offset would
  // be multiplied too.
  cr->translate(place.x, place.y);
  cr->scale(place.width / width, place.height / height);
  cr->set_source(picture, 0, 0);
  cr->paint();
}

// Runs a print operation without a loop of its own: the dialog, the printing and the answer
// all happen on the application's main loop, and the awaiting coroutine resumes from it. (An
// export to a file is the toolkit's synchronous path: it is done when run() returns.)
class PrintRun {
 public:
  PrintRun(Glib::RefPtr<Gtk::PrintOperation> operation, Gtk::PrintOperationAction action,
           Gtk::Window& parent)
      : operation_(std::move(operation)), action_(action), parent_(parent) {}
  // The signal handler holds a bare pointer to this object, so it must not outlive it.
  ~PrintRun() { done_.disconnect(); }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> coroutine) {
    coroutine_ = coroutine;
    // Connected before run(), which may finish the whole job, and report its end, before it
    // returns.
    done_ = operation_->signal_done().connect(
        [this](Gtk::PrintOperationResult result) { finish(result); });
    try {
      const Gtk::PrintOperationResult result = operation_->run(action_, parent_);
      // An operation in progress reports its end later through the signal; any other result is
      // final now.
      if (result != Gtk::PRINT_OPERATION_RESULT_IN_PROGRESS) finish(result);
    } catch (const Glib::Error& error) {
      // A thrown error becomes a result, so that this failure too leaves through await_resume.
      error_ = error.what();
      finish(Gtk::PRINT_OPERATION_RESULT_ERROR);
    }
  }
  Gtk::PrintOperationResult await_resume() {
    done_.disconnect();
    if (result_ == Gtk::PRINT_OPERATION_RESULT_ERROR) {
      throw std::runtime_error("Printing failed: " +
                               (error_.empty() ? std::string("unknown failure") : error_));
    }
    return result_;
  }

 private:
  // The operation may report its end more than once (its answer and its signal).
  void finish(Gtk::PrintOperationResult result) {
    // Resuming a coroutine twice is undefined behaviour, so only the first report counts.
    if (finished_) return;
    finished_ = true;
    result_ = result;
    // The signal brings only a result code, so the text is fetched from the operation unless a
    // caught error has supplied it.
    if (result == Gtk::PRINT_OPERATION_RESULT_ERROR && error_.empty()) {
      GError* error = nullptr;
      gtk_print_operation_get_error(operation_->gobj(), &error);
      if (error) error_ = error->message;
      g_clear_error(&error);
    }
    // This can run inside run(), while await_suspend still uses the object, so the coroutine is
    // not resumed directly here.
    async::resumeOnMain(coroutine_);
  }

  Glib::RefPtr<Gtk::PrintOperation> operation_;
  Gtk::PrintOperationAction action_;
  Gtk::Window& parent_;
  std::coroutine_handle<> coroutine_;
  sigc::connection done_;
  bool finished_ = false;
  Gtk::PrintOperationResult result_ = Gtk::PRINT_OPERATION_RESULT_ERROR;
  std::string error_;
};

}  // namespace

std::shared_ptr<PrintSession> PrintSession::of(Gtk::Window& window) {
  using Held = std::shared_ptr<PrintSession>;
  if (auto* held = static_cast<Held*>(window.get_data(sessionKey()))) return *held;
  // The window owns this heap-held pointer and deletes it with its data. Callers get a copy, so a
  // session in use survives its window.
  auto* held = new Held(std::make_shared<PrintSession>());
  window.set_data(sessionKey(), held, [](void* data) { delete static_cast<Held*>(data); });
  return *held;
}

Cairo::RefPtr<Cairo::ImageSurface> surfaceOf(const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  if (!picture) return {};
  // The final true hands over the reference that the GDK call returned; without it the surface
  // would be referenced once more and leak.
  return Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(
      reinterpret_cast<cairo_surface_t*>(
          gdk_cairo_surface_create_from_pixbuf(picture->gobj(), 1, nullptr)),
      true));
}

// A 400 x 200 picture on a 500 x 700 area: the scale is min(1.25, 3.5) = 1.25, so it becomes 500 x
// 250 at (0, 225). Small pictures are enlarged as well. An empty picture gets an empty placement,
// which avoids dividing by zero.
Placement placeOnPage(double width, double height, double areaWidth, double areaHeight) {
  if (width <= 0 || height <= 0) return {};
  const double scale = std::min(areaWidth / width, areaHeight / height);
  const double placedWidth = width * scale;
  const double placedHeight = height * scale;
  return {(areaWidth - placedWidth) / 2, (areaHeight - placedHeight) / 2, placedWidth,
          placedHeight};
}

async::Task<PrintOutcome> printPicture(Gtk::Window& parent, PrintJob job) {
  if (!job.picture) throw std::runtime_error("Printing failed: there is no picture");
  const std::shared_ptr<PrintSession> session = PrintSession::of(parent);
  // A square picture counts as portrait.
  const bool landscape = logicalWidth(job.picture) > logicalHeight(job.picture);
  auto operation = Gtk::PrintOperation::create();
  operation->set_job_name(job.jobName);
  operation->set_n_pages(1);
  operation->set_unit(Gtk::UNIT_POINTS);
  // The context's width and height then cover only the area within the margins, which is what
  // drawPage centres on.
  operation->set_use_full_page(false);
  operation->set_embed_page_setup(true);
  // Lets run() return while the dialog is still open, the case PrintRun waits out through its
  // signal.
  operation->set_allow_async(true);
  operation->set_default_page_setup(pageSetupFor(*session, landscape));
  operation->set_print_settings(settingsFor(*session, landscape));
  const bool exporting = !job.exportTo.empty();
  if (exporting) operation->set_export_filename(job.exportTo);
  // The handler holds its own reference to the picture, so the surface lasts as long as the
  // operation may draw it.
  operation->signal_draw_page().connect(
      [picture = job.picture](const Glib::RefPtr<Gtk::PrintContext>& context, int) {
        drawPage(context, picture);
      });
  const Gtk::PrintOperationResult result = co_await PrintRun(
      operation,
      exporting ? Gtk::PRINT_OPERATION_ACTION_EXPORT : Gtk::PRINT_OPERATION_ACTION_PRINT_DIALOG,
      parent);
  // Errors have already been thrown by await_resume, so they never pass for a cancelled print.
  if (result != Gtk::PRINT_OPERATION_RESULT_APPLY) co_return PrintOutcome::Cancelled;
  session->settings = operation->get_print_settings();
  session->pageSetup = operation->get_default_page_setup();
  co_return PrintOutcome::Printed;
}

}  // namespace printing
